#pragma once

#include "ArtFonts.h"
#include "Canvas.h"
#include "FaceGeometry.h"
#include "PondScene.h"

/** The panel: the pond scene with the pedal standing on its bank, without the lever. It is drawn in
    three states, and the lit lamp and the pressed footswitch are cut from the matching renders, so
    that every piece laid over the panel matches it pixel for pixel where it does not change it. */
class PanelArt
{
public:
    struct State
    {
        bool lampLit = false;
        bool footswitchDown = false;
    };

    PanelArt (const FaceGeometry& geometry, const ArtFonts& fonts);

    /** The whole design at a density. */
    Canvas render (float density, State state) const;

    /** The part of the slot's bezel in front of the opening: it hides the foot of the lever. */
    float frontLipCoverage (juce::Point<float> p) const;

private:
    juce::Path bodyPath() const;
    juce::Path facePath() const;

    void paintBody (Canvas& layer) const;
    void paintEnamelTexture (Canvas& layer) const;
    void paintBevel (Canvas& layer) const;
    void paintSlot (Canvas& layer) const;
    void paintLamp (Canvas& layer, bool lit) const;
    void paintLettering (Canvas& layer) const;
    void paintScrews (Canvas& layer) const;
    void paintFootswitch (Canvas& layer, bool down) const;

    const FaceGeometry& geo;
    const ArtFonts& fonts;
    PondScene scene;
    float frontWall;
    float bezelWidth;
};
