/*
 * Holds the whole input in memory, processes a copy of it in place, and writes that copy out at
 * the end. readInput() has to succeed before run(), which takes its length, channel count and
 * sample rate from what was read. Timed changes become sample positions, and each is applied
 * between two blocks.
 */
#include "OfflineRender.h"

#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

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
    struct Scheduled
    {
        int sample;
        HostOptions::TimedChange change;
    };

    const auto numSamples = input.getNumSamples();
    std::vector<Scheduled> scheduled;

    for (const auto& change : options.changes)
    {
        // Rounds to the nearest sample: 0.5 seconds at 48000 Hz is sample 24000. The comparison is
        // made in double, before the cast, so a time far past the end is dropped rather than
        // overflowing an int.
        const auto position = std::round (change.seconds * sampleRate);

        if (position < (double) numSamples)
            scheduled.push_back ({ (int) position, change });
    }

    // Stability keeps changes on the same sample in command-line order, so the later one has the
    // last word.
    std::stable_sort (scheduled.begin(), scheduled.end(),
                      [] (const auto& a, const auto& b) { return a.sample < b.sample; });

    auto& instance = plugin.getInstance();
    const auto blockSize = options.blockSize;
    instance.setNonRealtime (true);
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer noMidi;
    auto next = scheduled.begin();

    for (auto position = 0; position < numSamples;)
    {
        for (; next != scheduled.end() && next->sample <= position; ++next)
        {
            if (next->change.rate.has_value())
                plugin.setRate (*next->change.rate);

            if (next->change.on.has_value())
                plugin.setOn (*next->change.on);
        }

        // Ends at the next grid line, or earlier at a change. With blocks of 512, position 700
        // leads to 1024; a change at 1000 gives 700 to 1000, then 1000 to 1024, back on the grid.
        // The loop above has used up every change at or before position, so no block is empty.
        auto end = std::min ((position / blockSize + 1) * blockSize, numSamples);

        if (next != scheduled.end())
            end = std::min (end, next->sample);

        // Refers to output's own samples without copying, so processing overwrites them there.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), position,
                                        end - position);
        instance.processBlock (block, noMidi);
        // The plug-in may have added events of its own, which mustn't be fed into the next block.
        noMidi.clear();
        position = end;
    }

    instance.releaseResources();

    // juce::FileOutputStream appends to an existing file, so the old one has to go first.
    options.output.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (options.output);

    if (stream->failedToOpen())
        return juce::Result::fail ("cannot write " + options.output.getFullPathName());

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, (unsigned int) output.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("no 32-bit float WAV writer");

    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (output, 0, numSamples))
        return juce::Result::fail ("cannot write " + options.output.getFullPathName());

    return juce::Result::ok();
}
