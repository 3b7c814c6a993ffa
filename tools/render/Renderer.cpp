#include "Renderer.h"

#include "ChangeSchedule.h"
#include "PendingOutput.h"
#include "ProgressBar.h"
#include "QuenbyParameters.h"
#include "QuenbyProcessor.h"
#include "ScreenedInputStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
constexpr int framesPerRead = 65536; // file I/O works in large chunks, whatever the block size

// The fastest rate audio interfaces run at. A header may claim any rate (AIFF stores it as a float),
// but far above this one the output's WAV header cannot hold the byte rate, and the chorus's delay
// lines, 10 ms long, would take gigabytes.
constexpr double maxSampleRate = 768000.0;

int bitsFor (RenderOptions::OutputFormat format)
{
    switch (format)
    {
        case RenderOptions::OutputFormat::pcm16:
            return 16;
        case RenderOptions::OutputFormat::pcm24:
            return 24;
        case RenderOptions::OutputFormat::float32:
            break;
    }

    return 32;
}

void setParameter (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

/** Rounds to the nearest step of a `bits`-bit integer, clipping at full scale, and places the
    result in the top bits of an int as JUCE's writers expect. The step is 2^-(bits-1), the same
    scale JUCE's readers use, so reading the file back returns the rounded value. */
void quantise (const float* source, int* destination, int numSamples, int bits) noexcept
{
    const auto scale = std::ldexp (1.0, bits - 1);
    const auto shift = 32 - bits;

    for (auto i = 0; i < numSamples; ++i)
    {
        const auto x = std::isnan (source[i]) ? 0.0 : (double) source[i];
        const auto step = juce::jlimit (-scale, scale - 1.0, std::round (x * scale));
        destination[i] = (int) ((juce::int64) step * (juce::int64 (1) << shift));
    }
}

/** The input, open and checked: its format, and how much of what its header claims it holds. */
struct Input
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 claimedFrames = 0; // as the header says
    juce::int64 totalSamples = 0;  // the whole frames the file holds of those
};

juce::Result openInput (const juce::File& file, juce::AudioFormatManager& formats, Input& input)
{
    if (file.isDirectory())
        return juce::Result::fail (file.getFullPathName() + " is a folder, not an audio file");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read " + file.getFullPathName() + ": no such file");

    auto inputStream = std::make_unique<ScreenedInputStream> (file);

    if (inputStream->failedToOpen())
        return juce::Result::fail ("cannot read " + file.getFullPathName() + ": " +
                                   inputStream->getStatus().getErrorMessage());

    auto* screened = inputStream.get();
    const auto fileSize = inputStream->getTotalLength();
    input.reader.reset (formats.createReaderFor (std::move (inputStream)));

    if (input.reader == nullptr)
        return juce::Result::fail (file.getFullPathName() + " is not a WAV or AIFF audio file");

    screened->stopRelabelling();
    const auto& reader = *input.reader;
    const auto numChannels = (int) reader.numChannels;
    const auto sampleRate = reader.sampleRate;
    const auto bits = (int) reader.bitsPerSample;

    if (screened->isFormatCutShort())
        return juce::Result::fail (file.getFullPathName() + " is damaged: it ends inside its format header");

    if (numChannels < 1 || numChannels > 2)
        return juce::Result::fail (file.getFullPathName() + " has " + juce::String (numChannels) +
                                   " channels; only mono and stereo can be rendered");

    if (! std::isfinite (sampleRate) || sampleRate <= 0.0 || sampleRate > maxSampleRate)
        return juce::Result::fail (file.getFullPathName() + " has no usable sample rate");

    // The framework's readers decode these sizes only; others they leave unwritten (or divide by 0).
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return juce::Result::fail (file.getFullPathName() + " has " + juce::String (bits) +
                                   "-bit samples; only 8, 16, 24 and 32-bit samples can be read");

    // The frames the header claims, and those the file holds: a frame is there when all of its bytes
    // are. The reader would fill the rest with silence; they are left out instead.
    const auto dataStart = screened->getSampleDataStart();
    const auto claimedFrames = juce::jmax (juce::int64 (0), reader.lengthInSamples);

    if (dataStart.has_value() && *dataStart < 0)
        return juce::Result::fail (file.getFullPathName() +
                                   " is damaged: its samples would start before the file does");

    const auto bytesPerFrame = numChannels * bits / 8;
    const auto framesHeld =
        dataStart.has_value() ? juce::jmax (juce::int64 (0), fileSize - *dataStart) / bytesPerFrame : 0;

    input.numChannels = numChannels;
    input.sampleRate = sampleRate;
    input.claimedFrames = claimedFrames;
    input.totalSamples = juce::jmin (claimedFrames, framesHeld);
    return juce::Result::ok();
}

