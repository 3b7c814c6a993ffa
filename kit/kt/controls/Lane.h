#pragma once

#include "kt/art/KitArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kt
{

/** A horizontal bar meter for a value from 0 to 1, filling from the left or, when centred, from
    the middle towards the value, with up to four ticks marking places across it. Drawn over the
    "bezel" art when the plug-in has it, else over a plain dark box. */
class Lane final : public juce::Component
{
public:
    /** A tick across the lane. The label travels with the marker for its owner; it is not drawn. */
    struct Marker
    {
        float position = 0.0f;
        juce::Colour colour;
        juce::String label;
        bool visible = false;
    };

    static constexpr int maxMarkers = 4;

    explicit Lane (const juce::String& accessibleTitle);

    /** Shows a value, clamped to 0..1. A change below 0.002 without spoken text is not worth a
        repaint; spoken text, when given, becomes the accessible description. */
    void setPosition (float value, const juce::String& spokenText);

    float getPosition() const noexcept { return position; }

    /** Shows marker index (0 to 3) at a place from 0 to 1; any other index is ignored. */
    void setMarker (int index, float markerPosition, juce::Colour colour, const juce::String& label);

    /** Hides every marker. */
    void clearMarkers();

    const std::array<Marker, maxMarkers>& getMarkers() const noexcept { return markers; }

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The editor's art, not owned; null draws the plain box. */
    KitArt* art = nullptr;

    /** When true the bar grows from the middle of the lane towards the position. */
    bool centred = false;

    juce::Colour fillColour;

private:
    float position = 0.0f;
    std::array<Marker, maxMarkers> markers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lane)
};

} // namespace kt
