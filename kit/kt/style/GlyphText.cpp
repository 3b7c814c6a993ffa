/*
 * Draws a string as equally wide cells cut from one strip image, and hands it to the plain font
 * when the strip proves unusable. The checks all come before the first cell, so a string is not
 * left half glyphs, half font.
 */
#include "GlyphText.h"

#include "Fonts.h"

namespace kt
{

namespace
{
// Used when no manifest names the strip's characters: the digits and the signs of a readout.
const char* const defaultGlyphOrder = "0123456789.-+ ";

int glyphIndex (const juce::String& order, juce::juce_wchar c)
{
    // An exact match wins; otherwise the capital is tried, so a strip of capitals also serves
    // lower-case text. -1 means neither exists.
    const auto index = order.indexOfChar (c);
    return index >= 0 ? index : order.indexOfChar (juce::CharacterFunctions::toUpperCase (c));
}

float drawInFont (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, int justification,
                  juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (plainFont (area.getHeight()));
    g.drawText (text, area, juce::Justification (justification), false);
    return area.getWidth();
}
} // namespace

float drawGlyphText (juce::Graphics& g, const KitArt& art, const juce::String& text,
                     juce::Rectangle<float> area, int justification, float displayScale,
                     juce::Colour fallbackColour)
{
    const auto* strip = art.glyphs;

    if (strip == nullptr || strip->getHighestScale() == 0 || text.isEmpty())
        return drawInFont (g, text, area, justification, fallbackColour);

    const auto img = strip->image (displayScale);
    const auto order = art.manifest.glyphOrder (defaultGlyphOrder);

    if (! img.isValid() || order.isEmpty())
        return drawInFont (g, text, area, justification, fallbackColour);

    // Whole pixels: 140 columns for 14 characters give cells of 10; with 143, the last 3 columns
    // go unused.
    const auto cellWidth = img.getWidth() / order.length();
    const auto cellHeight = img.getHeight();

    if (cellWidth < 1 || cellHeight < 1)
        return drawInFont (g, text, area, justification, fallbackColour);

    // Keeps the cell's proportions: a 10 by 20 cell in an area 30 high advances 15, so four
    // characters cover 60, whatever the area's width.
    const auto advance = area.getHeight() / (float) cellHeight * (float) cellWidth;
    const auto total = (float) text.length() * advance;
    auto x = area.getX();

    // Centring wins over right; with neither flag the run starts at the left edge.
    if ((justification & juce::Justification::horizontallyCentred) != 0)
        x += (area.getWidth() - total) * 0.5f;
    else if ((justification & juce::Justification::right) != 0)
        x += area.getWidth() - total;

    // Restores the caller's resampling quality on return.
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto index = glyphIndex (order, p.getAndAdvance());

        // A character the strip lacks still takes its cell's width, as a blank.
        if (index >= 0)
        {
            const auto cell = img.getClippedImage ({ index * cellWidth, 0, cellWidth, cellHeight });
            g.drawImage (cell, { x, area.getY(), advance, area.getHeight() },
                         juce::RectanglePlacement::stretchToFit, false);
        }

        x += advance;
    }

    return total;
}

} // namespace kt
