#pragma once

#include "ChorusVoice.h"

#include <array>
#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__)
#define QUENBY_ENGINE_AVX2 1
#else
#define QUENBY_ENGINE_AVX2 0
#endif

/** The whole sound of Quenby: a two-voice, dual-mono chorus. Each voice delays its channel by a
    sine-swept 7 ms, low-passes the tap at 7 kHz and sums it with the dry signal; one Rate value
    (0 to 10) sets both LFO speed and sweep depth. An on/off target crossfades to the untouched
    input over 10 ms.

    A plain value: prepare() allocates, process() works in place and never allocates, locks or
    calls the system. The arithmetic is double precision, rounded to float only at the buffer and
    in the delay lines, in a fixed order (build with -ffp-contract=off). */
class ChorusEngine
{
public:
    static constexpr int numVoices = 2;
    static constexpr int controlPeriod = 64; // samples between Rate glide steps

    void prepare (double sampleRate);

    /** Jumps to a Rate at once, without a glide. */
    void setRate (double newRate);

    /** Sets the Rate that process() glides toward. */
    void setTargetRate (double newRate) noexcept { targetRate = newRate; }

    /** Sets the crossfade position directly, with no ramp: 0 is dry, 1 full chorus. */
    void setMix (double newMix) noexcept { mix = newMix; }

    /** Processes the first min (numChannels, 2) channels in place. `on` is the crossfade target. */
    void process (float* const* channels, int numChannels, int numSamples, bool on) noexcept;

    /** Whether the sweep may use the CPU's wider vector build (on by default where the CPU has one).
        Both builds give the same bits; tests compare them. Takes effect at the next prepare(). */
    void allowWideSweep (bool allowed) noexcept { wideSweepAllowed = allowed; }

    // Read-only views, for the processor's owner and for tests.
    const ChorusVoice& getVoice (int index) const noexcept { return voices[(std::size_t) index]; }
    double getMix() const noexcept { return mix; }
    double getMixStep() const noexcept { return mixStep; }
    double getRate() const noexcept { return rate; }
    double getTargetRate() const noexcept { return targetRate; }
    double getRateCoefficient() const noexcept { return rateCoefficient; }
    int64_t getTickCounter() const noexcept { return tickCounter; }

private:
    static void updateModulation (ChorusVoice& voice, double rateValue) noexcept;
    void controlTick (int numProcessedVoices) noexcept;
    // Where each sample of a span between two control ticks reads its delay tap.
    struct Sweep
    {
        int32_t whole[controlPeriod];
        double fraction[controlPeriod];
    };

    void processSpan (float* const* channels, int numProcessed, int start, int length, bool on) noexcept;
    void sweepVoice (ChorusVoice&, Sweep&, const bool* wet, int length, bool allWet) const noexcept;
    static void recordOnly (ChorusVoice&, const float* samples, int length) noexcept;
    static void renderVoice (ChorusVoice&, const Sweep&, const double* mixes, const bool* wet, float* samples,
                             int length) noexcept;
    static void renderPair (ChorusVoice& first, ChorusVoice& second, const Sweep&, const double* mixes,
                            float* left, float* right, int length) noexcept;
    static bool sameModulation (const ChorusVoice& a, const ChorusVoice& b) noexcept;

    std::array<ChorusVoice, numVoices> voices;
    double rateCoefficient = 0.1;
    double mixStep = 0.002;
    double mix = 1.0;
    double rate = 3.0;
    double targetRate = 3.0;
    int64_t tickCounter = 0;
    std::array<double, numVoices> modulatedRate{}; // the rate each voice's modulation was made from
    bool wideSweepAllowed = true;
    bool useAvx2 = false; // the CPU runs the sweep's wider build
};
