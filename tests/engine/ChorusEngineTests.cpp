#include "ChorusEngine.h"
#include "ChorusReference.h"
#include "TestAccess.h"
#include "TestHelpers.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace
{
// One step of a scripted session: the target rate and switch for a block of a given length.
struct Step
{
    int length;
    double targetRate;
    bool on;
    int numChannels = 2;
};

// Runs the same script through the engine and the reference, cutting each step into blocks of
// `blockSize`, and returns the index of the first sample that differs (or -1).
long firstDifference (double sampleRate, int blockSize, const std::vector<Step>& script, uint32_t seed,
                      bool wideSweep = true)
{
    ChorusEngine engine;
    ChorusReference reference;
    TestAccess::allowWiderKernels (engine, wideSweep);
    engine.prepare (sampleRate);
    reference.prepare (sampleRate);

    long position = 0;
    for (const auto& step : script)
    {
        StereoSignal a (step.length, seed++);
        auto b = a;

        for (int start = 0; start < step.length; start += blockSize)
        {
            const auto n = std::min (blockSize, step.length - start);
            float* engineChannels[] = { a.left.data() + start, a.right.data() + start };
            float* referenceChannels[] = { b.left.data() + start, b.right.data() + start };
            engine.setTargetRate (step.targetRate);
            reference.targetRate = step.targetRate;
            engine.process (engineChannels, step.numChannels, n, step.on);
            reference.run (referenceChannels, step.numChannels, n, step.on);
        }

        // The right channel is compared in mono steps too, so a stray write there counts as a
        // difference. The result counts from the start of the script: sample 10 of the second
        // step, after 3000 samples, gives 3010.
        for (int i = 0; i < step.length; ++i)
            if (! sameBits (a.left[(std::size_t) i], b.left[(std::size_t) i]) ||
                ! sameBits (a.right[(std::size_t) i], b.right[(std::size_t) i]))
                return position + i;

        position += step.length;
    }
    return -1;
}
} // namespace

TEST (ChorusEngine, MatchesTheStraightforwardChorusBitForBitAtEveryRateAndBlockSize)
{
    // Glides up and down, switches off and on mid-ramp, a stretch of mono blocks and a return to
    // stereo with the two voices out of step: every regime of the engine.
    const std::vector<Step> script = {
        { 3000, 3.0, true },  { 5000, 10.0, true }, { 700, 0.0, false },    { 300, 0.0, true },
        { 2000, 6.5, false }, { 4000, 6.5, true },  { 1500, 2.0, true, 1 }, { 3000, 8.0, true },
        { 900, -3.0, true },  { 900, 14.0, true },
    };

    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 22050.0, 192000.0 })
        for (const int block : { 1, 7, 64, 100, 512, 4096 })
            for (const bool wideSweep : { true, false })
                EXPECT_EQ (firstDifference (rate, block, script, 7, wideSweep), -1)
                    << rate << " Hz, blocks of " << block << (wideSweep ? "" : ", portable sweep");
}

TEST (ChorusEngine, TheWetSoundsLowPassReadFromAnImpulsesTailHasItsCornerAt7kHzAtEverySampleRate)
{
    // An impulse arrives in the wet sound 7 ms late (give or take the sweep), spread over two samples by the
    // delay's interpolation; after that only the one-pole low-pass rings, each sample its pole times the one
    // before. The pole read from the output gives the corner: -ln (pole) * rate / 2 pi.
    for (const double sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        ChorusEngine engine;
        engine.start (sampleRate, 10.0, true); // the shallowest, so the delay barely moves
        std::vector<float> audio ((std::size_t) (sampleRate * 0.01), 0.0f);
        audio[0] = 1.0f;
        float* channels[] = { audio.data() };
        engine.process (channels, 1, (int) audio.size(), true);

        const auto arrival =
            (int) (std::find_if (audio.begin() + 1, audio.end(), [] (float x) { return x != 0.0f; }) -
                   audio.begin());
        EXPECT_NEAR (arrival / sampleRate, 0.007, 0.0006 + 2.0 / sampleRate)
            << sampleRate; // 7 ms, give or take Rate 10's depth

        double logs = 0.0;
        const int first = arrival + 3, count = 8;
        for (int i = first; i < first + count; ++i)
            logs += std::log ((double) audio[(std::size_t) i + 1] / (double) audio[(std::size_t) i]);
        const auto corner = -(logs / count) * sampleRate / (2.0 * M_PI);
        EXPECT_NEAR (corner, 7000.0, 0.5) << sampleRate;
    }
}

