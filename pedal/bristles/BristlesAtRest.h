#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What the layers need that does not depend on the angles, for one layer size and one pair of
    sources: every pixel's centre in design pixels, the mask's alpha and freedom there (its red over
    its alpha: how free the bristle is to move), and the under layer with nothing bent. Far from the
    stem the bristles are at rest, so the passes compute only the pixels near it. */
struct BristlesAtRest final
{
    /** Samples the premultiplied ARGB sources, stretched over `area`, at the centres of a
        width x height layer. */
    void prepare (const juce::Image& brushPixels, const juce::Image& maskPixels, juce::Rectangle<float> area,
                  int width, int height);

    /** The columns (or rows) whose pixel centres lie within [low, high]. */
    juce::Range<int> columnsWithin (float low, float high) const noexcept;
    juce::Range<int> rowsWithin (float low, float high) const noexcept;

    int width = 0;
    std::vector<float> columnX, rowY;      // pixel centres in design pixels
    std::vector<float> maskAlpha, freedom; // per pixel, row after row
    juce::Image layer;                     // the under layer with the stem's influence left out
    bool valid = false;
};