/** The output's place, checked before any work is done. */
juce::Result checkOutputPlace (const juce::File& output)
{
    if (output.isDirectory())
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": it is a folder");

    if (! output.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": folder " +
                                   output.getParentDirectory().getFullPathName() + " does not exist");

    return juce::Result::ok();
}

/** The processor, set up as a host sets up an offline pass: layout and parameter values before the
    prepare, so that it starts in them (switched off means dry from the first sample). */
juce::Result setUpProcessor (QuenbyProcessor& processor, int numChannels, const RenderOptions& options)
{
    const auto channelSet =
        numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);

    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor refused a " + channelSet.getDescription() + " layout");

    const QuenbyParameters parameters (processor.parameters);
    processor.setNonRealtime (true);
    setParameter (parameters.rate, options.rate);
    setParameter (parameters.on, options.startOn ? 1.0f : 0.0f);
    return juce::Result::ok();
}

/** A WAV writer into the pending output, at the input's rate and channel count. */
juce::Result openWriter (const PendingOutput& pending, const juce::File& output, const Input& input,
                         int outputBits, std::unique_ptr<juce::AudioFormatWriter>& writer)
{
    auto outputStream = std::make_unique<juce::FileOutputStream> (pending.getFile());

    if (outputStream->failedToOpen())
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": " +
                                   outputStream->getStatus().getErrorMessage());

    writer.reset (juce::WavAudioFormat().createWriterFor (
        outputStream.get(), input.sampleRate, (unsigned int) input.numChannels, outputBits, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": no WAV format for " +
                                   juce::String (input.sampleRate) + " Hz, " + juce::String (outputBits) +
                                   " bits");

    outputStream.release(); // the writer owns it now
    return juce::Result::ok();
}

/** The state a render carries from block to block beside the processor's own. */
struct RenderPass
{
    QuenbyProcessor& processor;
    const QuenbyParameters parameters;
    ChangeSchedule changes;
    bool bypassed;
    juce::MidiBuffer noMidi;

    void apply (const TimedChange& change)
    {
        switch (change.kind)
        {
            case TimedChange::Kind::rate:
                setParameter (parameters.rate, change.rate);
                break;
            case TimedChange::Kind::switchOn:
            case TimedChange::Kind::switchOff:
                setParameter (parameters.on, change.kind == TimedChange::Kind::switchOn ? 1.0f : 0.0f);
                break;
            case TimedChange::Kind::bypassOn:
            case TimedChange::Kind::bypassOff:
                bypassed = change.kind == TimedChange::Kind::bypassOn;
                break;
        }
    }

    /** Processes the chunk of the input that starts at chunkStart in blocks, applying each change
        just before the block that starts at its sample. */
    void processChunk (juce::AudioBuffer<float>& chunk, juce::int64 chunkStart, int chunkLength,
                       int blockSize)
    {
        for (auto offset = 0; offset < chunkLength;)
        {
            const auto position = chunkStart + offset;

            while (const auto* change = changes.takeDue (position))
                apply (*change);

            const auto end = changes.blockEnd (position, blockSize, chunkStart + chunkLength);
            const auto length = (int) (end - position);
            juce::AudioBuffer<float> block (chunk.getArrayOfWritePointers(), chunk.getNumChannels(), offset,
                                            length);

            if (bypassed)
                processor.processBlockBypassed (block, noMidi);
            else
                processor.processBlock (block, noMidi);

            offset += length;
        }
    }
};

/** Writes the first chunkLength frames of the chunk, rounded to integers first unless the output is
    float. */
