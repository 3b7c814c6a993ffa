#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The bristles in the lever's slot, rendered in software as two layers: the under layer (drawn
    before the lever) holds the bristles parted around the stem, dragged along while the lever moves,
    and the dark gap they leave; the over layer (drawn after it) holds the contact shadow on the stem
    and the bristle tips that lie over its edges.

    Geometry is in design pixels, y down. Angles are radians clockwise from straight up: n(θ) =
    (sin θ, -cos θ) points up the lever, t(θ) = (cos θ, sin θ) across it to the right. The lever's
    angle is θt; the bristles are bent for `shownAngle`, which a spring moves towards θt.

    A plain record owned by the editor, used on the message thread only. */
struct BrushBend
{
    enum class Layer
    {
        under,
        over
    };

    /** One bilinear sample: premultiplied channels on the 0..255 scale. */
    struct Sample
    {
        float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    };

    bool active = false;
    juce::Point<float> pivot;
    float lipRadius = 0.0f;      // pivot to the slot's lip
    float stalkHalfWidth = 0.0f; // half the stem's width (hw)
    float size = 0.0f;           // the bristles' scale unit (s)
    float tipDepth = 3.7f;       // the over layer's reference point: lipRadius + tipDepth·s up the lever
    float pushDepth = 4.0f;      // where the bristles part: lipRadius + pushDepth·s up the lever
    float pushShare = 0.41f;     // parting strength as a share of hw
    float spread = 4.8f;         // fall-off width of parting and drag, in s
    float fringe = 1.5f;         // the over layer starts fringe·s below its reference point
    juce::Rectangle<float> area; // where both layers go; the bristle and mask images cover it
    float shownAngle = 0.0f;
    float shownVelocity = 0.0f;
    double lastTime = 0.0;
    juce::Image brushSource, maskSource; // the images last received, only to notice a new one
    juce::Image brushPixels, maskPixels; // premultiplied ARGB copies of them
    juce::Image underLayer, overLayer;
    float renderedAngle = notRendered;
    float renderedShownAngle = 0.0f;

    static constexpr float notRendered = -1000000.0f;
    static constexpr int maxLayerWidth = 2048;
    static constexpr int maxLayerHeight = 1024;
    static constexpr juce::uint32 shadowColour = 0xbf0b0806; // the gap left around the stem
    static constexpr float contactRed = 11.0f, contactGreen = 8.0f, contactBlue = 6.0f;

    /** Renders both layers for (targetAngle, shownAngle) at a display scale (device pixels per
        design pixel) unless they are already rendered for exactly that, and returns the one asked
        for; an empty image when either source is invalid or the area is empty. */
    juce::Image render (const juce::Image& brush, const juce::Image& mask, float displayScale,
                        float targetAngle, Layer layer);

    /** Fills underLayer from the bristle and mask images. */
    void bendPass (float targetAngle);

    /** Fills overLayer from underLayer and the mask. */
    void overPass (float targetAngle);

    /** Moves shownAngle and shownVelocity on by dt seconds of a damped 3 Hz spring pulling towards
        targetAngle, in steps of 1/240 second. */
    void advanceSpring (float targetAngle, double dt) noexcept;

    /** Whether the bristles at the lip are within 1 % of s of their rest and slower than 2 % of s per
        second; if so, puts the spring at rest on targetAngle. */
    bool settleIfAtRest (float targetAngle) noexcept;

    /** The bitmap, stretched over area, read at a design point with bilinear filtering; edge pixels
        repeat outside it. The bitmap must be ARGB. */
    static Sample sampleBilinear (const juce::Image::BitmapData& bitmap, juce::Rectangle<float> area,
                                  juce::Point<float> point);

private:
    // What does not depend on the angles, kept for the current layer size and sources: the mask at
    // every pixel centre and the under layer with nothing bent. Far from the stem the bristles are
    // at rest, so a render only computes pixels near it and copies the rest.
    void prepareRestState();

    bool restStateValid = false;
    std::vector<float> columnX, rowY;      // pixel centres in design pixels
    std::vector<float> maskAlpha, freedom; // the mask's alpha and red / alpha at every pixel centre
    juce::Image restLayer;                 // the under layer with the stem's influence left out

    // One row's worth of where each pixel reads the bristles, and how it is lit.
    struct RowScratch
    {
        std::vector<float> x, y, lit, gap, alpha;
    };
    RowScratch row;
};
