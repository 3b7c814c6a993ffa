#pragma once

#include "DoubleBits.h"

#include <cfloat>
#include <cstdint>

/** The LFO phase advanced a span at a time instead of one rounded addition after another.

    The phase moves by `phase = phase + increment`, each sum rounded. Within one binade [2^e, 2^(e+1))
    the doubles are evenly spaced, so every such sum rounds the increment the same way, to the nearest
    multiple of that spacing, unless the increment lies exactly halfway between two multiples (then
    the rounding follows the phase's last bit, which alternates). While every sum stays inside the
    binade, the phase after k additions is therefore exactly phase + k * step, which needs no chain of
    dependent additions. Spans that leave the binade (or wrap past 1) go one addition at a time. */
struct PhaseSteps
{
    /** Whether `count` additions of `increment`, starting from `phase`, all stay in the binade of
        `phase` and round alike; if so, `step` is what each one adds, exactly. */
    static bool uniform (double phase, double increment, int count, double& step) noexcept
    {
        if (! (phase >= DBL_MIN) || count < 1)
            return false;

        const auto binadeStart = DoubleBits::value (DoubleBits::of (phase) & 0x7ff0000000000000ull);
        const auto binadeEnd = 2.0 * binadeStart;
        const auto spacing = binadeStart * 0x1p-52;

        // Exact whenever the first sum stays in the binade (both are multiples of the spacing).
        step = (phase + increment) - phase;

        // What the rounding left over; exact too, and exactly half the spacing only at a tie.
        const auto leftOver = increment - step;
        if (leftOver == 0.5 * spacing || leftOver == -0.5 * spacing)
            return false;

        // count * step and the sum are exact while inside the binade, and a sum that leaves it
        // rounds to at least its end, so this compares the true value.
        return phase + count * step < binadeEnd;
    }
};
