#pragma once

#include "DoubleBits.h"

#include <cstdint>

/** sin (6.283185307179586 * phase) for an LFO phase in [0, 1), without the C library.

    The argument is rounded exactly as the plain expression rounds it; then it is reduced by a
    multiple of pi/2 (the quadrant) in three steps, each as exact as it needs to be, and a short
    polynomial finishes the job. The result stays within one ulp of the C library's sine, gives the
    same bits on every CPU and OS (the C library picks different builds by CPU), and loops over it
    vectorise. */
struct PhaseSine
{
    /** Reduces a phase to its quadrant and the remaining angle x in [-pi/4, pi/4]. */
    static double reduce (double phase, int& quadrant) noexcept
    {
        constexpr double twoOverPi = 0.63661977236758134308;
        quadrant = (int) (angle (phase) * twoOverPi + 0.5);
        return reduceIn (phase, quadrant);
    }

    /** The same reduction for a phase whose quadrant is known already (as it is for a stretch of
        the LFO that stays in one quadrant). A template, like the polynomials, so that vector code
        runs the very same operations lane by lane. */
    template <typename Value>
    static Value reduceIn (const Value& phase, int quadrant) noexcept
    {
        // pi/2 in three parts; k times either of the first two is exact for the quadrants 0 to 4.
        constexpr double halfPi1 = 1.57079632673412561417e+00;
        constexpr double halfPi2 = 6.07710050630396597660e-11;
        constexpr double halfPi3 = 2.02226624879595063154e-21;

        const Value y = angle (phase);
        const double k = quadrant;
        return ((y - k * halfPi1) - k * halfPi2) - k * halfPi3;
    }

    template <typename Value>
    static Value angle (const Value& phase) noexcept
    {
        return 6.283185307179586 * phase;
    }

    /** Minimax polynomial for sin x on [-pi/4, pi/4]. */
    template <typename Value>
    static Value sine (const Value& x) noexcept
    {
        const Value z = x * x;
        const Value tail = 8.33333333332248946124e-03 +
                           z * (-1.98412698298579493134e-04 +
                                z * (2.75573137070700676789e-06 +
                                     z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)));
        return x + (z * x) * (-1.66666666666666324348e-01 + z * tail);
    }

    /** Minimax polynomial for cos x on [-pi/4, pi/4], with 1 - x^2/2 rounded carefully. */
    template <typename Value>
    static Value cosine (const Value& x) noexcept
    {
        const Value z = x * x;
        const Value tail =
            z * (4.16666666666666019037e-02 +
                 z * (-1.38888888888741095749e-03 +
                      z * (2.48015872894767294178e-05 +
                           z * (-2.75573143513906633035e-07 +
                                z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
        const Value halfZ = 0.5 * z;
        const Value w = 1.0 - halfZ;
        return w + (((1.0 - w) - halfZ) + z * tail);
    }

    /** sine or cosine of x and the sign, as the quadrant asks; bit masks rather than branches so
        that loops over it vectorise. */
    static double inQuadrant (int quadrant, double sineOfX, double cosineOfX) noexcept
    {
        const auto pickCosine = (uint64_t) 0 - (uint64_t) (quadrant & 1);
        const auto negate = (uint64_t) (quadrant & 2) << 62;
        return DoubleBits::value (
            ((DoubleBits::of (sineOfX) & ~pickCosine) | (DoubleBits::of (cosineOfX) & pickCosine)) ^ negate);
    }

    /** The sign alone, for a stretch of samples known to share one quadrant. */
    static double withSign (int quadrant, double value) noexcept
    {
        return DoubleBits::value (DoubleBits::of (value) ^ ((uint64_t) (quadrant & 2) << 62));
    }

    static double of (double phase) noexcept
    {
        int quadrant;
        const double x = reduce (phase, quadrant);
        return inQuadrant (quadrant, sine (x), cosine (x));
    }
};
