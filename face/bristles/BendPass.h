#pragma once

#include "BristlesAtRest.h"
#include "BrushGeometry.h"
#include "FacePixels.h"

#include <vector>

/** Renders the under layer: the bristles pushed out along rays from where the stem crosses them
    (and darkened towards it), the dark gap where the stem stands, and, while the lever moves, a
    weaker parting trailing where the bristles last saw the stem and the bristles near it dragged
    along from there. Only pixels within reach of the stem are computed; the rest are copied from
    the bristles at rest. */
class BendPass final
{
public:
    /** Writes every pixel of `under`, which has the rest state's size. */
    void render (const BristlesAtRest& rest, const FacePixels& brushPixels, const BrushGeometry& geometry,
                 float targetAngle, float shownAngle, const FacePixels& under);

    /** The design-pixel rect outside which the under layer is the bristles at rest, for a pair of
        angles: pixels whose centres lie in it are computed, the rest copied. */
    static FaceRect reach (const BrushGeometry& geometry, float targetAngle, float shownAngle);

    /** While the bristles move, compute the partings' smooth field (how far they carry each point,
        and its parted distances that darken and open) at about one point per design pixel and
        interpolate it to the pixels between; the drag and all that depends on the pixel's own mask
        are still computed at every pixel. False: everything at every pixel. At rest, and below two
        pixels per design pixel, every pixel is computed either way. */
    bool fieldOnGrid = true;

private:
    // The grid is never coarser than this many pixels, however dense the layer.
    static constexpr int maxPitch = 4;

    // The grid's columns, one grid row's field at them, and two grid rows interpolated across to
    // every column (each field after the other).
    struct GridScratch
    {
        std::vector<float> x, atNodes;
        std::vector<float> rows[2];
    };
    GridScratch grid;

    // One row's worth of where each pixel reads the bristles, and how it is lit.
    struct RowScratch
    {
        std::vector<float> x, y, lit, gap, alpha;
    };
    RowScratch row;
};
