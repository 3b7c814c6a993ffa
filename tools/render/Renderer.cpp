#include "Renderer.h"

#include "PendingOutput.h"
#include "ProgressBar.h"
#include "QuenbyProcessor.h"
#include "ScreenedInputStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

namespace
{
using TimedChange = RenderOptions::TimedChange;

/** A change placed on the input's sample grid. */
struct ScheduledChange
{
    juce::int64 sample = 0;
    TimedChange change;
};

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

/** Changes at or past the end of the input would never be heard; the rest are sorted by sample,
    keeping the command line's order among changes at the same sample. */
std::vector<ScheduledChange> schedule (const std::vector<TimedChange>& changes, double sampleRate,
                                       juce::int64 totalSamples)
{
    std::vector<ScheduledChange> scheduled;

    for (const auto& change : changes)
    {
        const auto position = std::round (change.seconds * sampleRate);

        if (position < (double) totalSamples)
            scheduled.push_back ({ (juce::int64) position, change });
    }

    std::stable_sort (scheduled.begin(), scheduled.end(),
                      [] (const auto& a, const auto& b) { return a.sample < b.sample; });
    return scheduled;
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
} // namespace

Renderer::Renderer (const RenderOptions& renderOptions)
    : options (renderOptions)
{
}

juce::Result Renderer::run()
{
    const auto& input = options.input;
    const auto& output = options.output;

    // The input.
    if (input.isDirectory())
        return juce::Result::fail (input.getFullPathName() + " is a folder, not an audio file");

    if (! input.existsAsFile())
        return juce::Result::fail ("cannot read " + input.getFullPathName() + ": no such file");

    auto inputStream = std::make_unique<ScreenedInputStream> (input);

    if (inputStream->failedToOpen())
        return juce::Result::fail ("cannot read " + input.getFullPathName() + ": " +
                                   inputStream->getStatus().getErrorMessage());

    auto* screened = inputStream.get();
    const auto fileSize = inputStream->getTotalLength();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (inputStream)));

    if (reader == nullptr)
        return juce::Result::fail (input.getFullPathName() + " is not a WAV or AIFF audio file");

    screened->stopRelabelling();
    const auto numChannels = (int) reader->numChannels;
    const auto sampleRate = reader->sampleRate;
    const auto bits = (int) reader->bitsPerSample;

    if (screened->isFormatCutShort())
        return juce::Result::fail (input.getFullPathName() + " is damaged: it ends inside its format header");

    if (numChannels < 1 || numChannels > 2)
        return juce::Result::fail (input.getFullPathName() + " has " + juce::String (numChannels) +
                                   " channels; only mono and stereo can be rendered");

    if (! std::isfinite (sampleRate) || sampleRate <= 0.0 || sampleRate > maxSampleRate)
        return juce::Result::fail (input.getFullPathName() + " has no usable sample rate");

    // The framework's readers decode these sizes only; others they leave unwritten (or divide by 0).
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return juce::Result::fail (input.getFullPathName() + " has " + juce::String (bits) +
                                   "-bit samples; only 8, 16, 24 and 32-bit samples can be read");

    // The frames the header claims, and those the file holds: a frame is there when all of its bytes
    // are. The reader would fill the rest with silence; they are left out instead.
    const auto dataStart = screened->getSampleDataStart();
    const auto claimedFrames = juce::jmax (juce::int64 (0), reader->lengthInSamples);

    if (dataStart.has_value() && *dataStart < 0)
        return juce::Result::fail (input.getFullPathName() +
                                   " is damaged: its samples would start before the file does");

    const auto bytesPerFrame = numChannels * bits / 8;
    const auto framesHeld =
        dataStart.has_value() ? juce::jmax (juce::int64 (0), fileSize - *dataStart) / bytesPerFrame : 0;
    const auto totalSamples = juce::jmin (claimedFrames, framesHeld);
    missingFrames = claimedFrames - totalSamples;

    // The output's place, checked before any work is done.
    if (output.isDirectory())
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": it is a folder");

    if (! output.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": folder " +
                                   output.getParentDirectory().getFullPathName() + " does not exist");

    // The processor, set up as a host sets up an offline pass: layout and parameter values
    // before the prepare, so that it starts in them (switched off means dry from the first sample).
    QuenbyProcessor processor;
    const auto channelSet =
        numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);

    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor refused a " + channelSet.getDescription() + " layout");

    auto* rateParameter = processor.parameters.getParameter ("speed");
    auto* onParameter = processor.parameters.getParameter ("on");
    jassert (rateParameter != nullptr && onParameter != nullptr);

    processor.setNonRealtime (true);
    setParameter (*rateParameter, options.rate);
    setParameter (*onParameter, options.startOn ? 1.0f : 0.0f);

    // The output file.
    PendingOutput pending (output);
    auto outputStream = std::make_unique<juce::FileOutputStream> (pending.getFile());

    if (outputStream->failedToOpen())
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": " +
                                   outputStream->getStatus().getErrorMessage());

    const auto outputBits = bitsFor (options.format);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        outputStream.get(), sampleRate, (unsigned int) numChannels, outputBits, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": no WAV format for " +
                                   juce::String (sampleRate) + " Hz, " + juce::String (outputBits) + " bits");

    outputStream.release(); // the writer owns it now

    // The render.
    const auto blockSize = options.blockSize;
    const auto chunkFrames = (framesPerRead + blockSize - 1) / blockSize * blockSize;
    juce::AudioBuffer<float> chunk (numChannels, chunkFrames);
    juce::HeapBlock<int> quantised ((size_t) (numChannels * chunkFrames));
    juce::MidiBuffer noMidi;
    const auto changes = schedule (options.changes, sampleRate, totalSamples);
    auto nextChange = changes.begin();
    auto bypassed = options.bypass;
    ProgressBar progress (input.getFileName(), ! options.quiet);

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    for (juce::int64 chunkStart = 0; chunkStart < totalSamples; chunkStart += chunkFrames)
    {
        const auto chunkLength = (int) juce::jmin ((juce::int64) chunkFrames, totalSamples - chunkStart);

        if (! reader->read (chunk.getArrayOfWritePointers(), numChannels, chunkStart, chunkLength))
            return juce::Result::fail ("cannot read " + input.getFullPathName() + ": read error");

        // Blocks follow the block-size grid from the file's start; a change that falls inside a
        // block splits it there, because the processor reads its parameters once per block.
        for (auto offset = 0; offset < chunkLength;)
        {
            const auto position = chunkStart + offset;

            for (; nextChange != changes.end() && nextChange->sample <= position; ++nextChange)
            {
                switch (nextChange->change.kind)
                {
                    case TimedChange::Kind::rate:
                        setParameter (*rateParameter, nextChange->change.rate);
                        break;
                    case TimedChange::Kind::switchOn:
                    case TimedChange::Kind::switchOff:
                        setParameter (*onParameter,
                                      nextChange->change.kind == TimedChange::Kind::switchOn ? 1.0f : 0.0f);
                        break;
                    case TimedChange::Kind::bypassOn:
                    case TimedChange::Kind::bypassOff:
                        bypassed = nextChange->change.kind == TimedChange::Kind::bypassOn;
                        break;
                }
            }

            auto end = juce::jmin ((position / blockSize + 1) * blockSize, chunkStart + chunkLength);

            if (nextChange != changes.end())
                end = juce::jmin (end, nextChange->sample);

            const auto length = (int) (end - position);
            juce::AudioBuffer<float> block (chunk.getArrayOfWritePointers(), numChannels, offset, length);

            if (bypassed)
                processor.processBlockBypassed (block, noMidi);
            else
                processor.processBlock (block, noMidi);

            offset += length;
        }

        auto written = false;

        if (outputBits == 32)
            written = writer->writeFromAudioSampleBuffer (chunk, 0, chunkLength);
        else
        {
            int* channels[3] = { quantised.get(), quantised.get() + chunkFrames, nullptr };

            for (auto channel = 0; channel < numChannels; ++channel)
                quantise (chunk.getReadPointer (channel), channels[channel], chunkLength, outputBits);

            written = writer->write (const_cast<const int**> (channels), chunkLength);
        }

        if (! written)
            return juce::Result::fail ("cannot write " + output.getFullPathName() +
                                       ": write failed (disk full?)");

        progress.update ((double) (chunkStart + chunkLength) / (double) totalSamples);
    }

    processor.releaseResources();

    // Closing the writer completes the header; a failure there shows in the file read back.
    writer.reset();
    std::unique_ptr<juce::AudioFormatReader> check (
        formats.createReaderFor (std::make_unique<juce::FileInputStream> (pending.getFile())));

    if (check == nullptr || check->lengthInSamples != totalSamples || (int) check->numChannels != numChannels)
        return juce::Result::fail ("cannot write " + output.getFullPathName() +
                                   ": the file was not written completely");

    check.reset();
    renderedFrames = totalSamples;
    return pending.commit();
}
