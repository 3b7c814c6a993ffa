#include "ChorusEngine.h"

#include "PhaseSine.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace
{
constexpr double lfoSpeedRatio = 33.333333333333336; // 5 Hz / 0.15 Hz
constexpr double depthRatio = 0.19999999999999998;   // 0.6 ms / 3 ms
constexpr double slowestLfoHz = 0.15;
constexpr double widestDepthMs = 3.0;
constexpr double centreDelaySeconds = 0.007;           // the chorus sits 7 ms behind the dry signal
constexpr double delayHeadroomSeconds = 0.01;          // centre plus the widest sweep
constexpr double toneCornerRadians = 43982.2971502571; // 2 pi x 7 kHz: a gentle darkening of the tap
constexpr double depthGlideSeconds = 0.05;
constexpr double rateGlideSeconds = 0.02;
constexpr double crossfadeSeconds = 0.01;
constexpr double rateSnapDistance = 0.00001;
constexpr double outputGain = 0.7296; // dry and wet each at about -2.74 dB

enum class Polynomial
{
    sine,
    cosine,
    both
};

// The delay each sample reads at, from its LFO phase and depth.
template <Polynomial polynomial>
inline void sweepDelays (const double* phases, const double* depths, int length, double centre,
                         int32_t* whole, double* fraction) noexcept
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
        whole[k] = (int32_t) delay;
        fraction[k] = delay - whole[k];
    }
}

#define QUENBY_SWEEP_DELAYS_BODY                                                                             \
    switch (polynomial)                                                                                      \
    {                                                                                                        \
        case Polynomial::sine:                                                                               \
            return sweepDelays<Polynomial::sine> (phases, depths, length, centre, whole, fraction);          \
        case Polynomial::cosine:                                                                             \
            return sweepDelays<Polynomial::cosine> (phases, depths, length, centre, whole, fraction);        \
        case Polynomial::both:                                                                               \
            return sweepDelays<Polynomial::both> (phases, depths, length, centre, whole, fraction);          \
    }

void sweepDelaysPortable (Polynomial polynomial, const double* phases, const double* depths, int length,
                          double centre, int32_t* whole, double* fraction) noexcept
{
    QUENBY_SWEEP_DELAYS_BODY
}

#if QUENBY_ENGINE_AVX2
// The same loops compiled again for AVX2, picked at prepare time on CPUs that have it: twice the
// lanes, the same operations in the same order, so the same bits. Fused multiply-adds stay off.
__attribute__ ((target ("avx2"), flatten)) void sweepDelaysAvx2 (Polynomial polynomial, const double* phases,
                                                                 const double* depths, int length,
                                                                 double centre, int32_t* whole,
                                                                 double* fraction) noexcept
{
    QUENBY_SWEEP_DELAYS_BODY
}
#endif
#undef QUENBY_SWEEP_DELAYS_BODY
} // namespace

void ChorusEngine::prepare (double sampleRate)
{
    const auto needed = (int) std::ceil (sampleRate * delayHeadroomSeconds) + 12;

    for (auto& voice : voices)
    {
        voice.sampleRate = sampleRate;

        int32_t length = 1;
        while (length < needed)
            length *= 2;

        voice.delayBuffer.assign ((std::size_t) length, 0.0f);
        voice.mask = length - 1;
        voice.tonePole = std::exp (-toneCornerRadians / sampleRate);
        voice.depthCoefficient = 1.0 - std::exp (-1.0 / (sampleRate * depthGlideSeconds));
        voice.writeIndex = 0;
        voice.lfoPhase = 0.0;
        voice.toneState = 0.0;
        voice.depthPending = true;
    }

#if QUENBY_ENGINE_AVX2
    useAvx2 = wideSweepAllowed && __builtin_cpu_supports ("avx2") != 0;
#endif

    tickCounter = 0;
    mixStep = 1.0 / (sampleRate * crossfadeSeconds);
    mix = 1.0;
    rateCoefficient = 1.0 - std::exp (-controlPeriod / (sampleRate * rateGlideSeconds));
    setRate (targetRate);
}

void ChorusEngine::setRate (double newRate)
{
    rate = newRate;
    targetRate = newRate;

    for (std::size_t v = 0; v < voices.size(); ++v)
    {
        updateModulation (voices[v], rate);
        modulatedRate[v] = rate;
    }
}

void ChorusEngine::updateModulation (ChorusVoice& voice, double rateValue) noexcept
{
    const auto u = std::clamp (rateValue * 0.1, 0.0, 1.0);
    voice.lfoIncrement = std::pow (lfoSpeedRatio, u) * slowestLfoHz / voice.sampleRate;
    voice.targetDepth = std::pow (depthRatio, u) * widestDepthMs * 0.001 * voice.sampleRate;

    if (voice.depthPending)
    {
        voice.depth = voice.targetDepth;
        voice.depthPending = false;
    }
}

