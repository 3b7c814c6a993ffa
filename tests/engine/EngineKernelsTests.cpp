#include "EngineKernels.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
// One wet or dry sample the plain way: record, read the tap behind the advanced write index,
// darken it, reset a non-finite low-pass, mix.
void straightforward (ChorusVoice& v, int32_t whole, double fraction, double mix, bool wet, float& sample)
{
    const float x = sample;
    v.delayBuffer[(std::size_t) v.writeIndex] = x;
    v.writeIndex = (v.writeIndex + 1) & v.mask;
    if (! wet)
        return;

    const float a = v.delayBuffer[(std::size_t) ((v.writeIndex - whole) & v.mask)];
    const float b = v.delayBuffer[(std::size_t) ((v.writeIndex - whole - 1) & v.mask)];
    const float tap = (float) ((double) a + (double) (float) (b - a) * fraction);
    v.toneState = tap + (v.toneState - tap) * v.tonePole;
    if (! std::isfinite (v.toneState))
        v.toneState = 0.0;
    sample = (float) ((double) x + mix * ((double) x * 0.7296 + v.toneState * 0.7296 - (double) x));
}

struct Fixture
{
    std::mt19937 random;
    ChorusVoice voices[2];
    EngineKernels::Sweep sweep{};
    double mixes[EngineKernels::maxSpan];
    bool wet[EngineKernels::maxSpan];
    std::vector<float> left, right;

    explicit Fixture (uint32_t seed)
        : random (seed)
    {
        for (auto& v : voices)
        {
            v.delayBuffer.resize (512);
            for (auto& s : v.delayBuffer)
                s = uniform (-1.0, 1.0);
            v.mask = 511;
            v.writeIndex = (int32_t) (random() % 512);
            v.toneState = uniform (-1.0, 1.0);
            v.tonePole = 0.39999715;
        }
    }

    float uniform (double low, double high)
    {
        return (float) std::uniform_real_distribution<double> (low, high) (random);
    }

    // A sweep that glides smoothly from a random delay, or, for `jumpy`, jumps by up to a few
    // samples from one sample to the next; either may reach down to the one-sample minimum.
    void makeSweep (int length, bool jumpy)
    {
        double delay = uniform (1.0, 480.0);
        const double slope = uniform (-0.05, 0.05);
        for (int k = 0; k < length; ++k)
        {
            delay = jumpy ? std::max (1.0, delay + uniform (-3.0, 3.0)) : std::max (1.0, delay + slope);
            sweep.whole[k] = (int32_t) delay;
            sweep.fraction[k] = delay - sweep.whole[k];
        }
    }

    void makeSignal (int length)
    {
        left.resize ((std::size_t) length);
        right.resize ((std::size_t) length);
        for (auto& s : left)
            s = uniform (-1.0, 1.0);
        for (auto& s : right)
            s = uniform (-1.0, 1.0);
    }
};

std::vector<std::pair<const char*, EngineKernels>> builds()
{
    return { { "baseline", EngineKernels::baseline() }, { "widest", EngineKernels::best (true) } };
}
} // namespace

