#include "EngineKernels.h"

#include "PhaseSine.h"

#include <cmath>
#include <cstring>

// GCC and Clang can compile a function again for wider vectors and ask the CPU at run time whether
// it runs them; a portable build (or another compiler) keeps to the baseline.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && ! defined(QUENBY_ENGINE_PORTABLE)
#define QUENBY_KERNELS_AVX2 1
#else
#define QUENBY_KERNELS_AVX2 0
#endif

namespace
{
using Polynomial = EngineKernels::Polynomial;
using Sweep = EngineKernels::Sweep;

constexpr double outputGain = 0.7296; // dry and wet each at about -2.74 dB

// Frames whose inputs are recorded before any of their taps is read, so that the taps, the mix and
// the recording each run across the frames in vector lanes. A tap reaches at most 0.01 s back and
// the delay line is at least 12 samples longer than that, so no tap of a group reads a slot that a
// later frame of the same group has already overwritten while the group is 11 frames or fewer.
constexpr int groupSize = 8;

// A group's values side by side. The compiler lowers each operation to whatever vectors the build
// targets, or to plain scalar code; lane by lane it is the same IEEE operation. Values are passed
// by reference: these helpers are inlined, and by value the vectors' ABI would vary with the build.
using Floats [[gnu::vector_size (groupSize * sizeof (float))]] = float;
using Doubles [[gnu::vector_size (groupSize * sizeof (double))]] = double;
using Ints [[gnu::vector_size (groupSize * sizeof (int32_t))]] = int32_t;

template <typename Vector, typename Element>
inline void load (Vector& v, const Element* source) noexcept
{
    std::memcpy (&v, source, sizeof v);
}

template <typename Vector, typename Element>
inline void store (Element* destination, const Vector& v) noexcept
{
    std::memcpy (destination, &v, sizeof v);
}

inline void widen (Doubles& wide, const Floats& v) noexcept
{
    wide = __builtin_convertvector(v, Doubles);
}

inline void narrow (Floats& narrowed, const Doubles& v) noexcept
{
    narrowed = __builtin_convertvector(v, Floats);
}

inline bool anyLane (const Ints& v) noexcept
{
    int32_t any = 0;
    for (int k = 0; k < groupSize; ++k)
        any |= v[k];
    return any != 0;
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

    // The tap behind the advanced write index: the delay line read at `whole` + `fraction`.
    double tap (int32_t advancedWrite, int32_t whole, double fraction) const noexcept
    {
        const auto a = buffer[(advancedWrite - whole) & mask];
        const auto b = buffer[(advancedWrite - whole - 1) & mask];
        return (float) (a + (double) (b - a) * fraction);
    }

    // The low-pass on the tap: the one step that depends on the step before.
    static double lowPass (double tone, double tapValue, double pole) noexcept
    {
        return tapValue + (tone - tapValue) * pole;
    }

    void darken (double tapValue) noexcept { toneState = lowPass (toneState, tapValue, tonePole); }

    // A non-finite sample would otherwise stay in the low-pass for ever; once it has left the
    // delay line the chorus must sound again.
    void recover() noexcept
    {
        if (! std::isfinite (toneState))
            toneState = 0.0;
    }

    static float mixed (float input, double tone, double mixValue) noexcept
    {
        const double x = input;
        return (float) (x + mixValue * (x * outputGain + tone * outputGain - x));
    }

    // One wet sample on its own: record the input, read the swept tap, darken it, mix.
    float process (float input, int32_t whole, double fraction, double mixValue) noexcept
    {
        record (input);
        darken (tap (writeIndex, whole, fraction));
        recover();
        return mixed (input, toneState, mixValue);
    }

    // A group of wet samples, each stage across the whole group in vector lanes: record every
    // input, read every tap, then the low-pass (the only sequential part) and the mix.
    // `start` is the write index before the group's first frame.
    void recordGroup (int32_t start, const float* samples) const noexcept
    {
        if (start + groupSize <= mask + 1)
        {
            std::memcpy (buffer + start, samples, groupSize * sizeof (float));
            return;
        }

        for (int k = 0; k < groupSize; ++k)
            buffer[(start + k) & mask] = samples[k];
    }

    void readGroupTaps (int32_t start, const int32_t* whole, const double* fraction,
                        Doubles& taps) const noexcept
    {
        Ints wholes;
        load (wholes, whole);
        Floats a, b;

        if (! readNearbyTaps (start, wholes, a, b))
        {
            // Each tap reads behind the write index as it stands after its own frame.
            for (int k = 0; k < groupSize; ++k)
            {
                const auto slot = start + (k + 1) - wholes[k];
                a[k] = buffer[slot & mask];
                b[k] = buffer[(slot - 1) & mask];
            }
        }

        Doubles wideA, wideDifference, fractions;
        widen (wideA, a);
        widen (wideDifference, b - a);
        load (fractions, fraction);
        narrow (a, wideA + wideDifference * fractions);
        widen (taps, a);
    }

    // The sweep moves the tap by far less than a sample over a group, so frame k reads slot
    // start + k, give or take one: four contiguous loads hold every tap and the slot before it.
    // False (read them one by one) when that is not so or the loads would wrap round the line.
    bool readNearbyTaps (int32_t start, const Ints& wholes, Floats& a, Floats& b) const noexcept
    {
        const Ints shifts = wholes - wholes[0];
        const auto first = (start + 1 - wholes[0] - 2) & mask;

        if (first + groupSize + 3 > mask + 1 || anyLane ((shifts < -1) | (shifts > 1)))
            return false;

        const auto* here = buffer + first + 2;
        Floats ahead, atStart, behind, further;
        load (ahead, here + 1);
        load (atStart, here);
        load (behind, here - 1);
        load (further, here - 2);

        // A whole delay one longer than the first frame's reads one slot further back.
        a = shifts == 0 ? atStart : (shifts > 0 ? behind : ahead);
        b = shifts == 0 ? behind : (shifts > 0 ? further : atStart);
        return true;
    }

    void darkenGroup (const Doubles& taps, Doubles& tones) noexcept
    {
        auto tone = toneState;
        for (int k = 0; k < groupSize; ++k)
        {
            tone = lowPass (tone, taps[k], tonePole);
            tones[k] = tone;
        }
        toneState = tone;
    }

    // A non-finite value, once in the low-pass, stays non-finite; so a group that ends finite met
    // none, and only a group that ends otherwise is run again with the per-sample recovery.
    void finishGroup (double toneBefore, const Doubles& taps, Doubles& tones) noexcept
    {
        if (! std::isfinite (toneState))
            recoverGroup (toneBefore, taps, tones);
    }

    // Out of line, so that the rare case takes no registers from the low-pass chain.
    [[gnu::noinline, gnu::cold]] void recoverGroup (double toneBefore, const Doubles& taps,
                                                    Doubles& tones) noexcept
    {
        toneState = toneBefore;
        for (int k = 0; k < groupSize; ++k)
        {
            darken (taps[k]);
            recover();
            tones[k] = toneState;
        }
    }

    static void mixGroup (float* samples, const Doubles& tones, const double* mixes) noexcept
    {
        Floats input, output;
        Doubles x, mixValues;
        load (input, samples);
        load (mixValues, mixes);
        widen (x, input);
        narrow (output, x + mixValues * (x * outputGain + tones * outputGain - x));
        store (samples, output);
    }
};

inline bool allWet (const bool* wet) noexcept
{
    auto all = true;
    for (int k = 0; k < groupSize; ++k)
        all = all && wet[k];
    return all;
}

inline void renderVoiceLoops (ChorusVoice& voice, const Sweep& sweep, const double* mixes, const bool* wet,
                              float* samples, int length) noexcept
{
    WetChannel channel (voice);
    int k = 0;

    for (; k + groupSize <= length && allWet (wet + k); k += groupSize)
    {
        Doubles taps, tones;
        channel.recordGroup (channel.writeIndex, samples + k);
        channel.readGroupTaps (channel.writeIndex, sweep.whole + k, sweep.fraction + k, taps);
        const auto toneBefore = channel.toneState;
        channel.darkenGroup (taps, tones);
        channel.finishGroup (toneBefore, taps, tones);
        WetChannel::mixGroup (samples + k, tones, mixes + k);
        channel.writeIndex = (channel.writeIndex + groupSize) & channel.mask;
    }

    // The rest of the span (its tail, or the few samples around a switch) one at a time.
    for (; k < length; ++k)
    {
        if (wet[k])
            samples[k] = channel.process (samples[k], sweep.whole[k], sweep.fraction[k], mixes[k]);
        else
            channel.record (samples[k]);
    }

    channel.storeInto (voice);
}

inline void renderPairLoops (ChorusVoice& first, ChorusVoice& second, const Sweep& firstSweep,
                             const Sweep& secondSweep, const double* mixes, float* left, float* right,
                             int length) noexcept
{
    WetChannel l (first), r (second);
    int k = 0;

    // Each group's taps are read one group ahead of its low-pass, so that they are ready by the
    // time the chain before them ends.
    const auto groups = length / groupSize;
    Doubles leftTaps[2], rightTaps[2];

    const auto readAhead = [&] (int group)
    {
        const auto at = group * groupSize;
        const auto start = (l.writeIndex + at) & l.mask;
        const auto startRight = (r.writeIndex + at) & r.mask;
        l.recordGroup (start, left + at);
        r.recordGroup (startRight, right + at);
        l.readGroupTaps (start, firstSweep.whole + at, firstSweep.fraction + at, leftTaps[group & 1]);
        r.readGroupTaps (startRight, secondSweep.whole + at, secondSweep.fraction + at, rightTaps[group & 1]);
    };

    if (groups > 0)
        readAhead (0);

    for (int group = 0; group < groups; ++group, k += groupSize)
    {
        if (group + 1 < groups)
            readAhead (group + 1);

        // The two channels' low-pass chains side by side, so that each fills the other's wait.
        const auto& lt = leftTaps[group & 1];
        const auto& rt = rightTaps[group & 1];
        Doubles leftTones, rightTones;
        const auto leftBefore = l.toneState, rightBefore = r.toneState;
        using Pair [[gnu::vector_size (16)]] = double;
        Pair tone = { leftBefore, rightBefore };
        const Pair pole = { l.tonePole, r.tonePole };
        for (int i = 0; i < groupSize; ++i)
        {
            const Pair tap = { lt[i], rt[i] };
            tone = tap + (tone - tap) * pole;
            leftTones[i] = tone[0];
            rightTones[i] = tone[1];
        }
        l.toneState = tone[0];
        r.toneState = tone[1];

        l.finishGroup (leftBefore, lt, leftTones);
        r.finishGroup (rightBefore, rt, rightTones);
        WetChannel::mixGroup (left + k, leftTones, mixes + k);
        WetChannel::mixGroup (right + k, rightTones, mixes + k);
    }

    l.writeIndex = (l.writeIndex + k) & l.mask;
    r.writeIndex = (r.writeIndex + k) & r.mask;

    for (; k < length; ++k)
    {
        left[k] = l.process (left[k], firstSweep.whole[k], firstSweep.fraction[k], mixes[k]);
        right[k] = r.process (right[k], secondSweep.whole[k], secondSweep.fraction[k], mixes[k]);
    }

    l.storeInto (first);
    r.storeInto (second);
}

// The baseline builds: every CPU of the architecture runs them.
void sweepBaseline (Polynomial polynomial, const double* phases, const double* depths, int length,
                    double centre, Sweep& sweep) noexcept
{
    sweepAnyPolynomial (polynomial, phases, depths, length, centre, sweep);
}

void renderVoiceBaseline (ChorusVoice& voice, const Sweep& sweep, const double* mixes, const bool* wet,
                          float* samples, int length) noexcept
{
    renderVoiceLoops (voice, sweep, mixes, wet, samples, length);
}

void renderPairBaseline (ChorusVoice& first, ChorusVoice& second, const Sweep& firstSweep,
                         const Sweep& secondSweep, const double* mixes, float* left, float* right,
                         int length) noexcept
{
    renderPairLoops (first, second, firstSweep, secondSweep, mixes, left, right, length);
}
} // namespace

