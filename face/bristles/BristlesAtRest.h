#pragma once

#include "FacePixels.h"
#include "FaceRect.h"
#include "FaceSpan.h"

#include <vector>

/** What the layers need that does not depend on the angles, for one layer size and one pair of
    sources: every pixel's centre in design pixels, the mask's alpha and freedom there (its red over
    its alpha: how free the bristle is to move), and the under layer with nothing bent. Far from the
    stem the bristles are at rest, so the passes compute only the pixels near it. */
struct BristlesAtRest final
{
    /** Samples the premultiplied ARGB sources, stretched over `area`, at the centres of a
        width x height layer. */
    void prepare (const FacePixels& brushPixels, const FacePixels& maskPixels, FaceRect area, int width,
                  int height);

    /** The columns (or rows) whose pixel centres lie within [low, high]. */
    FaceSpan columnsWithin (float low, float high) const noexcept;
    FaceSpan rowsWithin (float low, float high) const noexcept;

    int width = 0;
    std::vector<float> columnX, rowY;      // pixel centres in design pixels
    std::vector<float> maskAlpha, freedom; // per pixel, row after row
    FaceImage layer;                       // the under layer with the stem's influence left out
    bool valid = false;
};
