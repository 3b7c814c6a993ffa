#include "HostSimulation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hosting;

namespace
{
constexpr double pi = 3.141592653589793;

/** The delay of the chorus voice over time, read from the output alone: a probe sine goes in, the
    wet part of the output is the probe delayed by the swept tap, and each upward zero crossing of
    the wet part against the probe's own crossing gives the delay at that moment. */
struct DelayTrack
{
    std::vector<double> seconds, delaySamples;
};

DelayTrack measureDelay (double sampleRate, float rate, double duration)
{
    QuenbyProcessor p;
    EXPECT_TRUE (useLayout (p, 1));
    setParameter (p, QuenbyParameters::Rate::id, rate);
    p.prepareToPlay (sampleRate, 4096);

    const auto probeHz = 500.0;
    const auto period = sampleRate / probeHz;
    const auto total = (int) (duration * sampleRate);
    juce::AudioBuffer<float> audio (1, total);
    for (int i = 0; i < total; ++i)
        audio.setSample (0, i, (float) std::sin (2.0 * pi * probeHz * i / sampleRate));
    const auto dry = audio;
    run (p, audio, fixedBlocks (4096));

    // At full chorus the output is 0.7296 (dry + wet).
    DelayTrack track;
    const auto settle = (int) (0.012 * sampleRate); // the delay line fills, the low-pass settles
    double previous = 0.0;
    for (int i = settle; i < total; ++i)
    {
        const auto wet = audio.getSample (0, i) / 0.7296 - dry.getSample (0, i);
        if (i > settle && previous < 0.0 && wet >= 0.0)
        {
            // The sweep spans several probe periods: each delay is taken as the one nearest the
            // last, starting from the 7 ms centre where the LFO starts.
            const auto crossing = (i - 1) + previous / (previous - wet);
            const auto near = track.delaySamples.empty() ? 0.007 * sampleRate : track.delaySamples.back();
            const auto probeCrossing = std::round ((crossing - near) / period) * period;
            track.seconds.push_back (crossing / sampleRate);
            track.delaySamples.push_back (crossing - probeCrossing);
        }
        previous = wet;
    }
    return track;
}

struct Sweep
{
    double hz, depthSamples, centreSamples;
};

/** LFO frequency from the delay's upward crossings of its centre; depth and centre from a least
    squares fit of a sine of that frequency. */
Sweep analyse (const DelayTrack& track)
{
    const auto& d = track.delaySamples;
    const auto [low, high] = std::minmax_element (d.begin(), d.end());
    const auto middle = (*low + *high) / 2.0;

    std::vector<double> upCrossings;
    for (std::size_t k = 1; k < d.size(); ++k)
        if (d[k - 1] < middle && d[k] >= middle)
        {
            const auto f = (middle - d[k - 1]) / (d[k] - d[k - 1]);
            upCrossings.push_back (track.seconds[k - 1] + f * (track.seconds[k] - track.seconds[k - 1]));
        }

    Sweep sweep{};
    if (upCrossings.size() < 2)
        return sweep;
    sweep.hz = (double) (upCrossings.size() - 1) / (upCrossings.back() - upCrossings.front());

    // Normal equations of d = c + a sin + b cos.
    double m[3][4] = {};
    for (std::size_t k = 0; k < d.size(); ++k)
    {
        const double row[3] = { 1.0, std::sin (2.0 * pi * sweep.hz * track.seconds[k]),
                                std::cos (2.0 * pi * sweep.hz * track.seconds[k]) };
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                m[r][c] += row[r] * row[c];
            m[r][3] += row[r] * d[k];
        }
    }
    for (int pivot = 0; pivot < 3; ++pivot)
        for (int r = 0; r < 3; ++r)
            if (r != pivot)
            {
                const auto factor = m[r][pivot] / m[pivot][pivot];
                for (int c = 0; c < 4; ++c)
                    m[r][c] -= factor * m[pivot][c];
            }
    const auto centre = m[0][3] / m[0][0], a = m[1][3] / m[1][1], b = m[2][3] / m[2][2];
    sweep.depthSamples = std::hypot (a, b);
    sweep.centreSamples = centre;
    return sweep;
}
} // namespace

// Rate r moves the LFO geometrically from 0.15 Hz to 5 Hz and the depth from 3 ms to 0.6 ms, both
// around a 7 ms centre: f = 0.15 (5 / 0.15)^(r/10), depth = 3 ms (0.6 / 3)^(r/10).
TEST (LfoMeasurement, FrequencyAndDepthReadFromTheOutputFollowTheRateMappingAtEverySampleRate)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const auto rate : { 0.0f, 3.0f, 6.5f, 10.0f })
        {
            const auto u = rate / 10.0;
            const auto expectedHz = 0.15 * std::pow (5.0 / 0.15, u);
            const auto expectedDepthMs = 3.0 * std::pow (0.6 / 3.0, u);

            const auto sweep = analyse (measureDelay (sampleRate, rate, 0.05 + 2.3 / expectedHz));
            const auto depthMs = sweep.depthSamples / sampleRate * 1000.0;
            // The tap sits one sample nearer than the swept delay; the 7 kHz low-pass adds its group
            // delay p / (1 - p) samples at the probe's low frequency.
            const auto pole = std::exp (-2.0 * pi * 7000.0 / sampleRate);
            const auto centreMs = (sweep.centreSamples + 1.0 - pole / (1.0 - pole)) / sampleRate * 1000.0;

            EXPECT_NEAR (sweep.hz / expectedHz, 1.0, 2e-5) << sampleRate << " Hz, Rate " << rate;
            EXPECT_NEAR (depthMs / expectedDepthMs, 1.0, 2e-5) << sampleRate << " Hz, Rate " << rate;
            EXPECT_NEAR (centreMs, 7.0, 0.001) << sampleRate << " Hz, Rate " << rate;
            std::printf (
                "LFO at %6g Hz, Rate %4.1f: %.5f Hz (%+.1f ppm), depth %.5f ms (%+.1f ppm), centre %.4f ms\n",
                sampleRate, (double) rate, sweep.hz, (sweep.hz / expectedHz - 1.0) * 1e6, depthMs,
                (depthMs / expectedDepthMs - 1.0) * 1e6, centreMs);
        }
}
