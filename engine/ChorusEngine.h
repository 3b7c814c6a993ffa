#pragma once

#include "ChorusVoice.h"
#include "EngineKernels.h"

#include <array>
#include <cstdint>

/** The whole sound of Quenby: a two-voice, dual-mono chorus. Each voice delays its channel by a
    sine-swept 7 ms, low-passes the tap at 7 kHz and sums it with the dry signal; one Rate value
    (0 to 10) sets both LFO speed and sweep depth. An on/off target crossfades to the untouched
    input over 10 ms.

    What it computes is written out most plainly in the tests' reference chorus,
    tests/support/ChorusReference.cpp: one loop, one sample at a time, which this engine must match
    bit for bit at every sample rate and block size. Read that first; this class is the same sound
    made fast (control ticks, block kernels, phase steps).

    A plain value: prepare() allocates, process() works in place and never allocates, locks or
    calls the system. The arithmetic is double precision, rounded to float only at the buffer and
    in the delay lines, in a fixed order (build with -ffp-contract=off). */
class ChorusEngine final
{
public:
    static constexpr int numVoices = 2;
    static constexpr int controlPeriod = EngineKernels::maxSpan; // samples between Rate glide steps

    void prepare (double sampleRate);

    /** What a host's prepare needs: prepare() at the sample rate, then the Rate and the switch
        exactly where they are, with no glide and no fade to reach them. Every caller starts the
        engine this way, so they all start it alike. */
    void start (double sampleRate, double startRate, bool on);

    /** Forgets everything heard so far, as prepare() at the same sample rate would, without
        allocating: silent delay lines, the LFO back at its start, the Rate at its target. The
        crossfade stays where it is. */
    void reset() noexcept;

    /** Jumps to a Rate at once, without a glide. */
    void setRate (double newRate) noexcept;

    /** Sets the Rate that process() glides toward. */
    void setTargetRate (double newRate) noexcept { targetRate = newRate; }

    /** Sets the crossfade position directly, with no ramp: 0 is dry, 1 full chorus. */
    void setMix (double newMix) noexcept { mix = newMix; }

    /** Processes the first min (numChannels, 2) channels in place. `on` is the crossfade target. */
    void process (float* const* channels, int numChannels, int numSamples, bool on) noexcept;

private:
    friend struct TestAccess;

    static void updateModulation (ChorusVoice& voice, double rateValue) noexcept;
    void controlTick (int numProcessedVoices) noexcept;
    void processSpan (float* const* channels, int numProcessed, int start, int length, bool on) noexcept;
    void sweepVoice (ChorusVoice&, EngineKernels::Sweep&, const bool* wet, int length,
                     bool allWet) const noexcept;
    static void recordOnly (ChorusVoice&, const float* samples, int length) noexcept;
    static bool sameModulation (const ChorusVoice& a, const ChorusVoice& b) noexcept;

    std::array<ChorusVoice, numVoices> voices;
    double rateCoefficient = 0.1;
    double mixStep = 0.002;
    double mix = 1.0;
    double rate = 3.0;
    double targetRate = 3.0;
    int64_t tickCounter = 0;
    std::array<double, numVoices> modulatedRate{}; // the rate each voice's modulation was made from
    EngineKernels kernels = EngineKernels::baseline();
    bool widerKernelsAllowed = true; // tests compare the builds, which must give the same bits
};
