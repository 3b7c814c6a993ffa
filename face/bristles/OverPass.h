#pragma once

#include "BristlesAtRest.h"
#include "BrushGeometry.h"
#include "FacePixels.h"

/** Renders the over layer, drawn after the lever: the stem's contact shadow where it enters the
    bristles, the bristles from just outside the stem laid over its edges, and the bristle tips
    standing in front of it, brighter ones reaching higher. Everything lies in a strip along the
    stem; the rest of the layer is transparent. */
struct OverPass final
{
    /** Writes every pixel of `over`, which has the size of `under` and of the rest state. */
    static void render (const BristlesAtRest& rest, const FacePixels& under, const FacePixels& maskPixels,
                        const BrushGeometry& geometry, float targetAngle, const FacePixels& over);

    /** The design-pixel rect outside which the over layer is transparent, for the lever's angle. */
    static FaceRect reach (const BrushGeometry& geometry, float targetAngle);
};
