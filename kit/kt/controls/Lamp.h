#pragma once

#include "kt/art/KitArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{

/** A small status light: off (state 0) or one of three lit states (1, 2, anything else). Drawn
    from the "lamp" frame strip of the editor's art, or without it as a coloured disc that glows
    while lit. Display only: clicks fall through to whatever lies beneath. */
class Lamp final : public juce::Component
{
public:
    /** The title is what a screen reader names the lamp; the description adds the state's word. */
    explicit Lamp (const juce::String& accessibleTitle);

    /** Shows a state. The word is what a screen reader says for it; an empty word reads "off". */
    void setState (int newState, const juce::String& spokenWord);

    int getState() const noexcept { return state; }

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The editor's art, not owned; null draws the vector lamp. */
    KitArt* art = nullptr;

private:
    int state = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};

} // namespace kt