void ChorusEngine::controlTick (int numProcessedVoices) noexcept
{
    const auto distance = targetRate - rate;

    if (std::abs (distance) < rateSnapDistance)
        rate = targetRate;
    else
        rate = rate + distance * rateCoefficient;

    // At a steady Rate the modulation would come out the same again: skip the two pow calls.
    for (std::size_t v = 0; v < (std::size_t) numProcessedVoices; ++v)
    {
        if (modulatedRate[v] != rate || voices[v].depthPending)
        {
            updateModulation (voices[v], rate);
            modulatedRate[v] = rate;
        }
    }
}

bool ChorusEngine::sameModulation (const ChorusVoice& a, const ChorusVoice& b) noexcept
{
    return a.lfoPhase == b.lfoPhase && a.lfoIncrement == b.lfoIncrement && a.depth == b.depth &&
           a.targetDepth == b.targetDepth && a.depthCoefficient == b.depthCoefficient &&
           a.sampleRate == b.sampleRate && a.depthPending == b.depthPending;
}

void ChorusEngine::process (float* const* channels, int numChannels, int numSamples, bool on) noexcept
{
    if (numSamples <= 0)
        return;

    const auto numProcessed = std::clamp (numChannels, 0, numVoices);

    for (int start = 0; start < numSamples;)
    {
        if (tickCounter == 0)
            controlTick (numProcessed);

        // Up to the next control tick nothing changes the voices' modulation targets.
        const auto length = (int) std::min<int64_t> (numSamples - start, controlPeriod - tickCounter);
        tickCounter = (tickCounter + length) % controlPeriod;

        processSpan (channels, numProcessed, start, length, on);
        start += length;
    }
}

void ChorusEngine::processSpan (float* const* channels, int numProcessed, int start, int length,
                                bool on) noexcept
{
    // The crossfade first: it is the same for every channel.
    const auto target = on ? 1.0 : 0.0;
    double mixes[controlPeriod];
    bool wet[controlPeriod];
    int numWet = 0;

    if (mix == target)
    {
        // Settled: the common case, with nothing to step.
        const auto isWet = mix > 0.0 || on;
        std::fill (mixes, mixes + length, mix);
        std::fill (wet, wet + length, isWet);
        numWet = isWet ? length : 0;
    }
    else
    {
        for (int k = 0; k < length; ++k)
        {
            if (mix != target)
                mix = target > mix ? std::min (mix + mixStep, target) : std::max (mix - mixStep, target);

            mixes[k] = mix;
            wet[k] = mix > 0.0 || on;
            numWet += wet[k] ? 1 : 0;
        }
    }

    // Then each voice's sweep: where every wet sample reads its tap. Both voices of a stereo block
    // usually carry identical modulation, so one sweep then serves both channels.
    Sweep sweeps[numVoices];
    const auto shared = numProcessed == 2 && sameModulation (voices[0], voices[1]);
    const auto numSweeps = shared ? 1 : numProcessed;

    for (int v = 0; v < numSweeps; ++v)
        sweepVoice (voices[(std::size_t) v], sweeps[v], wet, length, numWet == length);

    if (shared)
    {
        voices[1].depth = voices[0].depth;
        voices[1].lfoPhase = voices[0].lfoPhase;
    }

    // Last the audio of each channel, in place.
    if (numWet == 0)
    {
        // Passing through: keep recording so a later switch-on starts from current history.
        for (int j = 0; j < numProcessed; ++j)
            recordOnly (voices[(std::size_t) j], channels[j] + start, length);
    }
    else if (shared && numWet == length)
    {
        renderPair (voices[0], voices[1], sweeps[0], mixes, channels[0] + start, channels[1] + start, length);
    }
    else
    {
        for (int j = 0; j < numProcessed; ++j)
            renderVoice (voices[(std::size_t) j], sweeps[shared ? 0 : j], mixes, wet, channels[j] + start,
                         length);
    }
}

void ChorusEngine::sweepVoice (ChorusVoice& voice, Sweep& sweep, const bool* wet, int length,
                               bool allWet) const noexcept
{
    const auto centre = centreDelaySeconds * voice.sampleRate;
    double phases[controlPeriod], depths[controlPeriod];

    if (allWet)
    {
        // The glide settles onto a value it no longer moves; from there it costs nothing.
        const auto glided = voice.depth + (voice.targetDepth - voice.depth) * voice.depthCoefficient;

        if (glided == voice.depth)
        {
            for (int k = 0; k < length; ++k)
                depths[k] = voice.depth;
        }
        else
        {
            for (int k = 0; k < length; ++k)
            {
                voice.depth = voice.depth + (voice.targetDepth - voice.depth) * voice.depthCoefficient;
                depths[k] = voice.depth;
            }
        }

        // The sine reads the phase before this sample's advance.
        for (int k = 0; k < length; ++k)
        {
            phases[k] = voice.lfoPhase;
            voice.lfoPhase = voice.lfoPhase + voice.lfoIncrement;
            if (voice.lfoPhase >= 1.0)
                voice.lfoPhase -= 1.0;
        }
    }
    else
    {
        for (int k = 0; k < length; ++k)
        {
            if (wet[k])
            {
                voice.depth = voice.depth + (voice.targetDepth - voice.depth) * voice.depthCoefficient;
                depths[k] = voice.depth;
                phases[k] = voice.lfoPhase;
                voice.lfoPhase = voice.lfoPhase + voice.lfoIncrement;
                if (voice.lfoPhase >= 1.0)
                    voice.lfoPhase -= 1.0;
            }
            else
            {
                voice.depth = voice.targetDepth;
                depths[k] = 0.0;
                phases[k] = 0.0;
            }
        }
    }

    // Independent per sample from here on: loops the compiler vectorises. The LFO crosses a
    // quadrant only four times a cycle, and the phase only grows within a span that does not wrap,
    // so when its two ends share a quadrant every sample does and one polynomial serves them all.
    int firstQuadrant, lastQuadrant;
    PhaseSine::reduce (phases[0], firstQuadrant);
    PhaseSine::reduce (phases[length - 1], lastQuadrant);
    const auto oneQuadrant = phases[length - 1] >= phases[0] && firstQuadrant == lastQuadrant;
    const auto polynomial =
        ! oneQuadrant ? Polynomial::both : ((firstQuadrant & 1) == 0 ? Polynomial::sine : Polynomial::cosine);

#if QUENBY_ENGINE_AVX2
    if (useAvx2)
    {
        sweepDelaysAvx2 (polynomial, phases, depths, length, centre, sweep.whole, sweep.fraction);
        return;
    }
#endif
    sweepDelaysPortable (polynomial, phases, depths, length, centre, sweep.whole, sweep.fraction);
}

