#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

/** Draws the lever's image turned about its pivot and clipped by an alpha mask, for the part of the
    window being painted. The framework's transformed image fill and image clip cost several times
    what this does: it samples the image bilinearly itself, in device pixels, straight into a
    scratch image that it then blits untransformed. Pixels where the lever or the mask is clear cost
    next to nothing. */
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
    void findOccupiedBlocks();

    /** Of `columns`, the part whose samples can fall on an occupied block, for a row that starts
        sampling at (u0, v0) and moves (stepU, stepV) a column; a column or two more, never less. */
    juce::Range<int> columnsOnTheLever (juce::Range<int> columns, float u0, float v0, float stepU,
                                        float stepV, int width) const noexcept;

    // Which blocks of 8 x 8 padded pixels a sample can find anything in, and for each row of
    // blocks, the first occupied one and one past the last.
    static constexpr int blockShift = 3;
    std::vector<juce::uint8> occupied;
    std::vector<juce::Range<int>> occupiedInRow;
    int blocksAcross = 0;

    juce::Image source, padded; // the image last given, and a copy of it with a clear border
    juce::Image scratch;        // the turned lever over the part being painted
};
