#include "EngineKernels.h"

#include "PhaseSine.h"

#include <cmath>
#include <cstring>
#include <limits>

// GCC and Clang compile a function again for wider vectors and ask the CPU at run time whether it
// runs them; a portable build (or another compiler) keeps to the baseline.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && ! defined(QUENBY_ENGINE_PORTABLE)
#define QUENBY_KERNELS_X86_WIDER 1
#else
#define QUENBY_KERNELS_X86_WIDER 0
#endif

namespace
{
using Polynomial = EngineKernels::Polynomial;
using Sweep = EngineKernels::Sweep;

constexpr double outputGain = 0.7296; // dry and wet each at about -2.74 dB

// The plug-in runs with denormals flushed: a denormal operand reads as zero and a denormal result
// becomes a zero of its sign. WebAssembly has no such mode, so there the engine flushes them
// itself wherever its arithmetic can meet or make one (its input, the taps, the low-pass decaying
// on silence, the output), giving the plug-in's bits, and takes every sample one at a time.
// Elsewhere this compiles to nothing.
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

// Frames whose inputs are recorded before any of their taps is read, so that the recording, the
// taps and the mix each run across the frames in vector lanes. A tap reaches at most 0.01 s back
// and the delay line is at least 12 samples longer than that, so no tap of a group reads a slot
// that a later frame of the same group has overwritten while a group has 11 frames or fewer.
constexpr int groupSize = 8;

// A group's values side by side. The compiler lowers each operation to the vectors the build
// targets, or to plain scalar code; lane by lane it is the same IEEE operation. Values pass by
// reference: these helpers are inlined, and by value the vectors' ABI would vary with the build.
using Floats [[gnu::vector_size (groupSize * sizeof (float))]] = float;
using Doubles [[gnu::vector_size (groupSize * sizeof (double))]] = double;
using Ints [[gnu::vector_size (groupSize * sizeof (int32_t))]] = int32_t;
using Pair [[gnu::vector_size (2 * sizeof (double))]] = double; // the two channels of one frame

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

// The delay each sample reads at, from its LFO phase and depth. A span within one quadrant (the
// common case) knows its quadrant, and with it the polynomial and the sign, beforehand.
template <Polynomial polynomial, bool steady>
inline void sweepLoop (const EngineKernels::SpanLfo& lfo, int quadrant, int first, int length, double centre,
                       Sweep& sweep) noexcept
{
    for (int k = first; k < length; ++k)
    {
        const auto phase = steady ? lfo.phase + k * lfo.step : lfo.phases[k];
        double sine;

        if constexpr (polynomial == Polynomial::sine)
            sine = PhaseSine::withSign (quadrant, PhaseSine::sine (PhaseSine::reduceIn (phase, quadrant)));
        else if constexpr (polynomial == Polynomial::cosine)
            sine = PhaseSine::withSign (quadrant, PhaseSine::cosine (PhaseSine::reduceIn (phase, quadrant)));
        else
        {
            int itsQuadrant;
            const auto x = PhaseSine::reduce (phase, itsQuadrant);
            sine = PhaseSine::inQuadrant (itsQuadrant, PhaseSine::sine (x), PhaseSine::cosine (x));
        }

        const auto swept = sine * (steady ? lfo.depth : lfo.depths[k]) + centre;
        const auto delay = swept > 1.0 ? swept : 1.0;
        sweep.whole[k] = (int32_t) delay;
        sweep.fraction[k] = delay - sweep.whole[k];
    }
}

// A steady span in one quadrant, software-pipelined: each pass of the loop reduces the phases of
// one chunk, evaluates the polynomial of the chunk before and finishes the one before that, so
// that the CPU always holds independent work while the long polynomial chains wait.
constexpr int chunk = 4;
using ChunkValues [[gnu::vector_size (chunk * sizeof (double))]] = double;
using ChunkWholes [[gnu::vector_size (chunk * sizeof (int32_t))]] = int32_t;

template <Polynomial polynomial>
inline void sweepSteadyQuadrant (const EngineKernels::SpanLfo& lfo, int quadrant, int length, double centre,
                                 Sweep& sweep) noexcept
{
    constexpr ChunkValues lanes = { 0, 1, 2, 3 };
    constexpr ChunkValues ones = { 1, 1, 1, 1 };
    const auto chunks = length / chunk;
    const auto reduced = [&] (int c)
    { return PhaseSine::reduceIn (lfo.phase + (lanes + c * chunk) * lfo.step, quadrant); };
    const auto evaluated = [&] (const ChunkValues& x)
    { return polynomial == Polynomial::sine ? PhaseSine::sine (x) : PhaseSine::cosine (x); };
    const auto finish = [&] (int c, const ChunkValues& value)
    {
        const ChunkValues sine = (quadrant & 2) != 0 ? -value : value;
        const ChunkValues swept = sine * lfo.depth + centre;
        const ChunkValues delay = swept > 1.0 ? swept : ones;
        const ChunkWholes whole = __builtin_convertvector(delay, ChunkWholes);
        store (sweep.whole + c * chunk, whole);
        store (sweep.fraction + c * chunk, delay - __builtin_convertvector(whole, ChunkValues));
    };

    // Three chunks in flight: reduce c + 2, evaluate c + 1, finish c.
    int c = 0;
    if (chunks >= 3)
    {
        auto value0 = evaluated (reduced (0));
        auto value1 = evaluated (reduced (1));
        auto x2 = reduced (2);
        for (; c + 3 < chunks; ++c)
        {
            const auto x3 = reduced (c + 3);
            const auto value2 = evaluated (x2);
            finish (c, value0);
            value0 = value1;
            value1 = value2;
            x2 = x3;
        }
        finish (c, value0);
        finish (c + 1, value1);
        finish (c + 2, evaluated (x2));
        c += 3;
    }
    for (; c < chunks; ++c)
        finish (c, evaluated (reduced (c)));

    sweepLoop<polynomial, true> (lfo, quadrant, chunks * chunk, length, centre, sweep);
}

template <bool steady>
inline void sweepAnyPolynomial (Polynomial polynomial, const EngineKernels::SpanLfo& lfo, int quadrant,
                                int length, double centre, Sweep& sweep) noexcept
{
    switch (polynomial)
    {
        case Polynomial::sine:
            if constexpr (steady)
                return sweepSteadyQuadrant<Polynomial::sine> (lfo, quadrant, length, centre, sweep);
            else
                return sweepLoop<Polynomial::sine, steady> (lfo, quadrant, 0, length, centre, sweep);
        case Polynomial::cosine:
            if constexpr (steady)
                return sweepSteadyQuadrant<Polynomial::cosine> (lfo, quadrant, length, centre, sweep);
            else
                return sweepLoop<Polynomial::cosine, steady> (lfo, quadrant, 0, length, centre, sweep);
        case Polynomial::both:
            return sweepLoop<Polynomial::both, steady> (lfo, quadrant, 0, length, centre, sweep);
    }
}

inline void sweepSpan (Polynomial polynomial, const EngineKernels::SpanLfo& lfo, int quadrant, int length,
                       double centre, Sweep& sweep) noexcept
{
    if (lfo.phases == nullptr)
        sweepAnyPolynomial<true> (polynomial, lfo, quadrant, length, centre, sweep);
    else
        sweepAnyPolynomial<false> (polynomial, lfo, quadrant, length, centre, sweep);
}

// A group's part of the sweep, worked out once for every channel that shares it. The sweep moves
// the tap by far less than a sample over a group, so frame k reads slot (start + k), give or take
// one: four contiguous loads then hold every tap and the slot before it.
struct GroupSweep
{
    Ints wholes, shifts;
    Doubles fractions;
    bool nearby; // every frame's whole delay within one of the first frame's
    bool even;   // every frame's whole delay the first frame's