TEST (EngineKernels, EveryBuildRendersLikeTheStraightforwardLoopWhateverTheSweep)
{
    // Spans of every length, smooth and jumping sweeps, write positions near the end of the line,
    // steady and ramping crossfades, dry samples among wet ones: the vector groups, their tails
    // and their fallbacks must all give the plain loop's bits.
    for (const auto& [name, kernels] : builds())
        for (uint32_t seed = 0; seed < 3000; ++seed)
        {
            Fixture f (seed);
            const auto length = 1 + (int) (seed % EngineKernels::maxSpan);
            const auto jumpy = seed % 5 == 0;
            const auto ramp = seed % 3 == 0;
            f.makeSweep (length, jumpy);
            f.makeSignal (length);
            for (int k = 0; k < length; ++k)
            {
                f.mixes[k] = ramp ? std::min (1.0, 0.3 + 0.002 * k) : 1.0;
                f.wet[k] = seed % 7 != 0 || k < length / 2;
            }

            ChorusVoice expected[2] = { f.voices[0], f.voices[1] };
            auto expectedLeft = f.left, expectedRight = f.right;
            for (int k = 0; k < length; ++k)
            {
                straightforward (expected[0], f.sweep.whole[k], f.sweep.fraction[k], f.mixes[k], f.wet[k],
                                 expectedLeft[(std::size_t) k]);
                straightforward (expected[1], f.sweep.whole[k], f.sweep.fraction[k], f.mixes[k], true,
                                 expectedRight[(std::size_t) k]);
            }

            // The voice kernel on the left with the wet flags, the pair kernel (all wet) on both.
            auto voiceLeft = f.left;
            auto voice = f.voices[0];
            kernels.renderVoice (voice, f.sweep, f.mixes, f.wet, voiceLeft.data(), length);
            ASSERT_TRUE (sameBits (voiceLeft, expectedLeft)) << name << ", seed " << seed;
            ASSERT_EQ (voice.writeIndex, expected[0].writeIndex);
            ASSERT_EQ (voice.toneState, expected[0].toneState);
            ASSERT_EQ (voice.delayBuffer, expected[0].delayBuffer);

            if (seed % 7 != 0)
            {
                auto pairLeft = f.left, pairRight = f.right;
                ChorusVoice pair[2] = { f.voices[0], f.voices[1] };
                kernels.renderPair (pair[0], pair[1], f.sweep, f.mixes, pairLeft.data(), pairRight.data(),
                                    length);
                ASSERT_TRUE (sameBits (pairLeft, expectedLeft)) << name << ", seed " << seed;
                ASSERT_TRUE (sameBits (pairRight, expectedRight)) << name << ", seed " << seed;
                ASSERT_EQ (pair[1].toneState, expected[1].toneState);
                ASSERT_EQ (pair[1].writeIndex, expected[1].writeIndex);
            }
        }
}

TEST (EngineKernels, ANonFiniteSampleResetsTheLowPassAtThatSampleInEveryBuild)
{
    // A NaN or infinity in the delay line reaches the low-pass in the middle of a group; the
    // recovery must happen at exactly that sample, as the plain loop does it.
    for (const auto& [name, kernels] : builds())
        for (const float bad :
             { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
               -std::numeric_limits<float>::infinity() })
            for (uint32_t seed = 0; seed < 64; ++seed)
            {
                Fixture f (seed + 100);
                const int length = 64;
                f.makeSweep (length, false);
                f.makeSignal (length);
                for (int k = 0; k < length; ++k)
                {
                    f.mixes[k] = 1.0;
                    f.wet[k] = true;
                }
                // Put the bad sample where frame (seed) reads its tap.
                const auto slot = (f.voices[0].writeIndex + (int32_t) seed + 1 - f.sweep.whole[seed]) & 511;
                f.voices[0].delayBuffer[(std::size_t) slot] = bad;
                f.voices[1].delayBuffer[(std::size_t) slot] = bad;

                ChorusVoice expected[2] = { f.voices[0], f.voices[1] };
                auto expectedLeft = f.left, expectedRight = f.right;
                for (int k = 0; k < length; ++k)
                {
                    straightforward (expected[0], f.sweep.whole[k], f.sweep.fraction[k], 1.0, true,
                                     expectedLeft[(std::size_t) k]);
                    straightforward (expected[1], f.sweep.whole[k], f.sweep.fraction[k], 1.0, true,
                                     expectedRight[(std::size_t) k]);
                }

                auto left = f.left, right = f.right;
                kernels.renderPair (f.voices[0], f.voices[1], f.sweep, f.mixes, left.data(), right.data(),
                                    length);
                EXPECT_TRUE (sameBits (left, expectedLeft)) << name << ", frame " << seed;
                EXPECT_TRUE (sameBits (right, expectedRight)) << name << ", frame " << seed;
                EXPECT_EQ (f.voices[0].toneState, expected[0].toneState);
            }
}
