#pragma once

#include <cstdint>
#include <vector>

/** The state of one chorus voice: a delay line whose read position a sine LFO sweeps, and the
    one-pole low-pass on its tap. One voice serves one channel. A plain record: ChorusEngine owns
    the behaviour. */
struct ChorusVoice
{
    std::vector<float> delayBuffer; // ring of past input; its length is a power of two
    int32_t mask = 0;               // delayBuffer length - 1, so wrapping is one AND
    int32_t writeIndex = 0;         // where the next input sample goes
    double sampleRate = 48000.0;
    double lfoPhase = 0.0;     // cycles, in [0, 1)
    double lfoIncrement = 0.0; // cycles per sample
    double depth = 0.0;        // sweep depth in samples, gliding toward targetDepth
    double targetDepth = 0.0;
    double depthCoefficient = 1.0; // per-sample one-pole glide of depth
    double tonePole = 0.0;         // pole of the low-pass on the wet tap
    double toneState = 0.0;        // low-pass output carried between samples
    bool depthPending = true;      // the next modulation update sets depth to its target at once
};
