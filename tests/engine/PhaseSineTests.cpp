/*
 * Measures the worst error of a sine taken over a phase in cycles, with std::sin as the reference,
 * and accepts at most one representable double of difference. The phases are half a million seeded
 * draws plus dense runs around each eighth of a cycle.
 */
#include "PhaseSine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
// Distance in representable doubles.
int64_t ulpsBetween (double a, double b)
{
    int64_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    // Negative doubles' bit patterns order backwards as integers. Subtracting from INT64_MIN puts
    // them on one scale with the positives, and -0.0, whose pattern is INT64_MIN, lands on 0
    // beside +0.0.
    if (x < 0)
        x = INT64_MIN - x;
    if (y < 0)
        y = INT64_MIN - y;
    return x > y ? x - y : y - x;
}
} // namespace

TEST (PhaseSine, StaysWithinOneUlpOfTheLibrarySineOverTheWholeCycle)
{
    std::mt19937_64 generator (99);
    std::uniform_real_distribution<double> anywhere (0.0, 1.0);
    std::vector<double> phases;

    for (int i = 0; i < 500000; ++i)
        phases.push_back (anywhere (generator));

    // Quadrant edges and the zero crossings, where reduction errors would show first.
    for (const double edge : { 0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875 })
        for (int i = -2000; i <= 2000; ++i)
        {
            const auto p = edge + i * 1e-12;
            if (p >= 0.0 && p < 1.0)
                phases.push_back (p);
        }
    phases.push_back (std::nextafter (1.0, 0.0));

    int64_t worst = 0;
    for (const auto p : phases)
        worst = std::max (worst, ulpsBetween (PhaseSine::of (p), std::sin (6.283185307179586 * p)));
    EXPECT_LE (worst, 1);
}
