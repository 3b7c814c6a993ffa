/*
 * Two-float vector arithmetic for positions and steps: the binary operators return new values,
 * while the scaling assignment changes the point in place.
 */
#pragma once

#include <cmath>

/** A point (or a step between two) in design pixels, y down. */
struct FacePoint final
{
    float x = 0.0f, y = 0.0f;

    constexpr FacePoint operator+ (FacePoint other) const noexcept { return { x + other.x, y + other.y }; }
    constexpr FacePoint operator- (FacePoint other) const noexcept { return { x - other.x, y - other.y }; }
    constexpr FacePoint operator* (float factor) const noexcept { return { x * factor, y * factor }; }
    FacePoint& operator*= (float factor) noexcept
    {
        x *= factor;
        y *= factor;
        return *this;
    }

    /* Exact, with no tolerance: points that differ by a rounding error are unequal, and one
       holding NaN is unequal even to itself. */
    constexpr bool operator== (FacePoint other) const noexcept { return x == other.x && y == other.y; }
    constexpr bool operator!= (FacePoint other) const noexcept { return ! operator== (other); }

    /** The distance from (0, 0). */
    float length() const noexcept { return std::hypot (x, y); }
};
