#include "EngineKernels.h"

#include "PhaseSine.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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
// on silence, the output), giving the plug-in's bits. Without SIMD it takes every sample one at a
// time; with SIMD a stereo span goes through the lanes of its own loops below. Elsewhere this
// compiles to nothing.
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

#if defined(__wasm_simd128__)
// WebAssembly with SIMD: the two channels of a frame side by side in the lanes of one vector, with
// the single-sample path's operations and flushes, lane by lane, in its order. The flush keeps the
// sign bit of a value below the smallest normal and clears the rest, as copysign (0, x) does.
//
// Frames [from, length) of both channels: what WetChannel::process does to each, in lanes 0 and 1.
inline void renderPairFrames (WetChannel& l, WetChannel& r, const Sweep& sweep, const double* mixes,
                              float* left, float* right, int from, int length) noexcept
{
    auto tone = wasm_f64x2_make (l.toneState, r.toneState);
    const auto pole = wasm_f64x2_make (l.tonePole, r.tonePole);
    const auto gain = wasm_f64x2_splat (outputGain);
    const auto infinity = wasm_f64x2_splat (std::numeric_limits<double>::infinity());
    const auto floatMin = wasm_f32x4_splat (std::numeric_limits<float>::min());
    const auto floatMagnitude = wasm_i32x4_splat (0x7fffffff);
    const auto doubleMin = wasm_f64x2_splat (std::numeric_limits<double>::min());
    const auto doubleMagnitude = wasm_i64x2_splat (0x7fffffffffffffffll);
    const auto zero = wasm_f32x4_splat (0.0f);
    const auto one = wasm_f64x2_splat (1.0);

    const auto flushFloats = [&] (v128_t v)
    {
        const auto tiny = wasm_f32x4_lt (wasm_f32x4_abs (v), floatMin);
        return wasm_v128_andnot (v, wasm_v128_and (tiny, floatMagnitude));
    };
    const auto flushDoubles = [&] (v128_t v)
    {
        const auto tiny = wasm_f64x2_lt (wasm_f64x2_abs (v), doubleMin);
        return wasm_v128_andnot (v, wasm_v128_and (tiny, doubleMagnitude));
    };

    auto* const leftBuffer = l.buffer;
    auto* const rightBuffer = r.buffer;
    const auto leftMask = l.mask, rightMask = r.mask;
    auto leftWrite = l.writeIndex, rightWrite = r.writeIndex;

    for (int k = from; k < length; ++k)
    {
        const auto inLeft = left[k], inRight = right[k];
        leftBuffer[leftWrite] = inLeft;
        rightBuffer[rightWrite] = inRight;
        leftWrite = (leftWrite + 1) & leftMask;
        rightWrite = (rightWrite + 1) & rightMask;

        // Each channel's tap and the slot before it: a, a, b, b.
        const auto whole = sweep.whole[k];
        auto ab = wasm_v128_load32_zero (leftBuffer + ((leftWrite - whole) & leftMask));
        ab = wasm_v128_load32_lane (rightBuffer + ((rightWrite - whole) & rightMask), ab, 1);
        ab = wasm_v128_load32_lane (leftBuffer + ((leftWrite - whole - 1) & leftMask), ab, 2);
        ab =
            flushFloats (wasm_v128_load32_lane (rightBuffer + ((rightWrite - whole - 1) & rightMask), ab, 3));
        const auto difference = flushFloats (wasm_f32x4_sub (wasm_i32x4_shuffle (ab, ab, 2, 3, 0, 1), ab));
        const auto interpolated = wasm_f64x2_add (
            wasm_f64x2_promote_low_f32x4 (ab),
            wasm_f64x2_mul (wasm_f64x2_promote_low_f32x4 (difference), wasm_f64x2_splat (sweep.fraction[k])));
        const auto tap =
            wasm_f64x2_promote_low_f32x4 (flushFloats (wasm_f32x4_demote_f64x2_zero (interpolated)));

        tone = wasm_f64x2_add (tap, flushDoubles (wasm_f64x2_mul (wasm_f64x2_sub (tone, tap), pole)));
        tone = wasm_v128_and (tone, wasm_f64x2_lt (wasm_f64x2_abs (tone), infinity)); // recovered ()

        const auto input = wasm_f32x4_replace_lane (wasm_f32x4_replace_lane (zero, 0, inLeft), 1, inRight);
        const auto x = wasm_f64x2_promote_low_f32x4 (flushFloats (input));
        const auto wet = flushDoubles (wasm_f64x2_mul (tone, gain));
        const auto mixValue = mixes != nullptr ? wasm_f64x2_splat (mixes[k]) : one;
        const auto mixed = flushDoubles (
            wasm_f64x2_mul (mixValue, wasm_f64x2_sub (wasm_f64x2_add (wasm_f64x2_mul (x, gain), wet), x)));
        const auto output = flushFloats (wasm_f32x4_demote_f64x2_zero (wasm_f64x2_add (x, mixed)));
        left[k] = wasm_f32x4_extract_lane (output, 0);
        right[k] = wasm_f32x4_extract_lane (output, 1);
    }

    l.writeIndex = leftWrite;
    r.writeIndex = rightWrite;
    l.toneState = wasm_f64x2_extract_lane (tone, 0);
    r.toneState = wasm_f64x2_extract_lane (tone, 1);
}

