#pragma once

#include "FaceLeverPainter.h"

#include <juce_graphics/juce_graphics.h>

/** Draws the lever's image turned about its pivot and clipped by an alpha mask, for the part of the
    window being painted. The framework's transformed image fill and image clip cost several times
    what this does: the face part samples the image bilinearly, in device pixels, straight into a
    scratch image that this then blits untransformed. Pixels where the lever or the mask is clear
    cost next to nothing. */
class LeverPainter final
{
public:
    struct Placement
    {
        juce::Rectangle<float> upright; // where the image lies, stretched, before turning (window pixels)
        juce::Point<float> pivot;       // what it turns about (window pixels)
        float radians = 0.0f;           // clockwise
    };

    /** `image` is premultiplied ARGB. `mask` is a single-channel image in device pixels whose top
        left corner lies at `maskOrigin` (window pixels); the lever shows only where it is opaque.
        `deviceScale` is the context's device pixels per window pixel. */
    void draw (juce::Graphics& g, const juce::Image& image, const Placement& placement,
               const juce::Image& mask, juce::Point<int> maskOrigin, float deviceScale);

    /** On a CPU with AVX2, rows are sampled eight columns at a time; the pixels are the same bits
        as one column at a time, which is what this turned off does everywhere. */
    bool eightColumnsAtATime = true;

private:
    FaceLeverPainter painter;
    juce::Image source;  // the image last given
    juce::Image scratch; // the turned lever over the part being painted
};
