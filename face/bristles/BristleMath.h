#pragma once

#include "FacePixels.h"
#include "FacePoint.h"

#include <cstdint>

#include <algorithm>
#include <cstring>

/** The small arithmetic the bristle passes share: plain inline functions on floats, written so that
    the passes' pixel loops vectorise. */
namespace bristleMath
{
inline float clamp01 (float x) noexcept
{
    return std::max (0.0f, std::min (x, 1.0f));
}

/** 0 below 0, 1 above 1, and the cubic y²(3 - 2y) between. */
inline float smoothStep (float x) noexcept
{
    const auto y = clamp01 (x);
    return y * y * (3.0f - 2.0f * y);
}

/** e^x for x <= 0, to within a few parts in ten million: 2^k by the exponent bits, 2^f for
    |f| <= 1/2 by its Taylor series. */
inline float expOfNegative (float x) noexcept
{
    const auto y = std::max (x * 1.44269504f, -125.0f);
    const auto k = (int) (y - 0.5f); // rounds to nearest, since y - 0.5 < 0
    const auto f = (y - (float) k) * 0.693147181f;
    const auto p =
        1.0f + f * (1.0f + f * (0.5f + f * (1.0f / 6.0f +
                                            f * (1.0f / 24.0f + f * (1.0f / 120.0f + f * (1.0f / 720.0f))))));
    const auto bits = (std::uint32_t) (k + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

/** A channel value on the 0..255 scale, rounded and limited to a byte. */
inline std::uint8_t toChannel (float value) noexcept
{
    return (std::uint8_t) std::max (0.0f, std::min (value + 0.5f, 255.0f));
}

inline float dot (FacePoint a, FacePoint b) noexcept
{
    return a.x * b.x + a.y * b.y;
}

/** A premultiplied pixel's word from its channels. */
inline std::uint32_t pixel (std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                            std::uint8_t blue) noexcept
{
    return FacePixels::argb (alpha, red, green, blue);
}
} // namespace bristleMath
