#pragma once

#include "QuenbyProcessor.h"
#include "TestHelpers.h"
#include "TestSignals.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

/** Drives a QuenbyProcessor the way a host does: a layout, parameter values set through the
    parameters' host interface, a prepare, then blocks cut from a longer signal. */
namespace hosting
{
inline bool useLayout (QuenbyProcessor& p, int numChannels)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return p.setBusesLayout (layout);
}

/** Deterministic noise, one channel per seed. */
inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, uint32_t seed, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
    {
        const auto samples = makeNoise (numSamples, seed + (uint32_t) c, level);
        buffer.copyFrom (c, 0, samples.data(), numSamples);
    }
    return buffer;
}

/** What the host does at one point of the timeline. */
struct Event
{
    int sample;
    std::function<void (QuenbyProcessor&)> apply;
};

/** How the host cuts the timeline into blocks: the length of the next block. */
using BlockSizes = std::function<int()>;

inline BlockSizes fixedBlocks (int size)
{
    return [size] { return size; };
}

/** Sizes drawn uniformly from [smallest, largest] by a seeded generator. */
inline BlockSizes randomBlocks (int smallest, int largest, uint32_t seed)
{
    auto generator = std::make_shared<std::mt19937> (seed);
    return [=] { return std::uniform_int_distribution<int> (smallest, largest) (*generator); };
}

/** Processes `audio` in place in blocks of the sizes given. Every event is applied before the
    first block that starts at or after its sample, as a host that reads automation once per block
    does; with `splitAtEvents` a block is cut short at the next event, as a sample-accurate host
    does. `bypassed` says, per block start, whether the host's bypass is engaged. */
inline void run (QuenbyProcessor& p, juce::AudioBuffer<float>& audio, const BlockSizes& sizes,
                 std::vector<Event> events = {}, bool splitAtEvents = true,
                 const std::function<bool (int)>& bypassed = {})
{
    juce::MidiBuffer midi;
    std::size_t next = 0;
    const auto total = audio.getNumSamples();

    for (int start = 0; start < total;)
    {
        for (; next < events.size() && events[next].sample <= start; ++next)
            events[next].apply (p);

        auto length = std::min (sizes(), total - start);

        if (splitAtEvents && next < events.size())
            length = std::min (length, events[next].sample - start);

        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        std::max (length, 0));
        if (bypassed && bypassed (start))
            p.processBlockBypassed (block, midi);
        else
            p.processBlock (block, midi);

        start += std::max (length, 0);
    }
}

/** Index of the first sample at or after `from` where the two buffers differ in any bit, or -1. */
inline int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                            int from = 0)
{
    for (int i = from; i < a.getNumSamples(); ++i)
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (! sameBits (a.getSample (c, i), b.getSample (c, i)))
                return i;
    return -1;
}

/** The crossfade position, sample by sample, of a linear 10 ms ramp toward `target` starting at
    `from`: the straightforward computation of what the switch promises. */
inline double rampStep (double from, double target, double sampleRate)
{
    const auto step = 1.0 / (sampleRate * 0.01);
    if (from == target)
        return from;
    return target > from ? std::min (from + step, target) : std::max (from - step, target);
}

/** Samples from a switch-off at full chorus until the output is the input: the sample on which
    the ramp lands on exactly 0 is the first that passes through. */
inline int fadeLength (double sampleRate)
{
    double mix = 1.0;
    int samples = 0;
    while (mix > 0.0)
    {
        mix = rampStep (mix, 0.0, sampleRate);
        ++samples;
    }
    return samples - 1;
}
} // namespace hosting