    GroupSweep (const Sweep& sweep, int at) noexcept
    {
        load (wholes, sweep.whole + at);
        load (fractions, sweep.fraction + at);
        shifts = wholes - wholes[0];
        even = ! anyLane (shifts);
        nearby = even || ! anyLane ((shifts < -1) | (shifts > 1));
    }
};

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

    // The low-pass on the tap: the one step that depends on the step before.
    static double lowPass (double tone, double tapValue, double pole) noexcept
    {
        return tapValue + (tone - tapValue) * pole;
    }

    // A non-finite sample would otherwise stay in the low-pass for ever; once it has left the
    // delay line the chorus must sound again.
    static double recovered (double tone) noexcept { return std::isfinite (tone) ? tone : 0.0; }

    // One wet sample on its own: record the input, read the swept tap, darken it, mix. The same
    // arithmetic as the groups', with the flushes a build without a flushing mode needs.
    float process (float input, int32_t whole, double fraction, double mixValue) noexcept
    {
        record (input);

        const auto a = flushDenormal (buffer[(writeIndex - whole) & mask]);
        const auto b = flushDenormal (buffer[(writeIndex - whole - 1) & mask]);
        const auto tapValue = flushDenormal ((float) (a + (double) flushDenormal (b - a) * fraction));
        toneState = recovered (tapValue + flushDenormal ((toneState - tapValue) * tonePole));

        const double x = flushDenormal (input);
        const auto wet = flushDenormal (toneState * outputGain);
        return flushDenormal ((float) (x + flushDenormal (mixValue * (x * outputGain + wet - x))));
    }

