#pragma once

#include "kt/art/ArtManifest.h"

#include <juce_graphics/juce_graphics.h>

/** Where everything of the pedal face is, read from the art manifest into named fields: the one
    reading of those numbers that the editor and the art generator share, so the pictures and the
    controls over them register. Rectangles are in design pixels, y down; angles are degrees
    clockwise from straight up. */
struct FaceLayout
{
    /** Reads the manifest. A missing rect stays empty and is named in `missing`. */
    static FaceLayout from (const kt::ArtManifest& manifest);

    /** The size the face is drawn at; zero when the manifest gives none. */
    int designWidth = 0, designHeight = 0;

    juce::Rectangle<float> pedal;          // where the pedal stands on the panel
    juce::Rectangle<float> lever;          // the upright lever image
    juce::Rectangle<float> leverArea;      // the lever control's bounds
    juce::Rectangle<float> leverClip;      // the mask that keeps the lever in its slot
    juce::Rectangle<float> slotFront;      // the slot's front lip
    juce::Rectangle<float> lamp;           // the lit lamp
    juce::Rectangle<float> footswitchDown; // the pressed footswitch image
    juce::Rectangle<float> footswitch;     // the footswitch control's bounds
    juce::Rectangle<float> logo;           // the maker's badge
    juce::Rectangle<float> bristles;       // the bristles and their mask

    /** The point the lever turns about, the slot's centre; its presence turns the face on. */
    juce::Point<float> leverPivot;
    bool hasLeverPivot = false;

    /** The lever's angles: standing upright in its image, and at the ends of the Rate range. */
    float leverUpright = 0.0f, leverFrom = 0.0f, leverTo = 0.0f;

    /** The stem among the bristles: half its width, its distance from the pivot to the slot's lip,
        and the bristles' scale unit. */
    float stalkHalfWidth = 0.0f, lipRadius = 0.0f, bristleSize = 0.0f;

    /** The manifest keys that were missing ("layout.lamp", "design.width and design.height"). */
    juce::StringArray missing;
};
