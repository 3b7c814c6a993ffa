#pragma once

#include <cstdint>
#include <vector>

/** A straightforward, sample-by-sample chorus written in the test from the algorithm's own
    description (a delay line per channel, a sine-swept tap, a one-pole low-pass, a fixed sum with
    the dry signal, a 64-sample control tick and a linear 10 ms crossfade). It shares no code with
    ChorusEngine, which must agree with it bit for bit on finite input. */
struct ChorusReference
{
    struct Voice
    {
        std::vector<float> line;
        int32_t mask = 0, write = 0;
        double sr = 0, phase = 0, inc = 0, depth = 0, target = 0, depthCoeff = 0, pole = 0, tone = 0;
        bool pending = true;
    };

    Voice voice[2];
    double rateCoeff = 0, step = 0, mix = 1, rate = 3, targetRate = 3;
    int64_t tick = 0;

    void prepare (double sampleRate);
    void jumpToRate (double r);
    void modulate (Voice& v, double r) const;
    void run (float* const* channels, int numChannels, int numSamples, bool on);
};
