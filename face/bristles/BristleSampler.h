#pragma once

#include "FacePixels.h"
#include "FaceRect.h"

#include <cstdint>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** One bilinear sample: premultiplied channels on the 0..255 scale. */
struct BristleSample final
{
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
};

/** Premultiplied ARGB pixels stretched over a design-pixel rect, read at design points with bilinear
   filtering; outside the bitmap its edge pixels repeat. Inline, so that the passes' loops keep it in
    registers. */
class BristleSampler final
{
public:
    BristleSampler (const FacePixels& bitmap, FaceRect area) noexcept
        : data (bitmap.data)
        , stride (bitmap.stride)
        , lastColumn (bitmap.width - 1)
        , lastRow (bitmap.height - 1)
        , areaX (area.getX())
        , areaY (area.getY())
        , areaWidth (area.getWidth())
        , areaHeight (area.getHeight())
        , bitmapWidth ((float) bitmap.width)
        , bitmapHeight ((float) bitmap.height)
        , maxX ((float) bitmap.width - 1.001f)
        , maxY ((float) bitmap.height - 1.001f)
    {
    }

    BristleSample at (float x, float y) const noexcept
    {
        // Written so that NaN lands on 0 and a one-pixel bitmap (maxX below 0) reads its pixel.
        const auto fx = std::max (0.0f, std::min (bitmapWidth * (x - areaX) / areaWidth - 0.5f, maxX));
        const auto fy = std::max (0.0f, std::min (bitmapHeight * (y - areaY) / areaHeight - 0.5f, maxY));
        const auto x0 = (int) fx;
        const auto y0 = (int) fy;
        const auto x1 = std::min (x0 + 1, lastColumn);
        const auto y1 = std::min (y0 + 1, lastRow);
        const auto tx = fx - (float) x0;
        const auto ty = fy - (float) y0;

        const auto w00 = (1.0f - tx) * (1.0f - ty);
        const auto w10 = tx * (1.0f - ty);
        const auto w01 = (1.0f - tx) * ty;
        const auto w11 = tx * ty;

#if defined(__SSE2__)
        // All four channels at once, each summed in the same order as one at a time below.
        const auto channels = [] (std::uint32_t p)
        {
            const auto zero = _mm_setzero_si128();
            const auto bytes = _mm_cvtsi32_si128 ((int) p);
            return _mm_cvtepi32_ps (_mm_unpacklo_epi16 (_mm_unpacklo_epi8 (bytes, zero), zero));
        };
        auto sum = _mm_mul_ps (_mm_set1_ps (w00), channels (pixel (x0, y0)));
        sum = _mm_add_ps (sum, _mm_mul_ps (_mm_set1_ps (w10), channels (pixel (x1, y0))));
        sum = _mm_add_ps (sum, _mm_mul_ps (_mm_set1_ps (w01), channels (pixel (x0, y1))));
        sum = _mm_add_ps (sum, _mm_mul_ps (_mm_set1_ps (w11), channels (pixel (x1, y1))));
        alignas (16) float lanes[4]; // blue, green, red, alpha, as the native ARGB word's bytes
        _mm_store_ps (lanes, sum);
        return { lanes[2], lanes[1], lanes[0], lanes[3] };
#else
        const auto p00 = pixel (x0, y0);
        const auto p10 = pixel (x1, y0);
        const auto p01 = pixel (x0, y1);
        const auto p11 = pixel (x1, y1);

        // The channel `shift` bits up in each of the four words.
        const auto mix = [&] (int shift)
        {
            const auto channel = [shift] (std::uint32_t p) { return (float) ((p >> shift) & 0xffu); };
            return w00 * channel (p00) + w10 * channel (p10) + w01 * channel (p01) + w11 * channel (p11);
        };

        return { mix (16), mix (8), mix (0), mix (24) };
#endif
    }

    BristleSample at (FacePoint p) const noexcept
    {
        return at (p.x, p.y);
    }

private:
    std::uint32_t pixel (int x, int y) const noexcept
    {
        return data[(std::ptrdiff_t) y * stride + x];
    }

    const std::uint32_t* data;
    int stride, lastColumn, lastRow;
    float areaX, areaY, areaWidth, areaHeight, bitmapWidth, bitmapHeight, maxX, maxY;
};