EngineKernels EngineKernels::baseline() noexcept
{
    return { sweepBaseline, renderVoiceBaseline, renderPairBaseline };
}

#if QUENBY_KERNELS_AVX2
namespace
{
// The same loops compiled again for AVX2, everything they call inlined into them: wider lanes, the
// same operations in the same order, so the same bits. Fused multiply-adds stay off.
__attribute__ ((target ("avx2"), flatten)) void sweepAvx2 (Polynomial polynomial, const double* phases,
                                                           const double* depths, int length, double centre,
                                                           Sweep& sweep) noexcept
{
    sweepAnyPolynomial (polynomial, phases, depths, length, centre, sweep);
}

__attribute__ ((target ("avx2"), flatten)) void renderVoiceAvx2 (ChorusVoice& voice, const Sweep& sweep,
                                                                 const double* mixes, const bool* wet,
                                                                 float* samples, int length) noexcept
{
    renderVoiceLoops (voice, sweep, mixes, wet, samples, length);
}

__attribute__ ((target ("avx2"), flatten)) void
renderPairAvx2 (ChorusVoice& first, ChorusVoice& second, const Sweep& firstSweep, const Sweep& secondSweep,
                const double* mixes, float* left, float* right, int length) noexcept
{
    renderPairLoops (first, second, firstSweep, secondSweep, mixes, left, right, length);
}
} // namespace

EngineKernels EngineKernels::best (bool allowWider) noexcept
{
    if (allowWider && __builtin_cpu_supports ("avx2") != 0)
        return { sweepAvx2, renderVoiceAvx2, renderPairAvx2 };
    return baseline();
}
#else
EngineKernels EngineKernels::best (bool) noexcept
{
    return baseline();
}
#endif
