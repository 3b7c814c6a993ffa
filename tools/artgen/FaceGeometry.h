#pragma once

#include "FaceLayout.h"

#include <juce_graphics/juce_graphics.h>

/** The face's layout, read from art.json by the face part as the editor reads it, in the
    framework's types, and the slot that follows from it. Every picture is drawn from these, so the
    pieces register with each other and with the editor's controls. The angles here are radians
    clockwise from straight up, as the lever turns. */
struct FaceGeometry
{
    /** Reads the manifest; on failure returns false and says what is wrong in error. */
    bool load (const juce::File& manifestFile, juce::String& error);

    // The layout's rects and lengths in design pixels, as FaceLayout names them.
    int designWidth = 0, designHeight = 0;
    juce::Rectangle<float> pedal, lever, leverClip, slotFront, lamp, footswitchDown, bristles;
    juce::Point<float> leverPivot;
    float stalkHalfWidth = 0, lipRadius = 0, bristleSize = 0;

    float upright = 0, swingFrom = 0, swingTo = 0;

    // The slot: an arc-shaped opening about the pivot with round ends, from the lip outwards.
    float slotInner = 0, slotOuter = 0, slotStart = 0, slotEnd = 0;
    float slotCentreRadius() const { return 0.5f * (slotInner + slotOuter); }
    float slotHalfWidth() const { return 0.5f * (slotOuter - slotInner); }

    /** Signed distance from the opening's outline, negative inside, in design pixels. */
    float slotDistance (juce::Point<float> p) const;

    /** The point at radius r from the pivot in direction angle. */
    juce::Point<float> polar (float angle, float r) const;

    /** The opening grown by grow design pixels (negative shrinks), as a path in design pixels. */
    juce::Path slotPath (float grow) const;

    /** The lamp's and the footswitch's centres. */
    juce::Point<float> lampCentre() const { return lamp.getCentre(); }
    juce::Point<float> footswitchCentre() const { return footswitchDown.getCentre(); }
};