    // A group of wet samples, each stage across the group in vector lanes; `start` is the write
    // index before its first frame.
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

    void readGroupTaps (int32_t start, const GroupSweep& sweep, Doubles& taps) const noexcept
    {
        Floats a{}, b{}; // every lane is written below; the braces only tell the compiler so

        // The loads start two slots behind the first frame's tap and span 11 slots.
        const auto first = (start - 1 - sweep.wholes[0]) & mask;
        if (sweep.nearby && first + groupSize + 3 <= mask + 1)
        {
            const auto* here = buffer + first + 2;
            load (a, here);
            load (b, here - 1);

            if (! sweep.even)
            {
                // A whole delay one longer than the first frame's reads one slot further back.
                Floats ahead, further;
                load (ahead, here + 1);
                load (further, here - 2);
                const auto atStart = a, behind = b;
                a = sweep.shifts == 0 ? atStart : (sweep.shifts > 0 ? behind : ahead);
                b = sweep.shifts == 0 ? behind : (sweep.shifts > 0 ? further : atStart);
            }
        }
        else
        {
            // Each tap reads behind the write index as it stands after its own frame.
            for (int k = 0; k < groupSize; ++k)
            {
                const auto slot = start + (k + 1) - sweep.wholes[k];
                a[k] = buffer[slot & mask];
                b[k] = buffer[(slot - 1) & mask];
            }
        }

        Doubles wideA, wideDifference;
        widen (wideA, a);
        widen (wideDifference, b - a);
        narrow (a, wideA + wideDifference * sweep.fractions);
        widen (taps, a);
    }

    // A non-finite value, once in the low-pass, stays non-finite; so a group that ends finite met
    // none, and only a group that ends otherwise is run again with the per-sample recovery. Out of
    // line, so that the rare case takes no registers from the low-pass chain.
    [[gnu::noinline, gnu::cold]] void recoverGroup (double toneBefore, const Doubles& taps,
                                                    Doubles& tones) noexcept
    {
        toneState = toneBefore;
        for (int k = 0; k < groupSize; ++k)
        {
            toneState = recovered (lowPass (toneState, taps[k], tonePole));
            tones[k] = toneState;
        }
    }

