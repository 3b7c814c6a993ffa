#pragma once

#include "Canvas.h"
#include "FaceGeometry.h"

/** The bristles that fill the slot, and their mask. The bristle picture covers the whole bristle
    area (past the slot's edge, so that bristles pushed aside still find bristles to show); the
    mask's alpha is the slot's opening and its red channel, relative to alpha, how free each pixel
    is to move: free in the middle of the slot, held where the bristles meet its edges. */
class BristleArt
{
public:
    explicit BristleArt (const FaceGeometry& geometry);

    Canvas renderBristles (float density) const;
    Canvas renderMask (float density) const;

    /** Freedom to move at a point inside the opening, 0 to 1. */
    float freedom (juce::Point<float> p) const;

private:
    const FaceGeometry& geo;
};
