#pragma once

#include "kt/art/KitArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{

/** A combo box whose face is a frame strip of the editor's art, one frame per item. In the
    cycling mode a left click steps to the next item instead of opening the menu, and a right
    click opens the menu. Without the strip it is drawn by the look-and-feel like any combo box. */
class Selector final : public juce::ComboBox
{
public:
    /** The mode in which a left click selects the next item; any other mode is an ordinary box. */
    static constexpr int cyclesOnClick = 1;

    /** The title is both the accessible title and the description; the box's own name stays empty. */
    Selector (const juce::String& title, int mode);

    /** Draws the face from the strip of that name in art (not owned), or, when the art lacks it,
        lets the look-and-feel draw the box and its text. */
    void setArt (KitArt* newArt, const juce::String& newPieceName);

    /** True when the art's store has the piece named by getPieceName(). */
    bool hasArt() const;

    KitArt* getArt() const noexcept { return art; }
    const juce::String& getPieceName() const noexcept { return pieceName; }
    int getMode() const noexcept { return mode; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    KitArt* art = nullptr;
    juce::String pieceName{ "selector" };
    int mode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Selector)
};

} // namespace kt
