// The bristles' spring against the damped oscillator it stands for, worked out in closed form.

#include "BristleSpring.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (BristleSpring, FollowsTheDampedThreeHertzOscillatorAndSettles)
{
    constexpr double pi = 3.14159265358979323846;
    const double omega = 2.0 * pi * 3.0, zeta = 0.45;
    const double damped = omega * std::sqrt (1.0 - zeta * zeta);
    const float target = 0.5f;

    BristleSpring spring;
    spring.rest (0.0f);

    auto largestError = 0.0, peak = 0.0;
    for (int frame = 1; frame <= 60; ++frame) // a second at 60 frames a second
    {
        spring.advance (target, 1.0 / 60.0);
        const auto t = frame / 60.0;
        const auto exact =
            target * (1.0 - std::exp (-zeta * omega * t) *
                                (std::cos (damped * t) + zeta * omega / damped * std::sin (damped * t)));
        largestError = std::max (largestError, std::abs (spring.angle - exact));
        peak = std::max (peak, (double) spring.angle);
    }

    EXPECT_LT (largestError, 0.05 * target); // steps of 1/240 s
    EXPECT_NEAR (peak, target * (1.0 + std::exp (-zeta * pi / std::sqrt (1.0 - zeta * zeta))), 0.02 * target);

    // Within another second it comes within the rest tolerance at the lip, and is put at rest
    // exactly on target.
    const auto lipRadius = 166.6f, size = 2.365f;
    auto frames = 0;
    while (! spring.settleIfAtRest (target, lipRadius, size) && frames < 60)
    {
        spring.advance (target, 1.0 / 60.0);
        ++frames;
    }
    EXPECT_LT (frames, 60);
    EXPECT_EQ (spring.angle, target);
    EXPECT_EQ (spring.velocity, 0.0f);

    // Moving fast it does not settle, however near.
    spring.velocity = 1.0f;
    EXPECT_FALSE (spring.settleIfAtRest (target, lipRadius, size));
}
