#pragma once

#include "BristlesAtRest.h"
#include "BrushGeometry.h"

/** Renders the over layer, drawn after the lever: the stem's contact shadow where it enters the
    bristles, the bristles from just outside the stem laid over its edges, and the bristle tips
    standing in front of it, brighter ones reaching higher. Everything lies in a strip along the
    stem; the rest of the layer is transparent. */
struct OverPass final
{
    /** Writes every pixel of `over`, which has the size of `under` and of the rest state. */
    static void render (const BristlesAtRest& rest, const juce::Image& under, const juce::Image& maskPixels,
                        const BrushGeometry& geometry, float targetAngle, juce::Image& over);

    /** The design-pixel rect outside which the over layer is transparent, for the lever's angle. */
    static juce::Rectangle<float> reach (const BrushGeometry& geometry, float targetAngle);
};