// Four frames at a time, each stage across them in vector lanes, and the low-pass chain of both
// channels in the two lanes of one vector. A group that provably needs no flush goes without
// (below); the others flush as the frames above do, except in the chain, where the flush is
// checked for instead: while no step of it falls below the smallest normal (nor anything
// non-finite appears) it would change nothing, and a group where one does is run again frame by
// frame. Returns the first frame it left for the frame-by-frame loop.
inline int renderPairGroups (WetChannel& l, WetChannel& r, const Sweep& sweep, const double* mixes,
                             float* left, float* right, int length) noexcept
{
    constexpr int frames = 4;
    const auto floatMin = wasm_f32x4_splat (std::numeric_limits<float>::min());
    const auto floatMagnitude = wasm_i32x4_splat (0x7fffffff);
    const auto doubleMin = wasm_f64x2_splat (std::numeric_limits<double>::min());
    const auto doubleMagnitude = wasm_i64x2_splat (0x7fffffffffffffffll);
    const auto infinity = wasm_f64x2_splat (std::numeric_limits<double>::infinity());
    const auto gain = wasm_f64x2_splat (outputGain);
    const auto zero = wasm_f64x2_splat (0.0);
    const auto counting = wasm_i32x4_make (1, 2, 3, 4);
    const auto flushFloats = [&] (v128_t v)
    {
        const auto tiny = wasm_f32x4_lt (wasm_f32x4_abs (v), floatMin);
        return wasm_v128_andnot (v, wasm_v128_and (tiny, floatMagnitude));
    };
    const auto flushDoubles = [&] (v128_t v)
    {
        const auto tiny = wasm_f64x2_lt (wasm_f64x2_abs (v), doubleMin);
        return wasm_v128_andnot (v, wasm_v128_and (tiny, doubleMagnitude));
    };
    const auto upper = [] (v128_t v) { return wasm_i32x4_shuffle (v, v, 2, 3, 2, 3); };

    const auto pole = wasm_f64x2_make (l.tonePole, r.tonePole);
    const auto mask = l.mask;
    if (r.mask != mask)
        return 0;

    // One channel's delay-line slots for the taps of frames k to k + 3 (recorded first): a the
    // slot at each tap, b the one before.
    const auto loadTaps =
        [&] (const WetChannel& channel, int32_t start, int k, v128_t wholes, bool even, v128_t& a, v128_t& b)
    {
        const auto* buffer = channel.buffer;
        const auto first = (start + 1 - sweep.whole[k]) & mask;
        if (even && first >= 1 && first + frames <= mask + 1)
        {
            a = wasm_v128_load (buffer + first);
            b = wasm_v128_load (buffer + first - 1);
        }
        else
        {
            const auto slots =
                wasm_v128_and (wasm_i32x4_sub (wasm_i32x4_add (wasm_i32x4_splat (start), counting), wholes),
                               wasm_i32x4_splat (mask));
            const auto before =
                wasm_v128_and (wasm_i32x4_sub (slots, wasm_i32x4_splat (1)), wasm_i32x4_splat (mask));
            a = wasm_f32x4_make (
                buffer[wasm_i32x4_extract_lane (slots, 0)], buffer[wasm_i32x4_extract_lane (slots, 1)],
                buffer[wasm_i32x4_extract_lane (slots, 2)], buffer[wasm_i32x4_extract_lane (slots, 3)]);
            b = wasm_f32x4_make (
                buffer[wasm_i32x4_extract_lane (before, 0)], buffer[wasm_i32x4_extract_lane (before, 1)],
                buffer[wasm_i32x4_extract_lane (before, 2)], buffer[wasm_i32x4_extract_lane (before, 3)]);
        }
    };

    // The taps themselves, as two pairs of doubles; `flushed` false where no flush can change them.
    const auto interpolate =
        [&] (bool flushed, int k, v128_t a, v128_t b, v128_t& low, v128_t& high, v128_t& floats)
    {
        const auto flushedFloats = [&] (v128_t v) { return flushed ? flushFloats (v) : v; };
        a = flushedFloats (a);
        const auto difference = flushedFloats (wasm_f32x4_sub (flushedFloats (b), a));
        const auto fractionLow = wasm_v128_load (sweep.fraction + k);
        const auto fractionHigh = wasm_v128_load (sweep.fraction + k + 2);
        const auto tapLow =
            wasm_f64x2_add (wasm_f64x2_promote_low_f32x4 (a),
                            wasm_f64x2_mul (wasm_f64x2_promote_low_f32x4 (difference), fractionLow));
        const auto tapHigh =
            wasm_f64x2_add (wasm_f64x2_promote_low_f32x4 (upper (a)),
                            wasm_f64x2_mul (wasm_f64x2_promote_low_f32x4 (upper (difference)), fractionHigh));
        const auto taps = flushedFloats (wasm_i32x4_shuffle (
            wasm_f32x4_demote_f64x2_zero (tapLow), wasm_f32x4_demote_f64x2_zero (tapHigh), 0, 1, 4, 5));
        floats = taps;
        low = wasm_f64x2_promote_low_f32x4 (taps);
        high = wasm_f64x2_promote_low_f32x4 (upper (taps));
    };

    const auto mixChannel = [&] (bool flushed, float* samples, int k, v128_t toneLow, v128_t toneHigh)
    {
        const auto flushedFloats = [&] (v128_t v) { return flushed ? flushFloats (v) : v; };
        const auto input = flushedFloats (wasm_v128_load (samples + k));
        // Fully on, the mix is 1, and the wet part needs no flush: x is a float's value, so where
        // x * gain + wet comes within a normal of x, it is a multiple of 2^-180 (or x is 0 and it
        // is the flushed wet itself).
        const auto mixOne = [&] (v128_t x, v128_t tone, const double* mixValues)
        {
            const auto product = wasm_f64x2_mul (tone, gain);
            const auto wet = flushed ? flushDoubles (product) : product;
            auto mixed = wasm_f64x2_sub (wasm_f64x2_add (wasm_f64x2_mul (x, gain), wet), x);
            if (mixValues != nullptr)
                mixed = flushDoubles (wasm_f64x2_mul (wasm_v128_load (mixValues), mixed));
            return wasm_f32x4_demote_f64x2_zero (wasm_f64x2_add (x, mixed));
        };
        const auto low =
            mixOne (wasm_f64x2_promote_low_f32x4 (input), toneLow, mixes != nullptr ? mixes + k : nullptr);
        const auto high = mixOne (wasm_f64x2_promote_low_f32x4 (upper (input)), toneHigh,
                                  mixes != nullptr ? mixes + k + 2 : nullptr);
        wasm_v128_store (samples + k, flushedFloats (wasm_i32x4_shuffle (low, high, 0, 1, 4, 5)));
    };

    // Most groups need no flush at all, and a few comparisons show it. Where every slot a group's
    // taps read and every input is zero or a float of at least 2^-72, all of them are multiples of
    // 2^-95, and the taps' differences come out zero or above 2^-95, the taps zero or above
    // 2^-125. Where no tap and no input is zero, each low-pass step (its pole above 2^-100) comes
    // out zero or above 2^-278 and each low-pass value zero or above 2^-178, whatever the value
    // before the group, and from those the wet signal, the mix and the output come out zero or
    // above 2^-126. Where every tap and the low-pass before the group are zero, as in silence, the
    // low-pass and the wet signal stay zero, and the mix and output are the input's. Non-finite
    // values pass every flush unchanged, and the low-pass ends the group finite unless it met one.
    // So where all this holds, every flush would keep its value, and the group goes without them.
    // Returns false, having changed nothing but the recorded slots, where it does not.
    const auto floatFloor = wasm_f32x4_splat (0x1p-72f);
    const auto quick = l.tonePole >= 0x1p-100 && r.tonePole >= 0x1p-100;
    auto tone = wasm_f64x2_make (l.toneState, r.toneState);
    const auto quickGroup = [&] (int k, v128_t leftA, v128_t leftB, v128_t rightA, v128_t rightB)
    {
        // The common case first: no slot or input zero, or below 2^-72.
        const auto noFloat = wasm_f32x4_splat (0.0f);
        const auto leftInput = wasm_v128_load (left + k), rightInput = wasm_v128_load (right + k);
        const auto allOf = [&] (auto&& test)
        {
            return wasm_i32x4_all_true (
                wasm_v128_and (wasm_v128_and (wasm_v128_and (test (leftA), test (leftB)),
                                              wasm_v128_and (test (rightA), test (rightB))),
                               wasm_v128_and (test (leftInput), test (rightInput))));
        };
        const auto above = [&] (v128_t v) { return wasm_f32x4_ge (wasm_f32x4_abs (v), floatFloor); };
        const auto zeroOrAbove = [&] (v128_t v)
        { return wasm_v128_or (wasm_f32x4_eq (v, noFloat), above (v)); };
        const auto noneZero = allOf (above);
        if (! noneZero && ! allOf (zeroOrAbove))
            return false;

        v128_t leftLow, leftHigh, rightLow, rightHigh, leftFloats, rightFloats;
        interpolate (false, k, leftA, leftB, leftLow, leftHigh, leftFloats);
        interpolate (false, k, rightA, rightB, rightLow, rightHigh, rightFloats);
        const auto sounding =
            noneZero && wasm_i32x4_all_true (wasm_v128_and (wasm_f32x4_ne (leftFloats, noFloat),
                                                            wasm_f32x4_ne (rightFloats, noFloat)));
        const auto silent = [&]
        {
            const auto taps =
                wasm_v128_and (wasm_v128_or (leftFloats, rightFloats), wasm_i32x4_splat (0x7fffffff));
            const auto before = wasm_v128_and (tone, wasm_i64x2_splat (0x7fffffffffffffffll));
            return ! wasm_v128_any_true (wasm_v128_or (taps, before));
        };
        if (! sounding && ! silent())
            return false;

        const v128_t taps[frames] = { wasm_i64x2_shuffle (leftLow, rightLow, 0, 2),
                                      wasm_i64x2_shuffle (leftLow, rightLow, 1, 3),
                                      wasm_i64x2_shuffle (leftHigh, rightHigh, 0, 2),
                                      wasm_i64x2_shuffle (leftHigh, rightHigh, 1, 3) };
        auto chained = tone;
        v128_t steps[frames];
        for (int i = 0; i < frames; ++i)
        {
            chained = wasm_f64x2_add (taps[i], wasm_f64x2_mul (wasm_f64x2_sub (chained, taps[i]), pole));
            steps[i] = chained;
        }
        if (! wasm_i64x2_all_true (wasm_f64x2_lt (wasm_f64x2_abs (chained), infinity)))
            return false;

        tone = chained;
        mixChannel (false, left, k, wasm_i64x2_shuffle (steps[0], steps[1], 0, 2),
                    wasm_i64x2_shuffle (steps[2], steps[3], 0, 2));
        mixChannel (false, right, k, wasm_i64x2_shuffle (steps[0], steps[1], 1, 3),
                    wasm_i64x2_shuffle (steps[2], steps[3], 1, 3));
        return true;
    };
    int k = 0;

    for (; k + frames <= length; k += frames)
    {
        const auto leftStart = l.writeIndex, rightStart = r.writeIndex;
        if (leftStart + frames > mask + 1 || rightStart + frames > mask + 1)
            break; // the frame-by-frame loop wraps round the ring

        std::memcpy (l.buffer + leftStart, left + k, frames * sizeof (float));
        std::memcpy (r.buffer + rightStart, right + k, frames * sizeof (float));

        const auto wholes = wasm_v128_load (sweep.whole + k);
        const auto even = wasm_i32x4_all_true (wasm_i32x4_eq (wholes, wasm_i32x4_splat (sweep.whole[k])));
        v128_t leftA, leftB, rightA, rightB;
        loadTaps (l, leftStart, k, wholes, even, leftA, leftB);
        loadTaps (r, rightStart, k, wholes, even, rightA, rightB);

        if (quick && quickGroup (k, leftA, leftB, rightA, rightB))
        {
            l.writeIndex = (leftStart + frames) & mask;
            r.writeIndex = (rightStart + frames) & mask;
            continue;
        }

        v128_t leftLow, leftHigh, rightLow, rightHigh, unused;
        interpolate (true, k, leftA, leftB, leftLow, leftHigh, unused);
        interpolate (true, k, rightA, rightB, rightLow, rightHigh, unused);

        // Frame by frame, both channels in one vector.
        const v128_t taps[frames] = { wasm_i64x2_shuffle (leftLow, rightLow, 0, 2),
                                      wasm_i64x2_shuffle (leftLow, rightLow, 1, 3),
                                      wasm_i64x2_shuffle (leftHigh, rightHigh, 0, 2),
                                      wasm_i64x2_shuffle (leftHigh, rightHigh, 1, 3) };
        const auto toneBefore = tone;
        v128_t tones[frames];
        auto tiny = wasm_i64x2_splat (0);
        for (int i = 0; i < frames; ++i)
        {
            const auto product = wasm_f64x2_mul (wasm_f64x2_sub (tone, taps[i]), pole);
            tiny = wasm_v128_or (tiny, wasm_v128_and (wasm_f64x2_lt (wasm_f64x2_abs (product), doubleMin),
                                                      wasm_f64x2_ne (product, zero)));
            tone = wasm_f64x2_add (taps[i], product);
            tones[i] = tone;
        }

        if (wasm_v128_any_true (tiny) ||
            ! wasm_i64x2_all_true (wasm_f64x2_lt (wasm_f64x2_abs (tone), infinity)))
        {
            // Start the group again, one frame at a time, from where it began.
            l.toneState = wasm_f64x2_extract_lane (toneBefore, 0);
            r.toneState = wasm_f64x2_extract_lane (toneBefore, 1);
            renderPairFrames (l, r, sweep, mixes, left, right, k, k + frames);
            tone = wasm_f64x2_make (l.toneState, r.toneState);
            continue;
        }

        l.writeIndex = (leftStart + frames) & mask;
        r.writeIndex = (rightStart + frames) & mask;
        mixChannel (true, left, k, wasm_i64x2_shuffle (tones[0], tones[1], 0, 2),
                    wasm_i64x2_shuffle (tones[2], tones[3], 0, 2));
        mixChannel (true, right, k, wasm_i64x2_shuffle (tones[0], tones[1], 1, 3),
                    wasm_i64x2_shuffle (tones[2], tones[3], 1, 3));
    }

    l.toneState = wasm_f64x2_extract_lane (tone, 0);
    r.toneState = wasm_f64x2_extract_lane (tone, 1);
    return k;
}
#endif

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

#if defined(__wasm_simd128__)
    k = renderPairGroups (l, r, sweep, mixes, left, right, length);
    renderPairFrames (l, r, sweep, mixes, left, right, k, length);
    k = length;
#endif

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