void ChorusEngine::recordOnly (ChorusVoice& voice, const float* samples, int length) noexcept
{
    auto* buffer = voice.delayBuffer.data();
    auto writeIndex = voice.writeIndex;

    for (int k = 0; k < length; ++k)
    {
        buffer[writeIndex] = samples[k];
        writeIndex = (writeIndex + 1) & voice.mask;
    }

    voice.writeIndex = writeIndex;
}

namespace
{
// One wet sample of one channel: record the input, read the swept tap, darken it, mix.
struct WetChannel
{
    float* buffer;
    int32_t mask, writeIndex;
    double toneState, tonePole;

    float process (float input, int32_t whole, double fraction, double mixValue) noexcept
    {
        buffer[writeIndex] = input;
        writeIndex = (writeIndex + 1) & mask;

        const auto a = buffer[(writeIndex - whole) & mask];
        const auto b = buffer[(writeIndex - whole - 1) & mask];
        const auto tap = (float) (a + (double) (b - a) * fraction);

        toneState = tap + (toneState - tap) * tonePole;

        // A non-finite sample would otherwise stay in the low-pass for ever; once it has left
        // the delay line the chorus must sound again.
        if (! std::isfinite (toneState))
            toneState = 0.0;

        const double x = input;
        return (float) (x + mixValue * (x * outputGain + toneState * outputGain - x));
    }
};

WetChannel wetChannelOf (ChorusVoice& voice) noexcept
{
    return { voice.delayBuffer.data(), voice.mask, voice.writeIndex, voice.toneState, voice.tonePole };
}

void store (const WetChannel& channel, ChorusVoice& voice) noexcept
{
    voice.writeIndex = channel.writeIndex;
    voice.toneState = channel.toneState;
}
} // namespace

void ChorusEngine::renderVoice (ChorusVoice& voice, const Sweep& sweep, const double* mixes, const bool* wet,
                                float* samples, int length) noexcept
{
    auto channel = wetChannelOf (voice);

    for (int k = 0; k < length; ++k)
    {
        if (wet[k])
        {
            samples[k] = channel.process (samples[k], sweep.whole[k], sweep.fraction[k], mixes[k]);
        }
        else
        {
            channel.buffer[channel.writeIndex] = samples[k];
            channel.writeIndex = (channel.writeIndex + 1) & channel.mask;
        }
    }

    store (channel, voice);
}

void ChorusEngine::renderPair (ChorusVoice& first, ChorusVoice& second, const Sweep& sweep,
                               const double* mixes, float* left, float* right, int length) noexcept
{
    auto l = wetChannelOf (first);
    auto r = wetChannelOf (second);

#if defined(__SSE2__) || defined(_M_X64)
    // Both channels share their sweep, so they run side by side in the two lanes of a vector: the
    // same operations in the same order on each lane, so every result is what the scalar code
    // gives.
    const auto pole = _mm_set_pd (r.tonePole, l.tonePole);
    const auto gain = _mm_set1_pd (outputGain);
    auto tone = _mm_set_pd (r.toneState, l.toneState);

    for (int k = 0; k < length; ++k)
    {
        const auto inputs = _mm_set_ps (0.0f, 0.0f, right[k], left[k]);
        l.buffer[l.writeIndex] = left[k];
        r.buffer[r.writeIndex] = right[k];
        l.writeIndex = (l.writeIndex + 1) & l.mask;
        r.writeIndex = (r.writeIndex + 1) & r.mask;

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
        const auto wet = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (x, gain), _mm_mul_pd (tone, gain)), x);
        const auto y = _mm_cvtpd_ps (_mm_add_pd (x, _mm_mul_pd (_mm_set1_pd (mixes[k]), wet)));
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

    store (l, first);
    store (r, second);
}
