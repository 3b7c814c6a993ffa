#include "EngineKernels.h"

#include "PhaseSine.h"

#include <cmath>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUENBY_KERNELS_SSE2 1
#else
#define QUENBY_KERNELS_SSE2 0
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define QUENBY_KERNELS_AVX2 1
#else
#define QUENBY_KERNELS_AVX2 0
#endif

namespace
{
using Polynomial = EngineKernels::Polynomial;
using Sweep = EngineKernels::Sweep;

constexpr double outputGain = 0.7296; // dry and wet each at about -2.74 dB

// The plug-in runs with denormals flushed: a denormal operand reads as zero and a denormal result
// becomes a zero of its sign. WebAssembly has no such mode, so there the engine flushes them
// itself wherever its arithmetic can meet or make one (its input, the taps, the low-pass decaying
// on silence, the output), giving the plug-in's bits. Elsewhere this compiles to nothing.
#if defined(__wasm__)
constexpr bool flushesDenormalsItself = true;
#else
constexpr bool flushesDenormalsItself = false;
#endif

template <typename Value>
inline Value flushDenormal (Value x) noexcept
{
    if constexpr (flushesDenormalsItself)
        return std::abs (x) < std::numeric_limits<Value>::min() ? std::copysign (Value (0), x) : x;
    else
        return x;
}

// The delay each sample reads at, from its LFO phase and depth.
template <Polynomial polynomial>
inline void sweepLoop (const double* phases, const double* depths, int length, double centre,
                       Sweep& sweep) noexcept
{
    for (int k = 0; k < length; ++k)
    {
        int quadrant;
        const auto x = PhaseSine::reduce (phases[k], quadrant);
        double sine;

        if constexpr (polynomial == Polynomial::sine)
            sine = PhaseSine::withSign (quadrant, PhaseSine::sine (x));
        else if constexpr (polynomial == Polynomial::cosine)
            sine = PhaseSine::withSign (quadrant, PhaseSine::cosine (x));
        else
            sine = PhaseSine::inQuadrant (quadrant, PhaseSine::sine (x), PhaseSine::cosine (x));

        const auto swept = sine * depths[k] + centre;
        const auto delay = swept > 1.0 ? swept : 1.0;
        sweep.whole[k] = (int32_t) delay;
        sweep.fraction[k] = delay - sweep.whole[k];
    }
}

inline void sweepAnyPolynomial (Polynomial polynomial, const double* phases, const double* depths, int length,
                                double centre, Sweep& sweep) noexcept
{
    switch (polynomial)
    {
        case Polynomial::sine:
            return sweepLoop<Polynomial::sine> (phases, depths, length, centre, sweep);
        case Polynomial::cosine:
            return sweepLoop<Polynomial::cosine> (phases, depths, length, centre, sweep);
        case Polynomial::both:
            return sweepLoop<Polynomial::both> (phases, depths, length, centre, sweep);
    }
}

void sweepBaseline (Polynomial polynomial, const double* phases, const double* depths, int length,
                    double centre, Sweep& sweep) noexcept
{
    sweepAnyPolynomial (polynomial, phases, depths, length, centre, sweep);
}

#if QUENBY_KERNELS_AVX2
// The same loops compiled again for AVX2, everything they call inlined into it: twice the lanes,
// the same operations in the same order, so the same bits. Fused multiply-adds stay off.
__attribute__ ((target ("avx2"), flatten)) void sweepAvx2 (Polynomial polynomial, const double* phases,
                                                           const double* depths, int length, double centre,
                                                           Sweep& sweep) noexcept
{
    sweepAnyPolynomial (polynomial, phases, depths, length, centre, sweep);
}
#endif

// One voice's delay line and low-pass, copied out of the voice for the length of a loop.
struct WetChannel
{
    float* buffer;
    int32_t mask, writeIndex;
    double toneState, tonePole;

    explicit WetChannel (ChorusVoice& voice) noexcept
        : buffer (voice.delayBuffer.data())
        , mask (voice.mask)
        , writeIndex (voice.writeIndex)
        , toneState (voice.toneState)
        , tonePole (voice.tonePole)
    {
    }

    void storeInto (ChorusVoice& voice) const noexcept
    {
        voice.writeIndex = writeIndex;
        voice.toneState = toneState;
    }

    void record (float input) noexcept
    {
        buffer[writeIndex] = input;
        writeIndex = (writeIndex + 1) & mask;
    }

