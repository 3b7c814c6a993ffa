/*
 * Converts between a Rate and the lever's turn, steps the Rate for keys, and tests points against
 * the lever's art. The layout's angles are absolute, while the degrees passed in and out are
 * relative to the upright image, so `upright` is subtracted on the way out and added on the way
 * in. Hit testing turns the point back into the upright image; the drawn shape goes the other way,
 * with silhouette's bands meant to be passed through turned.
 */
#include "FaceLever.h"

#include <algorithm>
#include <cmath>

namespace
{
// As the editor's framework limits a proportion: NaN passes through.
float limited (float low, float high, float value) noexcept
{
    return value < low ? low : (high < value ? high : value);
}
} // namespace

FaceLever::FaceLever (const FaceLayout& layout, float rateMinimum, float rateMaximum) noexcept
    : lever (layout.lever)
    , pivot (layout.leverPivot)
    , upright (layout.leverUpright)
    , from (layout.leverFrom)
    , to (layout.leverTo)
    , minimum (rateMinimum)
    , maximum (rateMaximum)
{
}

float FaceLever::toRadians (float degrees) noexcept
{
    return degrees * 3.14159265358979323846f / 180.0f;
}

float FaceLever::degreesAt (float rate) const noexcept
{
    // The range must not be empty, as its length is the divisor. With Rate 0 to 10, from -40, to
    // 40 and upright 10, Rate 5 gives 0.5 and so -10 degrees.
    const auto proportion = limited (0.0f, 1.0f, (rate - minimum) / (maximum - minimum));
    return (to - from) * proportion + from - upright;
}

float FaceLever::rateAt (float degrees) const noexcept
{
    // A swing of no width would divide by zero below.
    if (! (to != from))
        return minimum;

    const auto proportion = limited (0.0f, 1.0f, (degrees + upright - from) / (to - from));
    return minimum + proportion * (maximum - minimum);
}

double FaceLever::afterKey (Key key, double rate) const noexcept
{
    auto wanted = rate;

    switch (key)
    {
        case Key::stepUp:
            wanted = rate + fineStep;
            break;
        case Key::stepDown:
            wanted = rate - fineStep;
            break;
        case Key::pageUp:
            wanted = rate + coarseStep;
            break;
        case Key::pageDown:
            wanted = rate - coarseStep;
            break;
        case Key::lowest:
            wanted = minimum;
            break;
        case Key::highest:
            wanted = maximum;
            break;
    }

    // Limited after the step: with a maximum of 10, 9.95 plus a fine step stops at 10.
    return std::max ((double) minimum, std::min ((double) maximum, wanted));
}

bool FaceLever::hits (FacePoint designPoint, float degrees, const FacePixels& art) const noexcept
{
    // The negated comparisons also catch a NaN size, before the divisions below.
    if (! art.isValid() || ! (lever.getWidth() > 0.0f) || ! (lever.getHeight() > 0.0f))
        return true;

    // About the pivot, then turned back into the upright lever's frame.
    const auto qx = designPoint.x - pivot.x;
    const auto qy = designPoint.y - pivot.y;
    // With y down, a point 10 right of the pivot at 90 degrees comes back as 10 above it.
    const auto phi = -toRadians (degrees);
    const auto u = qx * std::cos (phi) - qy * std::sin (phi) + pivot.x;
    const auto v = qx * std::sin (phi) + qy * std::cos (phi) + pivot.y;

    const auto width = (float) art.width;
    const auto height = (float) art.height;

    // Nine probes, the point and eight around it; the diagonal ones reach about 5.7 pixels.
    for (const auto dy : { -grabTolerance, 0.0f, grabTolerance })
        for (const auto dx : { -grabTolerance, 0.0f, grabTolerance })
        {
            // Range checks in floating point first, so that no far-off point overflows an int.
            const auto column = std::floor (width * (u + dx - lever.getX()) / lever.getWidth());
            const auto row = std::floor (height * (v + dy - lever.getY()) / lever.getHeight());

            if (column >= 0.0f && column < width && row >= 0.0f && row < height &&
                (art.line ((int) row)[(int) column] >> 24) > alphaThreshold)
                return true;
        }

    return false;
}

std::vector<FaceRect> FaceLever::silhouette (const FacePixels& art) const
{
    std::vector<FaceRect> bands;

    if (! art.isValid() || lever.isEmpty())
        return bands;

    const auto toDesignX = lever.getWidth() / (float) art.width;
    const auto toDesignY = lever.getHeight() / (float) art.height;

    for (int top = 0; top < art.height; top += bandRows)
    {
        // The last band may be shorter: 70 rows give bands of 32, 32 and 6.
        const auto bottom = std::min (art.height, top + bandRows);
        // Starting crossed over, these stay so in a wholly clear band, which is then skipped.
        auto left = art.width, right = 0;

        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < art.width; ++x)
                if ((art.line (y)[x] >> 24) > 0)
                {
                    left = std::min (left, x);
                    right = std::max (right, x + 1);
                }

        // `right` is exclusive: columns 10 to 19 give left 10 and right 20, widened to start at 9
        // and span 12.
        if (left < right)
            bands.push_back (
                { lever.getX() + (float) (left - 1) * toDesignX, lever.getY() + (float) (top - 1) * toDesignY,
                  (float) (right - left + 2) * toDesignX, (float) (bottom - top + 2) * toDesignY });
    }

    return bands;
}

FaceRect FaceLever::turned (FaceRect rect, float degrees) const noexcept
{
    // The corners turned as the framework turns them: x' = cos x - sin y + (pivot - cos px + sin py).
    const auto radians = toRadians (degrees);
    const auto c = std::cos (radians), s = std::sin (radians);
    // The shift that leaves the pivot where it is after the turn.
    const auto dx = -c * pivot.x + s * pivot.y + pivot.x;
    const auto dy = -s * pivot.x - c * pivot.y + pivot.y;
    const FacePoint corners[] = { { rect.getX(), rect.getY() },
                                  { rect.getRight(), rect.getY() },
                                  { rect.getRight(), rect.getBottom() },
                                  { rect.getX(), rect.getBottom() } };
    FacePoint out[4];

    for (int i = 0; i < 4; ++i)
        out[i] = { c * corners[i].x - s * corners[i].y + dx, s * corners[i].x + c * corners[i].y + dy };

    return FaceRect::around (out, 4);
}
