#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces the face's lettering is cut from, loaded from their files so that the pictures do
    not depend on which fonts the system happens to prefer (Debian package fonts-urw-base35). */
struct ArtFonts
{
    bool load (juce::String& error);

    juce::Font script (float height) const { return juce::Font (scriptFace).withHeight (height); }
    juce::Font display (float height) const { return juce::Font (displayFace).withHeight (height); }
    juce::Font book (float height) const { return juce::Font (bookFace).withHeight (height); }

    /** One line of text as an outline centred on centre, with extra space between letters (in
        fractions of the height). */
    static juce::Path textPath (const juce::Font& font, const juce::String& text, juce::Point<float> centre,
                                float tracking = 0.0f);

    juce::Typeface::Ptr scriptFace, displayFace, bookFace;
};