bool writeChunk (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& chunk, int chunkLength,
                 int outputBits, juce::HeapBlock<int>& quantised)
{
    if (outputBits == 32)
        return writer.writeFromAudioSampleBuffer (chunk, 0, chunkLength);

    const auto chunkFrames = chunk.getNumSamples();
    int* channels[3] = { quantised.get(), quantised.get() + chunkFrames, nullptr };

    for (auto channel = 0; channel < chunk.getNumChannels(); ++channel)
        quantise (chunk.getReadPointer (channel), channels[channel], chunkLength, outputBits);

    return writer.write (const_cast<const int**> (channels), chunkLength);
}

/** Reads the input in large chunks, renders each through the processor and writes it out. */
juce::Result renderAll (Input& input, QuenbyProcessor& processor, juce::AudioFormatWriter& writer,
                        const RenderOptions& options, int outputBits)
{
    const auto numChannels = input.numChannels;
    const auto totalSamples = input.totalSamples;
    const auto blockSize = options.blockSize;
    const auto chunkFrames = (framesPerRead + blockSize - 1) / blockSize * blockSize;
    juce::AudioBuffer<float> chunk (numChannels, chunkFrames);
    juce::HeapBlock<int> quantised ((size_t) (numChannels * chunkFrames));
    RenderPass pass{ processor,
                     QuenbyParameters (processor.parameters),
                     ChangeSchedule (options.changes, input.sampleRate, totalSamples),
                     options.bypass,
                     {} };
    ProgressBar progress (options.input.getFileName(), ! options.quiet);

    processor.setRateAndBufferSizeDetails (input.sampleRate, blockSize);
    processor.prepareToPlay (input.sampleRate, blockSize);

    for (juce::int64 chunkStart = 0; chunkStart < totalSamples; chunkStart += chunkFrames)
    {
        const auto chunkLength = (int) juce::jmin ((juce::int64) chunkFrames, totalSamples - chunkStart);

        if (! input.reader->read (chunk.getArrayOfWritePointers(), numChannels, chunkStart, chunkLength))
            return juce::Result::fail ("cannot read " + options.input.getFullPathName() + ": read error");

        pass.processChunk (chunk, chunkStart, chunkLength, blockSize);

        if (! writeChunk (writer, chunk, chunkLength, outputBits, quantised))
            return juce::Result::fail ("cannot write " + options.output.getFullPathName() +
                                       ": write failed (disk full?)");

        progress.update ((double) (chunkStart + chunkLength) / (double) totalSamples);
    }

    processor.releaseResources();
    return juce::Result::ok();
}

/** Reads the finished file back: the header must show every frame rendered. */
juce::Result verifyOutput (juce::AudioFormatManager& formats, const PendingOutput& pending,
                           const juce::File& output, const Input& input)
{
    std::unique_ptr<juce::AudioFormatReader> check (
        formats.createReaderFor (std::make_unique<juce::FileInputStream> (pending.getFile())));

    if (check == nullptr || check->lengthInSamples != input.totalSamples ||
        (int) check->numChannels != input.numChannels)
        return juce::Result::fail ("cannot write " + output.getFullPathName() +
                                   ": the file was not written completely");

    return juce::Result::ok();
}
} // namespace

Renderer::Renderer (const RenderOptions& renderOptions)
    : options (renderOptions)
{
}

juce::Result Renderer::run()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    Input input;

    if (const auto opened = openInput (options.input, formats, input); opened.failed())
        return opened;

    missingFrames = input.claimedFrames - input.totalSamples;

    if (const auto place = checkOutputPlace (options.output); place.failed())
        return place;

    QuenbyProcessor processor;

    if (const auto setUp = setUpProcessor (processor, input.numChannels, options); setUp.failed())
        return setUp;

    PendingOutput pending (options.output);
    const auto outputBits = bitsFor (options.format);
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (const auto opened = openWriter (pending, options.output, input, outputBits, writer); opened.failed())
        return opened;

    if (const auto rendered = renderAll (input, processor, *writer, options, outputBits); rendered.failed())
        return rendered;

    // Closing the writer completes the header; a failure there shows in the file read back.
    writer.reset();

    if (const auto verified = verifyOutput (formats, pending, options.output, input); verified.failed())
        return verified;

    renderedFrames = input.totalSamples;
    return pending.commit();
}
