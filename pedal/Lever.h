#pragma once

#include "FaceLever.h"
#include "LeverPainter.h"

#include "kt/art/KitArt.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The rate lever as the editor draws it: the face's lever (angle, hit test, shape) on the kit's
    art, painted turned and kept inside its slot and out of the bristles' disc by a mask in device
    pixels. Positions come in window pixels through the editor's design frame. */
class Lever final
{
public:
    /** Where the design lies in the window: window = design * scale + origin. */
    struct Frame
    {
        juce::Point<float> origin;
        float scale = 1.0f;

        juce::Rectangle<float> toWindow (juce::Rectangle<float> design) const noexcept;
        juce::Point<float> toWindow (FacePoint design) const noexcept;
    };

    Lever (const FaceLayout& layout, float rateMinimum, float rateMaximum);

    /** The face's lever: the one mapping between Rate and angle. */
    const FaceLever& face() const noexcept { return lever; }

    /** Reads the lever's shape from the art; again whenever the art changes. */
    void findSilhouette (const kt::KitArt& art);

    /** Whether a window point falls on the drawn lever at `degrees`, or near enough to take it. */
    bool hits (const kt::KitArt& art, const Frame& frame, juce::Point<float> window, float degrees) const;

    /** The design rects a turn from one angle to another repaints: band by band where the lever was
        and is, or the whole lever rect when `whole` (its focus ring showing, say). */
    std::vector<juce::Rectangle<float>> turnArea (float fromDegrees, float toDegrees, bool whole) const;

    /** The bounds of a design rect turned with the lever. */
    juce::Rectangle<float> turned (juce::Rectangle<float> design, float degrees) const;

    /** Paints the lever at `degrees` in a window of `windowBounds`. Among the bristles their layers
        stand in for the stem: the lever stays out of the disc of `stemRadius` window pixels round
        the pivot, none when 0. */
    void draw (juce::Graphics& g, const kt::KitArt& art, const Frame& frame, float displayScale,
               float degrees, float stemRadius, juce::Rectangle<float> windowBounds);

    /** The focus ring's path: the upright lever's rect down to the slot's lip, turned with it. */
    juce::Path outline (const Frame& frame, float degrees) const;

private:
    const juce::Image& maskFor (const kt::KitArt& art, const Frame& frame, float displayScale,
                                float deviceScale, float stemRadius);
    juce::Path outsideTheStem (const Frame& frame, juce::Rectangle<float> within, float stemRadius) const;

    const FaceLayout& layout;
    FaceLever lever;
    LeverPainter painter;

    // Where the lever may be drawn (inside the slot, outside the bristles' disc) as alpha, in device
    // pixels of the window rect at maskOrigin; made again for a new size or display scale.
    juce::Image mask;
    juce::Point<int> maskOrigin;
    float maskScale = 0.0f;

    // The upright lever's drawn shape in design pixels, as bands of its rows.
    std::vector<FaceRect> silhouette;
};
