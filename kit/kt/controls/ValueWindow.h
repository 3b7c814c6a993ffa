#pragma once

#include "kt/art/KitArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{

/** A small readout: text in glyph lettering over the "bezel" art, or over a plain rounded box when
    the plug-in has no bezel (and no panel art of its own). A screen reader hears it as static text,
    "<title>: <spoken text>". */
class ValueWindow final : public juce::Component
{
public:
    explicit ValueWindow (const juce::String& accessibleTitle);

    /** Changes the text; a non-empty spoken text replaces it in what a screen reader hears. */
    void setText (const juce::String& newText, const juce::String& spokenText);
    const juce::String& getText() const noexcept { return text; }

    /** Draws the text in the dim colour, for a value that is not in effect. */
    void setDimmed (bool shouldBeDimmed);
    bool isDimmed() const noexcept { return dimmed; }

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The editor's art, not owned; the owner assigns it. */
    KitArt* art = nullptr;

    /** The lettering's height as a fraction of the window's height. */
    float textHeight = 0.62f;

private:
    juce::String text;
    bool dimmed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueWindow)
};

} // namespace kt
