#pragma once

#include "FacePoint.h"

/** A rectangle in design pixels, y down: plain floats, with the few operations the face needs. The
    operations treat empty rects and NaN as the editor's framework does, so that a face computed
    here and one computed there agree to the bit. */
struct FaceRect final
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr float getX() const noexcept { return x; }
    constexpr float getY() const noexcept { return y; }
    constexpr float getWidth() const noexcept { return width; }
    constexpr float getHeight() const noexcept { return height; }
    constexpr float getRight() const noexcept { return x + width; }
    constexpr float getBottom() const noexcept { return y + height; }
    constexpr FacePoint getPosition() const noexcept { return { x, y }; }
    constexpr FacePoint getCentre() const noexcept { return { x + width * 0.5f, y + height * 0.5f }; }

    /** No area: a width or a height of zero or less. */
    constexpr bool isEmpty() const noexcept { return width <= 0.0f || height <= 0.0f; }

    /** The smallest rect holding both; an empty one adds nothing. */
    FaceRect getUnion (FaceRect other) const noexcept
    {
        if (other.isEmpty())
            return *this;

        if (isEmpty())
            return other;

        const auto left = lesser (x, other.x), top = lesser (y, other.y);
        return { left, top, greater (getRight(), other.getRight()) - left,
                 greater (getBottom(), other.getBottom()) - top };
    }

    /** What both cover, or an empty rect at the origin when they do not meet. */
    FaceRect getIntersection (FaceRect other) const noexcept
    {
        const auto left = greater (x, other.x), top = greater (y, other.y);
        const auto w = lesser (getRight(), other.getRight()) - left;

        if (w >= 0.0f)
        {
            const auto h = lesser (getBottom(), other.getBottom()) - top;

            if (h >= 0.0f)
                return { left, top, w, h };
        }

        return {};
    }

    /** Grown by `delta` on every side; never narrower than nothing. */
    FaceRect expanded (float delta) const noexcept
    {
        return { x - delta, y - delta, greater (0.0f, width + delta * 2.0f),
                 greater (0.0f, height + delta * 2.0f) };
    }

    /** Whether `other` lies wholly inside, edges included. */
    constexpr bool contains (FaceRect other) const noexcept
    {
        return x <= other.x && y <= other.y && x + width >= other.x + other.width &&
               y + height >= other.y + other.height;
    }

    /** The smallest rect holding the points; empty for none. */
    static FaceRect around (const FacePoint* points, int count) noexcept
    {
        if (count <= 0)
            return {};

        auto minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;

        for (int i = 1; i < count; ++i)
        {
            minX = lesser (minX, points[i].x);
            maxX = greater (maxX, points[i].x);
            minY = lesser (minY, points[i].y);
            maxY = greater (maxY, points[i].y);
        }

        return { minX, minY, maxX - minX, maxY - minY };
    }

    constexpr bool operator== (FaceRect other) const noexcept
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    constexpr bool operator!= (FaceRect other) const noexcept { return ! operator== (other); }

private:
    // With NaN these pick as the framework's own do: the first unless the comparison holds.
    static constexpr float lesser (float a, float b) noexcept { return b < a ? b : a; }
    static constexpr float greater (float a, float b) noexcept { return a < b ? b : a; }
};