    // `mixes` null: fully on, where multiplying by a mix of 1 would change nothing.
    static void mixGroup (float* samples, const Doubles& tones, const double* mixes) noexcept
    {
        Floats input, output;
        Doubles x, mixValues;
        load (input, samples);
        widen (x, input);
        const auto wet = x * outputGain + tones * outputGain - x;

        if (mixes == nullptr)
            narrow (output, x + wet);
        else
        {
            load (mixValues, mixes);
            narrow (output, x + mixValues * wet);
        }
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

    for (; ! flushesDenormalsItself && k + groupSize <= length && allWet (wet + k); k += groupSize)
    {
        Doubles taps, tones;
        channel.recordGroup (channel.writeIndex, samples + k);
        channel.readGroupTaps (channel.writeIndex, GroupSweep (sweep, k), taps);

        const auto toneBefore = channel.toneState;
        auto tone = toneBefore;
        for (int i = 0; i < groupSize; ++i)
        {
            tone = WetChannel::lowPass (tone, taps[i], channel.tonePole);
            tones[i] = tone;
        }
        channel.toneState = tone;

        if (! std::isfinite (tone))
            channel.recoverGroup (toneBefore, taps, tones);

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

inline void renderPairLoops (ChorusVoice& first, ChorusVoice& second, const Sweep& sweep, const double* mixes,
                             float* left, float* right, int length) noexcept
{
    WetChannel l (first), r (second);
    const auto groups = flushesDenormalsItself ? 0 : length / groupSize;

    // Each group's taps are read one group ahead of its low-pass, so that they are ready by the
    // time the chain before them ends, and the CPU works on both at once.
    Doubles leftTaps[2], rightTaps[2];
    const auto readAheadLeft = [&] (int group, const GroupSweep& groupSweep)
    {
        const auto at = group * groupSize;
        const auto leftStart = (l.writeIndex + at) & l.mask;
        l.recordGroup (leftStart, left + at);
        l.readGroupTaps (leftStart, groupSweep, leftTaps[group & 1]);
    };
    const auto readAheadRight = [&] (int group, const GroupSweep& groupSweep)
    {
        const auto at = group * groupSize;
        const auto rightStart = (r.writeIndex + at) & r.mask;
        r.recordGroup (rightStart, right + at);
        r.readGroupTaps (rightStart, groupSweep, rightTaps[group & 1]);
    };
    const auto readAhead = [&] (int group)
    {
        const GroupSweep groupSweep (sweep, group * groupSize);
        readAheadLeft (group, groupSweep);
        readAheadRight (group, groupSweep);
    };

    if (groups > 0)
        readAhead (0);

    for (int group = 0; group < groups; ++group)
    {
        // Both channels' low-pass chains in the two lanes of a pair: the same operations on each.
        const auto& lt = leftTaps[group & 1];
        const auto& rt = rightTaps[group & 1];
        const Pair before = { l.toneState, r.toneState }, pole = { l.tonePole, r.tonePole };
        Doubles leftTones, rightTones;
        auto tone = before;
        for (int i = 0; i < groupSize / 2; ++i)
        {
            const Pair tap = { lt[i], rt[i] };
            tone = tap + (tone - tap) * pole;
            leftTones[i] = tone[0];
            rightTones[i] = tone[1];
        }
        // The next group's sweep, worked out once for both channels (the last group has none to
        // read, and takes the first group's, unused).
        const auto ahead = group + 1 < groups;
        const GroupSweep nextSweep (sweep, ahead ? (group + 1) * groupSize : 0);
        if (ahead)
            readAheadLeft (group + 1, nextSweep);
        for (int i = groupSize / 2; i < groupSize; ++i)
        {
            const Pair tap = { lt[i], rt[i] };
            tone = tap + (tone - tap) * pole;
            leftTones[i] = tone[0];
            rightTones[i] = tone[1];
        }
        l.toneState = tone[0];
        r.toneState = tone[1];
        if (ahead)
            readAheadRight (group + 1, nextSweep);

        if (! std::isfinite (tone[0]))
            l.recoverGroup (before[0], lt, leftTones);
        if (! std::isfinite (tone[1]))
            r.recoverGroup (before[1], rt, rightTones);

        const auto at = group * groupSize;
        WetChannel::mixGroup (left + at, leftTones, mixes != nullptr ? mixes + at : nullptr);
        WetChannel::mixGroup (right + at, rightTones, mixes != nullptr ? mixes + at : nullptr);
    }

    auto k = groups * groupSize;
    l.writeIndex = (l.writeIndex + k) & l.mask;
    r.writeIndex = (r.writeIndex + k) & r.mask;

    for (; k < length; ++k)
    {
        const auto mixValue = mixes != nullptr ? mixes[k] : 1.0;
        left[k] = l.process (left[k], sweep.whole[k], sweep.fraction[k], mixValue);
        right[k] = r.process (right[k], sweep.whole[k], sweep.fraction[k], mixValue);
    }

    l.storeInto (first);
    r.storeInto (second);
}

// The baseline builds: every CPU of the architecture runs them.
void sweepBaseline (Polynomial polynomial, const EngineKernels::SpanLfo& lfo, int quadrant, int length,
                    double centre, Sweep& sweep) noexcept
{
    sweepSpan (polynomial, lfo, quadrant, length, centre, sweep);
}

void renderVoiceBaseline (ChorusVoice& voice, const Sweep& sweep, const double* mixes, const bool* wet,
                          float* samples, int length) noexcept
{
    renderVoiceLoops (voice, sweep, mixes, wet, samples, length);
}

void renderPairBaseline (ChorusVoice& first, ChorusVoice& second, const Sweep& sweep, const double* mixes,
                         float* left, float* right, int length) noexcept
{
    renderPairLoops (first, second, sweep, mixes, left, right, length);
}
} // namespace

EngineKernels EngineKernels::baseline() noexcept
{
    return { sweepBaseline, renderVoiceBaseline, renderPairBaseline };
}

#if QUENBY_KERNELS_X86_WIDER
namespace
{
// The same loops compiled again for wider vectors, everything they call inlined into them: the
// same operations in the same order, so the same bits. Fused multiply-adds stay off.
[[gnu::target ("avx2"), gnu::flatten]] void sweepAvx2 (Polynomial polynomial,
                                                       const EngineKernels::SpanLfo& lfo, int quadrant,
                                                       int length, double centre, Sweep& sweep) noexcept
{
    sweepSpan (polynomial, lfo, quadrant, length, centre, sweep);
}

[[gnu::target ("avx2"), gnu::flatten]] void renderVoiceAvx2 (ChorusVoice& voice, const Sweep& sweep,
                                                             const double* mixes, const bool* wet,
                                                             float* samples, int length) noexcept
{
    renderVoiceLoops (voice, sweep, mixes, wet, samples, length);
}

[[gnu::target ("avx2"), gnu::flatten]] void renderPairAvx2 (ChorusVoice& first, ChorusVoice& second,
                                                            const Sweep& sweep, const double* mixes,
                                                            float* left, float* right, int length) noexcept
{
    renderPairLoops (first, second, sweep, mixes, left, right, length);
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
