#pragma once

#include "BrushBend.h"

/** The two bristle layers computed pixel by pixel, in double precision, straight from the
    algorithm's description: every pixel runs every step, with no shortcut for bristles at rest and
    no bounding box around the stem. It shares no code with BrushBend and reads only its geometry
    fields and premultiplied source copies. */
namespace brushReference
{
struct Rgba
{
    double red = 0, green = 0, blue = 0, alpha = 0;
};

/** Bilinear read of an ARGB bitmap stretched over area, at a design point. */
Rgba sample (const juce::Image& bitmap, FaceRect area, double x, double y);

/** The under layer for the brush's sources and geometry, width x height pixels. */
juce::Image underLayer (const BrushBend& brush, int width, int height, double targetAngle, double shownAngle);

/** The over layer, computed from the given under layer and the brush's mask. */
juce::Image overLayer (const BrushBend& brush, const juce::Image& under, double targetAngle);
} // namespace brushReference
