/*
 * Resamples the mask and brush bitmaps to the layer's size, giving per-pixel tables and a finished
 * image. The centre tables are filled first, because both the sampling loop and the range queries
 * read them. Those queries turn a design-pixel interval into indices by binary search, so before
 * prepare has run they yield empty spans.
 */
#include "BristlesAtRest.h"

#include "BristleMath.h"
#include "BristleSampler.h"

#include <algorithm>

namespace
{
// Needs ascending centres. The span's end is one past the last match: centres 1, 3, 5 with bounds
// 1 and 3 give { 0, 2 }. Searching onward from first keeps the span empty, not negative, when low
// exceeds high.
FaceSpan centresWithin (const std::vector<float>& centres, float low, float high) noexcept
{
    const auto first = std::lower_bound (centres.begin(), centres.end(), low);
    const auto last = std::upper_bound (first, centres.end(), high);
    return { (int) (first - centres.begin()), (int) (last - centres.begin()) };
}
} // namespace

void BristlesAtRest::prepare (const FacePixels& brushPixels, const FacePixels& maskPixels, FaceRect area,
                              int layerWidth, int height)
{
    using namespace bristleMath;

    width = layerWidth;
    columnX.resize ((size_t) width);
    rowY.resize ((size_t) height);

    for (int j = 0; j < width; ++j)
        columnX[(size_t) j] = area.getX() + ((float) j + 0.5f) * area.getWidth() / (float) width;

    for (int i = 0; i < height; ++i)
        rowY[(size_t) i] = area.getY() + ((float) i + 0.5f) * area.getHeight() / (float) height;

    maskAlpha.resize ((size_t) (width * height));
    freedom.resize ((size_t) (width * height));

    layer.resize (width, height);

    const auto restData = layer.pixels();
    const BristleSampler maskAt (maskPixels, area);
    const BristleSampler brushAt (brushPixels, area);

    for (int i = 0; i < height; ++i)
    {
        auto* out = restData.line (i);

        for (int j = 0; j < width; ++j)
        {
            const auto index = (size_t) (i * width + j);
            const auto m = maskAt.at (columnX[(size_t) j], rowY[(size_t) i]);
            maskAlpha[index] = m.alpha;
            // Red is premultiplied, so dividing by alpha undoes that: 50 over 200 gives 0.25.
            freedom[index] = m.alpha > 0.0f ? clamp01 (m.red / m.alpha) : 0.0f;

            if (m.alpha <= 0.0f)
            {
                out[j] = 0;
                continue;
            }

            const auto a = m.alpha / 255.0f;
            const auto b = brushAt.at (columnX[(size_t) j], rowY[(size_t) i]);
            // Coverage comes from the mask alone; the brush's own alpha is not read.
            out[j] = pixel (toChannel (255.0f * a), toChannel (b.red * a), toChannel (b.green * a),
                            toChannel (b.blue * a));
        }
    }

    valid = true;
}

FaceSpan BristlesAtRest::columnsWithin (float low, float high) const noexcept
{
    return centresWithin (columnX, low, high);
}

FaceSpan BristlesAtRest::rowsWithin (float low, float high) const noexcept
{
    return centresWithin (rowY, low, high);
}