TEST (ChorusEngine, RateSetsLfoSpeedAndDepthAndIsClampedToItsRange)
{
    struct Case
    {
        double rate, hz, ms;
    };
    // The LFO runs geometrically from 0.15 Hz to 5 Hz, the depth from 3 ms to 0.6 ms.
    for (const auto& c : { Case{ 0, 0.15, 3.0 }, Case{ 3, 0.4295, 1.851 }, Case{ 10, 5.0, 0.6 },
                           Case{ -2, 0.15, 3.0 }, Case{ 25, 5.0, 0.6 } })
        for (const double sr : { 44100.0, 48000.0, 96000.0 })
        {
            ChorusEngine engine;
            engine.prepare (sr);
            engine.setRate (c.rate);
            const auto& voice = TestAccess::voice (engine, 1);
            EXPECT_NEAR (voice.lfoIncrement * sr, c.hz, 0.0005) << c.rate;
            EXPECT_NEAR (voice.targetDepth / sr * 1000.0, c.ms, 0.0005) << c.rate;
        }

    // The delay tap sits 7 ms behind the input: at 48 kHz the centre of the sweep is 336 samples.
    ChorusEngine engine;
    engine.prepare (48000.0);
    EXPECT_NEAR (0.007 * TestAccess::voice (engine, 0).sampleRate, 336.0, 1e-9);
}

TEST (ChorusEngine, AGlideAllTheWayToItsTargetSoundsLikeTheStraightforwardChorusBeforeAndAfterItLands)
{
    // Each glide is held for half a second, well past its landing (about 0.27 s of control ticks),
    // where the rate snaps onto its target: a glide that landed early, late or never drifts off
    // the reference's output there.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto half = (int) (rate * 0.5);
        const std::vector<Step> script = { { half, 10.0, true }, { half, 0.0, true }, { half, 4.5, true } };
        for (const int block : { 64, 1000 })
            EXPECT_EQ (firstDifference (rate, block, script, 11), -1) << rate << " Hz, blocks of " << block;
    }
}

TEST (ChorusEngine, ControlTicksFallEvery64SamplesWhateverTheBlockSize)
{
    // A tick runs on the first sample after prepare and then every 64th sample, however the
    // samples are cut into blocks. Mid-glide, a tick one sample early or late changes the sweep,
    // so the output of every cutting must be the reference chorus's, which ticks every 64th
    // sample of one long run, bit for bit.
    const int total = 64 * 20 + 17;
    ChorusReference reference;
    reference.prepare (48000.0);
    reference.jumpToRate (0.0);
    reference.targetRate = 10.0;
    auto expected = makeNoise (total, 2);
    float* referenceChannels[] = { expected.data() };
    reference.run (referenceChannels, 1, total, true);

    for (const int block : { 1, 5, 63, 64, 65, 333, 4096 })
    {
        ChorusEngine engine;
        engine.prepare (48000.0);
        engine.setRate (0.0);
        engine.setTargetRate (10.0);
        auto samples = makeNoise (total, 2);

        for (int done = 0; done < total;)
        {
            const auto n = std::min (block, total - done);
            float* channels[] = { samples.data() + done };
            engine.process (channels, 1, n, true);
            done += n;
        }

        auto differ = 0;
        for (int i = 0; i < total; ++i)
            differ += sameBits (samples[(std::size_t) i], expected[(std::size_t) i]) ? 0 : 1;
        EXPECT_EQ (differ, 0) << "blocks of " << block;
    }
}

