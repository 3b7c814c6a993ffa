/*
 * Takes an audio file through a hosted plug-in in memory and writes the result once the whole
 * render is done. readInput has to succeed before run: it fills the sample buffer and sets the
 * rate that run prepares the plug-in, schedules the changes and creates the writer with. run works
 * on a copy of that buffer, block by block, and both report failure as a juce::Result.
 */
#include "OfflineRender.h"

#include "ChangeSchedule.h"
#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
bool apply (const TimedChange& change, HostedPlugin& plugin)
{
    switch (change.kind)
    {
        case TimedChange::Kind::rate:
            return plugin.setRate (change.rate);
        case TimedChange::Kind::switchOn:
        case TimedChange::Kind::switchOff:
            return plugin.setOn (change.kind == TimedChange::Kind::switchOn);
        case TimedChange::Kind::bypassOn:
        case TimedChange::Kind::bypassOff:
            return plugin.setBypass (change.kind == TimedChange::Kind::bypassOn);
    }

    return false;
}
} // namespace

OfflineRender::OfflineRender (const HostOptions& hostOptions)
    : options (hostOptions)
{
}

juce::Result OfflineRender::readInput()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + options.input.getFullPathName() + " as audio");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return juce::Result::fail ("only mono and stereo inputs can be rendered");

    input.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&input, 0, input.getNumSamples(), 0, true, true);
    sampleRate = reader->sampleRate;
    return juce::Result::ok();
}

juce::Result OfflineRender::run (HostedPlugin& plugin)
{
    const auto numSamples = input.getNumSamples();
    ChangeSchedule changes (options.changes, sampleRate, numSamples);

    auto& instance = plugin.getInstance();
    const auto blockSize = options.blockSize;
    // Set before prepareToPlay, so that the plug-in already knows it is rendering offline when it
    // prepares.
    instance.setNonRealtime (true);
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer noMidi;

    for (auto position = 0; position < numSamples;)
    {
        // Drains the changes due here before the block is processed; one that cannot be applied
        // ends the run before the output file is touched.
        while (const auto* change = changes.takeDue (position))
            if (! apply (*change, plugin))
                return juce::Result::fail ("the plug-in has no parameter for the change at " +
                                           juce::String (change->seconds) + " s");

        // The next block starts at this end, so blockEnd has to return more than position or the
        // loop would not advance.
        const auto end = (int) changes.blockEnd (position, blockSize, numSamples);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), position,
                                        end - position);
        instance.processBlock (block, noMidi);
        // MIDI the plug-in put out would otherwise go back in with the next block.
        noMidi.clear();
        position = end;
    }

    instance.releaseResources();

    // FileOutputStream appends to an existing file, so the old one has to go first.
    options.output.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (options.output);

    if (stream->failedToOpen())
        return juce::Result::fail ("cannot write " + options.output.getFullPathName());

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, (unsigned int) output.getNumChannels(), 32, {}, 0));

    // On null the stream still belongs to the unique_ptr, so release waits until after this check.
    if (writer == nullptr)
        return juce::Result::fail ("no 32-bit float WAV writer");

    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (output, 0, numSamples))
        return juce::Result::fail ("cannot write " + options.output.getFullPathName());

    return juce::Result::ok();
}
