#pragma once

#include "kt/art/KitArt.h"

#include <juce_graphics/juce_graphics.h>

namespace kt
{

/** Draws text from the hand-drawn glyph strip (the piece "glyphs", one cell per character of the
    manifest's glyph order), each character at the area's full height. Without usable strip art it
    draws the text in the kit's plain font at the area's height in fallbackColour instead, so every
    caller works either way. Returns the width covered: the glyph run's width, or the area's width
    on the font path. */
float drawGlyphText (juce::Graphics& g, const KitArt& art, const juce::String& text,
                     juce::Rectangle<float> area, int justification, float displayScale,
                     juce::Colour fallbackColour);

} // namespace kt