TEST (ChorusEngine, SwitchingOffFadesLinearlyAndEndsOnExactlyZero)
{
    for (const auto& [sampleRate, lastSample] :
         { std::pair{ 48000.0, 481 }, std::pair{ 44100.0, 441 }, std::pair{ 96000.0, 960 } })
    {
        ChorusEngine engine;
        engine.prepare (sampleRate);
        const auto input = makeNoise (4000, 3);
        auto output = input;

        int zeroAt = 0;
        for (int i = 0; i < (int) output.size(); ++i)
        {
            float* channels[] = { output.data() + i };
            engine.process (channels, 1, 1, false);
            if (zeroAt == 0 && TestAccess::mix (engine) == 0.0)
                zeroAt = i + 1;
        }
        EXPECT_EQ (zeroAt, lastSample) << sampleRate;
        for (int i = zeroAt - 1; i < (int) output.size(); ++i)
            ASSERT_TRUE (sameBits (output[(std::size_t) i], input[(std::size_t) i])) << "sample " << i + 1;

        // Switching on takes as many samples to reach full chorus.
        int oneAt = 0;
        for (int i = 0; i < 4000 && oneAt == 0; ++i)
        {
            float* channels[] = { output.data() + i };
            engine.process (channels, 1, 1, true);
            if (TestAccess::mix (engine) == 1.0)
                oneAt = i + 1;
        }
        EXPECT_EQ (oneAt, lastSample) << sampleRate;
    }
}

TEST (ChorusEngine, PassThroughIsBitExactAndKeepsRecordingTheInput)
{
    ChorusEngine engine;
    engine.prepare (48000.0);
    engine.setMix (0.0);

    StereoSignal signal (1000, 11);
    auto processed = signal;
    float* channels[] = { processed.left.data(), processed.right.data() };
    engine.process (channels, 2, processed.size(), false);

    EXPECT_EQ (std::memcmp (processed.left.data(), signal.left.data(), 4000), 0);
    EXPECT_EQ (std::memcmp (processed.right.data(), signal.right.data(), 4000), 0);

    // The delay line holds the last 512 inputs, newest just behind the write position.
    const auto& voice = TestAccess::voice (engine, 1);
    for (int back = 1; back <= 512; ++back)
        ASSERT_EQ (voice.delayBuffer[(std::size_t) ((voice.writeIndex - back) & voice.mask)],
                   signal.right[(std::size_t) (1000 - back)]);
    EXPECT_EQ (voice.lfoPhase, 0.0); // the LFO waits where it stopped
}

TEST (ChorusEngine, MonoBlocksLeaveTheSecondVoiceAlone)
{
    ChorusEngine engine;
    engine.prepare (48000.0);
    StereoSignal signal (700, 5);
    float* channels[] = { signal.left.data(), signal.right.data() };
    engine.process (channels, 2, 700, true);

    const auto before = TestAccess::voice (engine, 1);
    engine.setTargetRate (9.0);
    StereoSignal more (3000, 6);
    float* monoChannels[] = { more.left.data(), more.right.data() };
    engine.process (monoChannels, 1, 3000, true);

    const auto& after = TestAccess::voice (engine, 1);
    EXPECT_EQ (after.lfoPhase, before.lfoPhase);
    EXPECT_EQ (after.lfoIncrement, before.lfoIncrement);
    EXPECT_EQ (after.depth, before.depth);
    EXPECT_EQ (after.writeIndex, before.writeIndex);
    EXPECT_EQ (after.toneState, before.toneState);
    EXPECT_EQ (after.delayBuffer, before.delayBuffer);
    EXPECT_EQ (more.right, makeNoise (3000, 7)); // its channel was not touched either
    EXPECT_NE (TestAccess::voice (engine, 0).lfoIncrement, before.lfoIncrement);
}

TEST (ChorusEngine, ChannelsBeyondTheSecondAreUntouched)
{
    ChorusEngine engine;
    engine.prepare (48000.0);
    std::vector<std::vector<float>> data;
    for (uint32_t c = 0; c < 4; ++c)
        data.push_back (makeNoise (2000, 20 + c));
    const auto original = data;
    float* channels[] = { data[0].data(), data[1].data(), data[2].data(), data[3].data() };
    engine.process (channels, 4, 2000, true);

    EXPECT_NE (data[0], original[0]);
    EXPECT_NE (data[1], original[1]);
    EXPECT_EQ (data[2], original[2]);
    EXPECT_EQ (data[3], original[3]);
}

