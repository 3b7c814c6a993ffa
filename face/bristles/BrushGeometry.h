#pragma once

#include "FacePoint.h"
#include "FaceRect.h"

#include <cmath>

/** Where the bristles lie and how the lever's stem meets them, in design pixels with y down. Angles
    are radians clockwise from straight up: along (θ) = (sin θ, -cos θ) points from the pivot up the
    lever, across (θ) = (cos θ, sin θ) across it to the right. */
struct BrushGeometry final
{
    FacePoint pivot;             // the point the lever turns about
    float lipRadius = 0.0f;      // pivot to the slot's lip
    float stalkHalfWidth = 0.0f; // half the stem's width (hw)
    float size = 0.0f;           // the bristles' scale unit (s)
    FaceRect area;               // where both layers go; the bristle and mask images cover it

    // How the stem meets the bristles, in s beyond the lip or as shares.
    float tipDepth = 3.7f;   // the over layer's reference point
    float pushDepth = 4.0f;  // where the bristles part
    float pushShare = 0.41f; // parting strength as a share of hw
    float spread = 4.8f;     // fall-off width of the parting and the drag
    float fringe = 1.5f;     // the over layer starts this far below its reference point

    /** The stem's width, the lip, the scale unit and the area are all above 0. */
    bool isUsable() const noexcept
    {
        return stalkHalfWidth > 0.0f && lipRadius > 0.0f && size > 0.0f && area.getWidth() > 0.0f &&
               area.getHeight() > 0.0f;
    }

    /** The point on the stem `depth`·s beyond the lip, with the lever at `angle`. */
    FacePoint onStem (float angle, float depth) const noexcept
    {
        return pivot + along (angle) * (lipRadius + depth * size);
    }

    static FacePoint along (float angle) noexcept { return { std::sin (angle), -std::cos (angle) }; }
    static FacePoint across (float angle) noexcept { return { std::cos (angle), std::sin (angle) }; }
};
