#include "HostSimulation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hosting;

// The chorus is linear and dual mono, so a stereo mix folded to mono sounds as if the fold had
// come first: processing L and R and summing equals processing L + R, up to float rounding (each
// path rounds its delay line, low-pass tap and output once per sample).
TEST (MonoCompatibility, ProcessingLeftAndRightThenSummingEqualsProcessingTheirSum)
{
    struct Case
    {
        double sampleRate;
        float rate;
        bool switchMidway;
    };
    const Case cases[] = {
        { 44100.0, 0.0f, false }, { 48000.0, 3.0f, true }, { 96000.0, 10.0f, false }, { 192000.0, 6.5f, true }
    };

    for (const auto& c : cases)
    {
        const auto total = (int) (0.4 * c.sampleRate);
        const auto stereoInput = noise (2, total, 51);
        juce::AudioBuffer<float> monoInput (1, total);
        for (int i = 0; i < total; ++i)
            monoInput.setSample (0, i, stereoInput.getSample (0, i) + stereoInput.getSample (1, i));

        std::vector<Event> events;
        if (c.switchMidway)
            events = { { total / 3, [] (QuenbyProcessor& p) { setParameter (p, "on", 0.0f); } },
                       { total / 2, [] (QuenbyProcessor& p) { setParameter (p, "on", 1.0f); } } };

        auto render = [&] (const juce::AudioBuffer<float>& input)
        {
            QuenbyProcessor p;
            EXPECT_TRUE (useLayout (p, input.getNumChannels()));
            setParameter (p, QuenbyParameters::Rate::id, c.rate);
            p.prepareToPlay (c.sampleRate, 512);
            auto audio = input;
            run (p, audio, randomBlocks (1, 1024, 13), events);
            return audio;
        };

        const auto stereo = render (stereoInput);
        const auto mono = render (monoInput);

        double peak = 0.0, worst = 0.0;
        for (int i = 0; i < total; ++i)
        {
            const auto folded = (double) (stereo.getSample (0, i) + stereo.getSample (1, i));
            worst = std::max (worst, std::abs (folded - (double) mono.getSample (0, i)));
            peak = std::max (peak, std::abs ((double) monoInput.getSample (0, i)));
        }

        // A few float roundings of the peak level: about -130 dB below it.
        EXPECT_LE (worst, std::ldexp (peak, -21)) << c.sampleRate << " Hz, Rate " << c.rate;
        std::printf ("mono fold at %g Hz, Rate %g: largest difference %.3g dB below the peak\n", c.sampleRate,
                     (double) c.rate, worst > 0.0 ? -20.0 * std::log10 (worst / peak) : INFINITY);
    }
}
