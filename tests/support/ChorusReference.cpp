/*
 * Computes the chorus in place, one sample at a time, in the plainest form. prepare must come
 * first: it sizes the delay lines and resets the state that run carries from call to call, so
 * splitting a signal into blocks does not change the result. Every 64 samples run moves the rate
 * towards targetRate and lets modulate turn it into sweep speed and depth.
 */
#include "ChorusReference.h"

#include <algorithm>
#include <cmath>

void ChorusReference::prepare (double sampleRate)
{
    for (auto& v : voice)
    {
        v.sr = sampleRate;
        // The longest delay is 7 ms plus 3 ms of sweep. At 48 kHz about 492 samples are needed,
        // giving a length of 512 and a mask of 511.
        const int needed = (int) std::ceil (sampleRate * 0.01) + 12;
        int length = 1;
        while (length < needed)
            length *= 2;
        v.line.assign ((std::size_t) length, 0.0f);
        v.mask = length - 1;
        v.pole = std::exp (-2.0 * 3.141592653589793 * 7000.0 / sampleRate);
        v.depthCoeff = 1.0 - std::exp (-1.0 / (sampleRate * 0.05));
        v.write = 0;
        v.phase = 0;
        v.tone = 0;
        v.pending = true;
    }
    tick = 0;
    step = 1.0 / (sampleRate * 0.01);
    mix = 1.0;
    rateCoeff = 1.0 - std::exp (-64.0 / (sampleRate * 0.02));
    jumpToRate (targetRate);
}

void ChorusReference::jumpToRate (double r)
{
    rate = targetRate = r;
    modulate (voice[0], r);
    modulate (voice[1], r);
}

// The rate is clamped to 0..10: 0 gives 0.15 sweeps a second and 3 ms of depth, 10 gives 5 sweeps
// and 0.6 ms. The first call after prepare sets the depth at once; later ones let it glide.
void ChorusReference::modulate (Voice& v, double r) const
{
    double u = r * 0.1;
    u = u < 0 ? 0 : (u > 1 ? 1 : u);
    v.inc = std::pow (5.0 / 0.15, u) * 0.15 / v.sr;
    v.target = std::pow (0.6 / 3.0, u) * 3.0 * 0.001 * v.sr;
    if (v.pending)
    {
        v.depth = v.target;
        v.pending = false;
    }
}

void ChorusReference::run (float* const* channels, int numChannels, int numSamples, bool on)
{
    const int c = std::min (std::max (numChannels, 0), 2);
    const double t = on ? 1.0 : 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        if (tick == 0)
        {
            const double d = targetRate - rate;
            rate = std::fabs (d) < 0.00001 ? targetRate : rate + d * rateCoeff;
            for (int j = 0; j < c; ++j)
                modulate (voice[j], rate);
        }
        tick = (tick + 1) % 64;

        if (mix != t)
            mix = t > mix ? std::min (mix + step, t) : std::max (mix - step, t);

        for (int j = 0; j < c; ++j)
        {
            Voice& v = voice[j];
            const double x = channels[j][i];
            v.line[(std::size_t) v.write] = (float) x;
            v.write = (v.write + 1) & v.mask;

            // When fully off, the input still enters the delay line, so switching on finds real
            // history there.
            if (mix > 0 || on)
            {
                v.depth += (v.target - v.depth) * v.depthCoeff;
                const double s = std::sin (6.283185307179586 * v.phase);
                v.phase += v.inc;
                if (v.phase >= 1.0)
                    v.phase -= 1.0;
                double delay = s * v.depth + 0.007 * v.sr;
                if (delay < 1.0)
                    delay = 1.0;
                const int32_t n = (int32_t) delay;
                const double f = delay - n;
                // The write position has already advanced, so a delay of 1 reads the sample just
                // stored. The mask wraps negative positions: 3 - 5 = -2 becomes 510 with a mask of
                // 511.
                const float a = v.line[(std::size_t) ((v.write - n) & v.mask)];
                const float b = v.line[(std::size_t) ((v.write - n - 1) & v.mask)];
                const float tap = (float) ((double) a + (double) (float) (b - a) * f);
                v.tone = tap + (v.tone - tap) * v.pole;
                const double y = x + mix * (x * 0.7296 + v.tone * 0.7296 - x);
                channels[j][i] = (float) y;
            }
            else
            {
                v.depth = v.target;
            }
        }
    }
}
