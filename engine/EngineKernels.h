#pragma once

#include "ChorusVoice.h"

#include <cstdint>

/** The engine's inner loops, as function pointers to the builds this CPU runs: the baseline one,
    and on x86-64 the same loops compiled again for wider vectors. Every build performs the same
    operations in the same order, so every build gives the same bits; the engine picks the widest
    one at prepare time. */
struct EngineKernels
{
    static constexpr int maxSpan = 64; // the longest stretch a kernel is given at once

    /** Where each sample of a span reads its delay tap. */
    struct Sweep
    {
        int32_t whole[maxSpan];
        double fraction[maxSpan];
    };

    /** Which polynomial a span of the LFO needs: the phase stays in one quadrant of the sine (then
        the sine or the cosine polynomial alone serves it, with that quadrant's sign) or crosses into
        another. */
    enum class Polynomial
    {
        sine,
        cosine,
        both
    };

    /** The LFO over a span: every sample's phase and depth, or, when the depth has settled and
        the phase advances by exact steps, only the first phase, the step and the depth. */
    struct SpanLfo
    {
        const double* phases = nullptr; // null: phase + k * step
        const double* depths = nullptr; // null: depth throughout
        double phase = 0.0, step = 0.0, depth = 0.0;

        double phaseAt (int k) const noexcept { return phases != nullptr ? phases[k] : phase + k * step; }
    };

    /** The tap of every sample from its LFO phase and sweep depth around `centre` samples;
        `quadrant` is the span's own when it stays in one. */
    using SweepDelays = void (*) (Polynomial, const SpanLfo&, int quadrant, int length, double centre,
                                  Sweep&) noexcept;

    /** One voice over a span: wet samples record, read their tap, darken it and mix; dry ones only
        record. */
    using RenderVoice = void (*) (ChorusVoice&, const Sweep&, const double* mixes, const bool* wet,
                                  float* samples, int length) noexcept;

    /** Both channels of a fully wet span that share one sweep; `mixes` null when fully on. */
    using RenderPair = void (*) (ChorusVoice& first, ChorusVoice& second, const Sweep&, const double* mixes,
                                 float* left, float* right, int length) noexcept;

    SweepDelays sweepDelays;
    RenderVoice renderVoice;
    RenderPair renderPair;

    /** The build every CPU of this architecture runs. */
    static EngineKernels baseline() noexcept;

    /** The widest build this CPU runs; the baseline when wider builds are not allowed. */
    static EngineKernels best (bool allowWider) noexcept;
};