TEST (ChorusEngine, IdenticalChannelsGiveIdenticalOutputs)
{
    ChorusEngine engine;
    engine.prepare (44100.0);
    auto left = makeNoise (20000, 9);
    auto right = left;
    for (int start = 0; start < 20000; start += 300)
    {
        float* channels[] = { left.data() + start, right.data() + start };
        engine.setTargetRate (start < 10000 ? 1.0 : 9.0);
        engine.process (channels, 2, std::min (300, 20000 - start), start < 15000);
    }
    EXPECT_EQ (left, right);
}

TEST (ChorusEngine, EmptyBlocksChangeNothingAndChannelessBlocksStillTick)
{
    ChorusEngine engine;
    engine.prepare (48000.0);
    float* none[] = { nullptr, nullptr };

    for (const int n : { 0, -5 })
    {
        engine.process (none, 2, n, false);
        EXPECT_EQ (TestAccess::tickCounter (engine), 0);
        EXPECT_EQ (TestAccess::mix (engine), 1.0);
    }

    engine.setTargetRate (8.0);
    engine.process (none, 0, 10, false);
    EXPECT_EQ (TestAccess::tickCounter (engine), 10);
    EXPECT_LT (TestAccess::mix (engine), 1.0);
    EXPECT_GT (TestAccess::rate (engine), 3.0);
    EXPECT_EQ (TestAccess::voice (engine, 0).writeIndex, 0);
}

TEST (ChorusEngine, ResetSilencesTheLinesAndRestartsTheLfoButLeavesTheCrossfadeWhereItIs)
{
    ChorusEngine engine;
    engine.prepare (48000.0);
    engine.setTargetRate (8.0);
    StereoSignal signal (700, 5);
    float* channels[] = { signal.left.data(), signal.right.data() };
    engine.process (channels, 2, 500, true);
    engine.process (channels, 2, 200, false); // a fade out, 200 of its 480 steps done
    const auto mixBefore = TestAccess::mix (engine);
    ASSERT_GT (mixBefore, 0.0);
    ASSERT_LT (mixBefore, 1.0);

    engine.reset();

    EXPECT_EQ (TestAccess::mix (engine), mixBefore);
    EXPECT_EQ (TestAccess::rate (engine), 8.0); // at its target: no glide left
    EXPECT_EQ (TestAccess::tickCounter (engine), 0);
    for (int v = 0; v < 2; ++v)
    {
        const auto& voice = TestAccess::voice (engine, v);
        EXPECT_EQ (voice.lfoPhase, 0.0);
        EXPECT_EQ (voice.toneState, 0.0);
        EXPECT_EQ (voice.writeIndex, 0);
        EXPECT_EQ (voice.depth, voice.targetDepth);
        EXPECT_TRUE (std::all_of (voice.delayBuffer.begin(), voice.delayBuffer.end(),
                                  [] (float x) { return x == 0.0f; }));
    }
}

TEST (ChorusEngine, OutputIsFiniteAgainOnceNonFiniteInputHasLeftTheDelayLine)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
        for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
            for (const int numChannels : { 1, 2 })
            {
                ChorusEngine engine;
                engine.prepare (sampleRate);
                ChorusReference reference;
                reference.prepare (sampleRate);

                StereoSignal signal (20000, 4);
                signal.left[1000] = bad;
                auto expected = signal;
                float* channels[] = { signal.left.data(), signal.right.data() };
                float* referenceChannels[] = { expected.left.data(), expected.right.data() };
                engine.process (channels, numChannels, 20000, true);
                reference.run (referenceChannels, numChannels, 20000, true);

                // The tap reaches at most 10 ms back; after that every sample must be finite.
                const auto clearFrom = 1000 + (int) std::ceil (0.01 * sampleRate) + 2;
                for (int i = clearFrom; i < 20000; ++i)
                    ASSERT_TRUE (std::isfinite (signal.left[(std::size_t) i]))
                        << "sample " << i << " at " << sampleRate;

                // Before the bad sample, and on the other channel throughout, nothing changes.
                EXPECT_EQ (std::memcmp (signal.left.data(), expected.left.data(), 1000 * sizeof (float)), 0);
                EXPECT_EQ (signal.right, expected.right);
            }
}
