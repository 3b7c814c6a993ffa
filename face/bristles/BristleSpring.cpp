#include "BristleSpring.h"

#include <algorithm>
#include <cmath>

namespace
{
// (2π · 3 Hz)² and 2 · 0.45 · 2π · 3 Hz, as rounded once and for all.
constexpr double stiffness = 355.30576;
constexpr double damping = 16.9646;
constexpr double step = 1.0 / 240.0;

// At rest: at the lip, nearer than this share of the scale unit and slower than this share per second.
constexpr float restDistance = 0.01f;
constexpr float restSpeed = 0.02f;
} // namespace

void BristleSpring::advance (float target, double seconds) noexcept
{
    double a = angle;
    double v = velocity;

    for (auto remaining = seconds; remaining > 0.0; remaining -= step)
    {
        const auto h = std::min (step, remaining);
        v += ((target - a) * stiffness - v * damping) * h;
        a += v * h;
    }

    angle = (float) a;
    velocity = (float) v;
}

bool BristleSpring::settleIfAtRest (float target, float lipRadius, float size) noexcept
{
    if (std::abs (target - angle) * lipRadius < restDistance * size &&
        std::abs (velocity) * lipRadius < restSpeed * size)
    {
        rest (target);
        return true;
    }

    return false;
}