    // One wet sample: record the input, read the swept tap, darken it, mix.
    float process (float input, int32_t whole, double fraction, double mixValue) noexcept
    {
        record (input);

        const auto a = flushDenormal (buffer[(writeIndex - whole) & mask]);
        const auto b = flushDenormal (buffer[(writeIndex - whole - 1) & mask]);
        const auto tap = flushDenormal ((float) (a + (double) flushDenormal (b - a) * fraction));

        toneState = tap + flushDenormal ((toneState - tap) * tonePole);

        // A non-finite sample would otherwise stay in the low-pass for ever; once it has left
        // the delay line the chorus must sound again.
        if (! std::isfinite (toneState))
            toneState = 0.0;

        const double x = flushDenormal (input);
        const auto wet = flushDenormal (toneState * outputGain);
        return flushDenormal ((float) (x + flushDenormal (mixValue * (x * outputGain + wet - x))));
    }
};

void renderVoiceBaseline (ChorusVoice& voice, const Sweep& sweep, const double* mixes, const bool* wet,
                          float* samples, int length) noexcept
{
    WetChannel channel (voice);

    for (int k = 0; k < length; ++k)
    {
        if (wet[k])
            samples[k] = channel.process (samples[k], sweep.whole[k], sweep.fraction[k], mixes[k]);
        else
            channel.record (samples[k]);
    }

    channel.storeInto (voice);
}

void renderPairBaseline (ChorusVoice& first, ChorusVoice& second, const Sweep& sweep, const double* mixes,
                         float* left, float* right, int length) noexcept
{
    WetChannel l (first), r (second);

#if QUENBY_KERNELS_SSE2
    // Both channels share their sweep, so they run side by side in the two lanes of a vector: the
    // same operations in the same order on each lane, so every result is what the scalar code
    // gives.
    const auto pole = _mm_set_pd (r.tonePole, l.tonePole);
    const auto gain = _mm_set1_pd (outputGain);
    auto tone = _mm_set_pd (r.toneState, l.toneState);

    for (int k = 0; k < length; ++k)
    {
        const auto inputs = _mm_set_ps (0.0f, 0.0f, right[k], left[k]);
        l.record (left[k]);
        r.record (right[k]);

        const auto whole = sweep.whole[k];
        const auto a = _mm_set_ps (0.0f, 0.0f, r.buffer[(r.writeIndex - whole) & r.mask],
                                   l.buffer[(l.writeIndex - whole) & l.mask]);
        const auto b = _mm_set_ps (0.0f, 0.0f, r.buffer[(r.writeIndex - whole - 1) & r.mask],
                                   l.buffer[(l.writeIndex - whole - 1) & l.mask]);
        const auto fraction = _mm_set1_pd (sweep.fraction[k]);
        const auto tap = _mm_cvtps_pd (_mm_cvtpd_ps (
            _mm_add_pd (_mm_cvtps_pd (a), _mm_mul_pd (_mm_cvtps_pd (_mm_sub_ps (b, a)), fraction))));

        tone = _mm_add_pd (tap, _mm_mul_pd (_mm_sub_pd (tone, tap), pole));

        // x - x is zero exactly when x is finite.
        if (_mm_movemask_pd (_mm_cmpneq_pd (_mm_sub_pd (tone, tone), _mm_setzero_pd())) != 0)
            tone = _mm_and_pd (tone, _mm_cmpeq_pd (_mm_sub_pd (tone, tone), _mm_setzero_pd()));

        const auto x = _mm_cvtps_pd (inputs);
        const auto wetPart = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (x, gain), _mm_mul_pd (tone, gain)), x);
        const auto y = _mm_cvtpd_ps (_mm_add_pd (x, _mm_mul_pd (_mm_set1_pd (mixes[k]), wetPart)));
        left[k] = _mm_cvtss_f32 (y);
        right[k] = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, 1));
    }

    l.toneState = _mm_cvtsd_f64 (tone);
    r.toneState = _mm_cvtsd_f64 (_mm_unpackhi_pd (tone, tone));
#else
    // Both channels in one loop: their low-pass chains are independent and overlap in the CPU.
    for (int k = 0; k < length; ++k)
    {
        left[k] = l.process (left[k], sweep.whole[k], sweep.fraction[k], mixes[k]);
        right[k] = r.process (right[k], sweep.whole[k], sweep.fraction[k], mixes[k]);
    }
#endif

    l.storeInto (first);
    r.storeInto (second);
}
} // namespace

EngineKernels EngineKernels::baseline() noexcept
{
    return { sweepBaseline, renderVoiceBaseline, renderPairBaseline };
}

EngineKernels EngineKernels::best (bool allowWider) noexcept
{
    auto kernels = baseline();

#if QUENBY_KERNELS_AVX2
    if (allowWider && __builtin_cpu_supports ("avx2") != 0)
        kernels.sweepDelays = sweepAvx2;
#else
    (void) allowWider;
#endif

    return kernels;
}
