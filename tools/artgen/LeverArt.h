#pragma once

#include "Canvas.h"
#include "FaceGeometry.h"
#include "Raster.h"

/** The lever: a heron's head and neck cast in brass, standing upright in its rect. Its stem is
    centred on the pivot and exactly as wide as the bristles expect, so it turns in the slot and
    the bristles part around it. */
class LeverArt
{
public:
    explicit LeverArt (const FaceGeometry& geometry);

    Canvas render (float density) const;

    /** The clip mask: opaque wherever the lever may show (the slot opening and everything beyond
        the slot's back edge), transparent over the pedal in front of and beside the slot. */
    Canvas renderClip (float density, float lipOverlap) const;

    juce::Path silhouette() const;
    juce::Path grooves() const;

    /** The x of the stem's centre line (the pivot's). */
    float stemAxis() const { return axis; }

    /** Polished brass, lit from the upper left. */
    static const Material& brass();

private:
    juce::Path neck() const;
    juce::Path head() const;
    juce::Path beak() const;
    juce::Path crest() const;
    juce::Point<float> beakTip() const;
    juce::Rectangle<float> eye() const;

    const FaceGeometry& geo;
    float axis;    // x of the pivot: the stem's centre line
    float stemTop; // where the straight stem gives way to the neck's curve
    juce::Point<float> headCentre;
};
