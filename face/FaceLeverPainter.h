#pragma once

#include "FacePixels.h"
#include "FacePoint.h"
#include "FaceRect.h"
#include "FaceSpan.h"

#include <cstdint>
#include <functional>
#include <vector>

/** Renders the lever's image turned about its pivot and clipped by an alpha mask, for an area of
    device pixels, into a scratch buffer: it samples the image bilinearly itself, so that only what
    the lever covers is written and pixels where the lever or the mask is clear cost next to
    nothing. The caller blits the written part untransformed. */
class FaceLeverPainter final
{
public:
    struct Placement
    {
        FaceRect upright;     // where the image lies, stretched, before turning (window pixels)
        FacePoint pivot;      // what it turns about (window pixels)
        float radians = 0.0f; // clockwise
    };

    /** A single-channel coverage mask, a byte a pixel, rows `stride` bytes apart. */
    struct Mask
    {
        const std::uint8_t* data = nullptr;
        int width = 0, height = 0, stride = 0;
    };

    /** A rect of whole device pixels. */
    struct Area
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    /** Takes a new premultiplied image: copied with a clear border, and its occupied blocks found. */
    void setImage (const FacePixels& image);

    /** Renders the device pixels of `area` into `scratch` (at its top left, at least area's size),
        reading the mask with its top left at `maskOrigin` device pixels. `wanted` says whether a
        strip of the area (device pixels) needs painting at all; those that do not stay clear.
        Returns the part of the scratch buffer that holds anything, empty when nothing. */
    Area render (const Placement& placement, const Mask& mask, int maskOriginX, int maskOriginY,
                 float deviceScale, Area area, const std::function<bool (Area)>& wanted,
                 const FacePixels& scratch) const;

    /** On a CPU with AVX2, rows are sampled eight columns at a time; the pixels are the same bits
        as one column at a time, which is what this turned off does everywhere. */
    bool eightColumnsAtATime = true;

    int imageWidth() const noexcept { return width; }
    int imageHeight() const noexcept { return height; }

private:
    void findOccupiedBlocks();

    /** Of `columns`, the part whose samples can fall on an occupied block, for a row that starts
        sampling at (u0, v0) and moves (stepU, stepV) a column; a column or two more, never less. */
    FaceSpan columnsOnTheLever (FaceSpan columns, float u0, float v0, float stepU, float stepV,
                                int count) const noexcept;

    // Which blocks of 8 x 8 padded pixels a sample can find anything in, and for each row of
    // blocks, the first occupied one and one past the last.
    static constexpr int blockShift = 3;
    std::vector<std::uint8_t> occupied;
    std::vector<FaceSpan> occupiedInRow;
    int blocksAcross = 0;

    FaceImage padded; // the image with a clear border a pixel wide
    int width = 0, height = 0;
};
