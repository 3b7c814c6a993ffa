#include "HostSimulation.h"

#include <gtest/gtest.h>

#include <map>

using namespace hosting;

namespace
{
/** Host block schedules, from one sample at a time to the largest blocks hosts use, including
    empty blocks, which some hosts send to flush parameter changes. */
std::vector<std::pair<std::string, BlockSizes>> schedules()
{
    return { { "1", fixedBlocks (1) },
             { "63", fixedBlocks (63) },
             { "64", fixedBlocks (64) },
             { "441", fixedBlocks (441) },
             { "4096", fixedBlocks (4096) },
             { "random 1..16", randomBlocks (1, 16, 3) },
             { "random 0..4096", randomBlocks (0, 4096, 5) },
             { "random 0..3", randomBlocks (0, 3, 9) } };
}

/** The whole signal in one call: what every schedule must reproduce. */
juce::AudioBuffer<float> inOneBlock (const juce::AudioBuffer<float>& input, double sampleRate,
                                     const std::vector<Event>& events)
{
    QuenbyProcessor p;
    setParameter (p, QuenbyParameters::Rate::id, 7.3f);
    p.prepareToPlay (sampleRate, input.getNumSamples());
    auto audio = input;
    run (p, audio, fixedBlocks (input.getNumSamples()), events);
    return audio;
}
} // namespace

TEST (BlockSizeInvariance, AtAConstantRateTheOutputIsBitIdenticalWhateverTheHostsBlockSizes)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto total = (int) (0.5 * sampleRate);
        // The switch is flipped at fixed samples; a sample-accurate host cuts its blocks there.
        const std::vector<Event> events = {
            { total / 5, [] (QuenbyProcessor& p) { setParameter (p, "on", 0.0f); } },
            { total / 5 + 100, [] (QuenbyProcessor& p) { setParameter (p, "on", 1.0f); } },
            { total / 2, [] (QuenbyProcessor& p) { setParameter (p, "on", 0.0f); } },
            { total / 2 + 2000, [] (QuenbyProcessor& p) { setParameter (p, "on", 1.0f); } },
        };
        const auto input = noise (2, total, 31);
        const auto expected = inOneBlock (input, sampleRate, events);

        for (const auto& [name, sizes] : schedules())
        {
            QuenbyProcessor p;
            setParameter (p, QuenbyParameters::Rate::id, 7.3f);
            p.prepareToPlay (sampleRate, 4096);
            auto audio = input;
            run (p, audio, sizes, events);
            EXPECT_EQ (firstDifference (audio, expected), -1) << "blocks of " << name << " at " << sampleRate;
        }
    }
}

// Rate is read once per block and acts at the engine's 64-sample control ticks, counted from the
// prepare. A change made at sample s is read at the start b of the first block that starts at or
// after s and acts from the first tick at or after b: at most (block size - 1) + 63 samples late.
// Hosts whose blocks read the change within the same tick period give bit-identical output.
TEST (BlockSizeInvariance, ARateChangeActsAtTheFirstControlTickAfterTheBlockThatReadsIt)
{
    const auto sampleRate = 48000.0;
    const auto total = 24000;
    const auto changeAt = 10000; // not on a tick: 10000 = 156 x 64 + 16
    const auto input = noise (2, total, 41);

    auto render = [&] (const BlockSizes& sizes, bool withChange)
    {
        QuenbyProcessor p;
        setParameter (p, QuenbyParameters::Rate::id, 2.0f);
        p.prepareToPlay (sampleRate, 4096);
        auto audio = input;
        std::vector<Event> events;
        if (withChange)
            events.push_back ({ changeAt, [] (QuenbyProcessor& q)
                                { setParameter (q, QuenbyParameters::Rate::id, 9.0f); } });
        run (p, audio, sizes, events, false);
        return audio;
    };

    const auto unchanged = render (fixedBlocks (total), false);

    struct Case
    {
        int blockSize;
        int readAt; // the start of the first block at or after the change
    };
    const Case cases[] = { { 1, 10000 },  { 16, 10000 },  { 100, 10000 },  { 64, 10048 },
                           { 48, 10032 }, { 512, 10240 }, { 4096, 12288 }, { 3000, 12000 } };

    std::map<int, juce::AudioBuffer<float>> byTick;

    for (const auto& c : cases)
    {
        const auto output = render (fixedBlocks (c.blockSize), true);
        const auto tick = (c.readAt + 63) / 64 * 64;

        // Nothing is heard of the change before its tick; it is heard within a tick after it.
        const auto first = firstDifference (output, unchanged);
        EXPECT_GE (first, tick) << "blocks of " << c.blockSize;
        EXPECT_LT (first, tick + 64) << "blocks of " << c.blockSize;
        EXPECT_LE (tick - changeAt, c.blockSize - 1 + 63) << "blocks of " << c.blockSize;

        // Read in the same tick period, the same output, whatever the blocks were.
        if (auto found = byTick.find (tick); found != byTick.end())
            EXPECT_EQ (firstDifference (output, found->second), -1) << "blocks of " << c.blockSize;
        else
            byTick.emplace (tick, output);
    }

    EXPECT_LT (byTick.size(), std::size (cases)); // some cases did share a tick
}
