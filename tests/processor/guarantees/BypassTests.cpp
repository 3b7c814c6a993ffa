#include "ChorusEngine.h"
#include "HostSimulation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hosting;

namespace
{
constexpr double commonSampleRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr float rate = 5.0f;

/** The two ways a user silences the chorus: the pedal's own switch and the host's bypass. */
enum class Path
{
    switchOff,
    hostBypass
};

const char* nameOf (Path path)
{
    return path == Path::switchOff ? "On switched off" : "host bypass";
}

/** A timeline of off periods [from, to) in samples; everywhere else the chorus is wanted. */
struct OffPeriods
{
    std::vector<std::pair<int, int>> periods;

    bool isOff (int sample) const
    {
        for (const auto& [from, to] : periods)
            if (sample >= from && sample < to)
                return true;
        return false;
    }

    /** Host events that silence and restore the chorus through `path` at the period edges. */
    std::vector<Event> events (Path path) const
    {
        std::vector<Event> list;
        for (const auto& [from, to] : periods)
        {
            const auto onValue = path == Path::switchOff ? 0.0f : 1.0f;
            list.push_back ({ from, [=] (QuenbyProcessor& p) { setParameter (p, "on", onValue); } });
            list.push_back ({ to, [] (QuenbyProcessor& p) { setParameter (p, "on", 1.0f); } });
        }
        return list;
    }
};

void runThrough (QuenbyProcessor& p, juce::AudioBuffer<float>& audio, const BlockSizes& sizes, Path path,
                 const OffPeriods& off)
{
    std::function<bool (int)> bypassed;
    if (path == Path::hostBypass)
        bypassed = [&off] (int start) { return off.isOff (start); };
    run (p, audio, sizes, off.events (path), true, bypassed);
}

std::vector<std::pair<std::string, BlockSizes>> blockSchedules()
{
    return { { "1", fixedBlocks (1) },       { "32", fixedBlocks (32) },
             { "441", fixedBlocks (441) },   { "512", fixedBlocks (512) },
             { "4096", fixedBlocks (4096) }, { "random 1..4096", randomBlocks (1, 4096, 7) } };
}
} // namespace

TEST (BypassGuarantee, AfterTheTenMillisecondFadeTheOutputIsTheInputBitForBit)
{
    for (const auto sampleRate : commonSampleRates)
        for (const auto& [scheduleName, sizes] : blockSchedules())
            for (const auto path : { Path::switchOff, Path::hostBypass })
            {
                const auto switchAt = (int) (0.05 * sampleRate);
                const auto total = switchAt + (int) (0.05 * sampleRate);
                const auto fade = fadeLength (sampleRate);
                ASSERT_LE (fade, (int) std::ceil (0.01 * sampleRate)); // the fade is the 10 ms we publish

                QuenbyProcessor p;
                setParameter (p, QuenbyParameters::Rate::id, rate);
                p.prepareToPlay (sampleRate, 4096);

                auto audio = noise (2, total, 11);
                const auto dry = audio;
                runThrough (p, audio, sizes, path, OffPeriods{ { { switchAt, total } } });

                EXPECT_EQ (firstDifference (audio, dry, switchAt + fade), -1)
                    << sampleRate << " Hz, blocks of " << scheduleName << ", " << nameOf (path);
                EXPECT_NE (firstDifference (audio, dry, switchAt), -1) << "no fade at all";
            }
}

// During a fade the output is the linear crossfade y = x + m (w - x) between the dry input x and
// the full chorus w, m moving by 1/(0.01 sr) per sample. So no output step exceeds the larger of
// the dry and chorus steps by more than that share of their difference: nothing clicks.
TEST (BypassGuarantee, EachFadeIsTheLinearCrossfadeSoNoStepExceedsWhatTheRampAllows)
{
    for (const auto sampleRate : commonSampleRates)
        for (const auto& [scheduleName, sizes] : blockSchedules())
            for (const auto path : { Path::switchOff, Path::hostBypass })
            {
                const auto at = [sampleRate] (double seconds) { return (int) (seconds * sampleRate); };
                // Out and back in after a full pass-through, then out and back in mid-fade.
                const OffPeriods off{ { { at (0.02), at (0.05) }, { at (0.07), at (0.074) } } };
                const auto total = at (0.1);

                QuenbyProcessor p;
                setParameter (p, QuenbyParameters::Rate::id, rate);
                p.prepareToPlay (sampleRate, 4096);
                auto audio = noise (2, total, 23);
                const auto dry = audio;
                runThrough (p, audio, sizes, path, off);

                // The full chorus at every wet sample: an engine in the same state held at full mix,
                // passing through exactly where the processor does.
                ChorusEngine twin;
                twin.setTargetRate (rate);
                twin.prepare (sampleRate);
                twin.setRate (rate);
                auto full = dry;
                double mix = 1.0, previousMix = 1.0;
                const auto tolerance = std::ldexp (1.0, -22); // two float roundings at full scale
                double largestAllowance = 0.0;
                int fadeSamples = 0;

                for (int i = 0; i < total; ++i)
                {
                    const auto wanted = ! off.isOff (i);
                    previousMix = mix;
                    mix = rampStep (mix, wanted ? 1.0 : 0.0, sampleRate);
                    const auto wet = mix > 0.0 || wanted;
                    float* channels[] = { full.getWritePointer (0, i), full.getWritePointer (1, i) };
                    twin.setMix (wet ? 1.0 : 0.0);
                    twin.process (channels, 2, 1, wet);

                    if (! wet)
                        continue;

                    for (int c = 0; c < 2; ++c)
                    {
                        const double x = dry.getSample (c, i), w = full.getSample (c, i),
                                     y = audio.getSample (c, i);
                        ASSERT_NEAR (y, x + mix * (w - x), tolerance)
                            << "sample " << i << " channel " << c << " at " << sampleRate << " Hz, blocks of "
                            << scheduleName << ", " << nameOf (path);

                        const auto inFade =
                            (mix > 0.0 && mix < 1.0) || (previousMix > 0.0 && previousMix < 1.0);
                        if (i == 0 || ! inFade || previousMix == 0.0)
                            continue;

                        const double px = dry.getSample (c, i - 1), pw = full.getSample (c, i - 1);
                        const auto step = std::abs (y - audio.getSample (c, i - 1));
                        const auto allowed = std::max (std::abs (x - px), std::abs (w - pw)) +
                                             std::abs (mix - previousMix) * std::abs (pw - px);
                        ASSERT_LE (step, allowed + 2 * tolerance) << "sample " << i;
                        largestAllowance = std::max (largestAllowance, std::abs (mix - previousMix));
                        ++fadeSamples;
                    }
                }

                ASSERT_GT (fadeSamples, 0);
                EXPECT_NEAR (largestAllowance, 1.0 / (0.01 * sampleRate), 1e-12) << "the ramp's step";
            }
}
