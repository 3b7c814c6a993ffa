#pragma once

#include <juce_graphics/juce_graphics.h>

/** An image that covers a rectangle of the design at some density, with the transform from design
    pixels to its pixels. An @1x image has as many pixels as the rectangle has whole design pixels;
    higher densities are drawn at their own resolution, never scaled up. */
struct Canvas
{
    Canvas (juce::Rectangle<float> designArea, float density,
            juce::Image::PixelFormat format = juce::Image::ARGB);

    /** A graphics context that draws in design pixels. */
    std::unique_ptr<juce::Graphics> graphics();

    /** The design point at the centre of pixel (x, y). */
    juce::Point<float> designPoint (int x, int y) const;

    /** Design pixels to pixels of this canvas. */
    float pixelsPerDesign() const { return scaleX; }

    juce::Rectangle<float> area;
    float density;
    juce::Image image;
    float scaleX, scaleY;
    juce::AffineTransform toPixels;
};
