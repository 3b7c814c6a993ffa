#pragma once

#include "FaceLayout.h"
#include "FacePixels.h"
#include "FacePoint.h"
#include "FaceRect.h"

#include <vector>

/** The rate lever, in design pixels: the one mapping between Rate and the lever's angle (both
    ways), what a click hits, what a key asks for and the lever's drawn shape. Angles are degrees
    clockwise from upright, as the lever is drawn turned from its upright image. */
class FaceLever final
{
public:
    /** A click this close to the lever's drawn shape, in design pixels, still takes the lever; the
        art counts as drawn where its alpha is above the threshold. */
    static constexpr float grabTolerance = 4.0f;
    static constexpr unsigned alphaThreshold = 40;

    /** The keys' steps of Rate: the arrows by a tenth, Page Up and Page Down by one. */
    static constexpr double fineStep = 0.1;
    static constexpr double coarseStep = 1.0;

    /** The shape is kept as bands of this many rows of the lever's 1x art. */
    static constexpr int bandRows = 32;

    enum class Key
    {
        stepUp,
        stepDown,
        pageUp,
        pageDown,
        lowest,
        highest
    };

    /** The lever of a layout, for Rate from `rateMinimum` to `rateMaximum`. */
    FaceLever (const FaceLayout& layout, float rateMinimum, float rateMaximum) noexcept;

    /** The angle the lever shows for a Rate; a Rate outside the range shows as its end. */
    float degreesAt (float rate) const noexcept;

    /** The Rate the lever shows at an angle: degreesAt's inverse, limited to the range. */
    float rateAt (float degrees) const noexcept;

    /** The Rate a key asks for from `rate`, limited to the range. */
    double afterKey (Key key, double rate) const noexcept;

    /** Whether a design point falls on the lever's drawn shape at `degrees`, or within
        grabTolerance of it. `art` is the upright lever's premultiplied image stretched over
        layout.lever; without art, or with no lever rect, everything hits. */
    bool hits (FacePoint designPoint, float degrees, const FacePixels& art) const noexcept;

    /** The upright lever's drawn shape as the rects of bands of bandRows rows of `art` where it is
        not transparent, a pixel wider each way for the smoothing of the scaled art: turned with the
        lever, they say what a turn changes. */
    std::vector<FaceRect> silhouette (const FacePixels& art) const;

    /** The bounds of a design rect turned about the pivot by `degrees`. */
    FaceRect turned (FaceRect rect, float degrees) const noexcept;

    static float toRadians (float degrees) noexcept;

private:
    FaceRect lever;
    FacePoint pivot;
    float upright, from, to;
    float minimum, maximum;
};
