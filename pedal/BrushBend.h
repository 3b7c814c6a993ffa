#pragma once

#include "BendPass.h"
#include "BristleSpring.h"
#include "BristlesAtRest.h"
#include "BrushGeometry.h"

#include <juce_graphics/juce_graphics.h>

/** The bristles in the lever's slot, rendered by the face part into the framework's images as two layers: the
   under layer (drawn before the lever) holds the bristles parted around the stem, dragged along while the
   lever moves, and the dark gap they leave; the over layer (drawn after it) holds the contact shadow on the
   stem and the bristle tips that lie over its edges. The lever's angle is the target; the bristles are bent
   for the spring's angle, which follows it.

    A plain record owned by the editor, used on the message thread only. Layers are rendered again
    only when the pair of angles, the layer size or a source image changes. */
struct BrushBend final
{
    enum class Layer
    {
        under,
        over
    };

    /** Renders both layers for (targetAngle, the spring's angle) at a display scale (device pixels
        per design pixel) unless they are already rendered for exactly that, and returns the one
        asked for; an empty image when either source is invalid or the area is empty. */
    juce::Image render (const juce::Image& brush, const juce::Image& mask, float displayScale,
                        float targetAngle, Layer layer);

    /** The design-pixel rect in which the layers for (targetAngle, shownAngle) can differ from the
        bristles at rest: whatever changes between two pairs lies in the union of theirs. */
    FaceRect influence (float targetAngle, float shownAngle) const;

    bool active = false; // the bristles are drawn and animated
    BrushGeometry geometry;
    BristleSpring spring;
    bool fieldOnGrid = true; // see BendPass::fieldOnGrid

    juce::Image brushSource, maskSource; // the images last received, only to notice a new one
    juce::Image brushPixels, maskPixels; // premultiplied ARGB copies of them
    juce::Image underLayer, overLayer;

private:
    static constexpr int maxLayerWidth = 2048;
    static constexpr int maxLayerHeight = 1024;
    static constexpr float notRendered = -1000000.0f;

    BristlesAtRest rest;
    BendPass bendPass;
    float renderedAngle = notRendered;
    float renderedShownAngle = 0.0f;
};
