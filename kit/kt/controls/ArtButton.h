#pragma once

#include "kt/art/KitArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{

/** A text button drawn from the kit's "button" frame strip (off, on or held, and hover when the
    strip has a third frame). Its word is a frame of the "words" strip when one is chosen, else its
    text in glyph lettering. Without the button strip the look-and-feel draws it. */
class ArtButton final : public juce::TextButton
{
public:
    /** The name is also the button's text, accessible title and description. */
    explicit ArtButton (const juce::String& name);

    /** Prints frame index of the "words" strip, which holds count frames; a negative index or a
        count of 0 prints the text instead. */
    void setWord (int index, int count);

    int getWordIndex() const noexcept { return wordIndex; }
    int getWordCount() const noexcept { return wordCount; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    /** The editor's art, not owned; null lets the look-and-feel draw the button. */
    KitArt* art = nullptr;

private:
    int wordIndex = -1;
    int wordCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtButton)
};

} // namespace kt
