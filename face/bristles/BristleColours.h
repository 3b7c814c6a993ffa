#pragma once

/** The colours the passes add to the bristles, premultiplied, per unit of weight on the 0..255
    scale. */
namespace bristleColours
{
// The dark gap the bristles leave around the stem: ARGB 0xbf0b0806.
constexpr float gapAlpha = 191.0f / 255.0f;
constexpr float gapRed = 11.0f, gapGreen = 8.0f, gapBlue = 6.0f;

// The stem's shadow where it enters the bristles.
constexpr float contactRed = 11.0f, contactGreen = 8.0f, contactBlue = 6.0f;
} // namespace bristleColours
