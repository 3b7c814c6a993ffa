/*
 * Reads three typefaces straight from font files on disk and turns lines of text into outlines
 * that can be filled or embossed. load has to succeed before fonts are made from the faces it
 * stores, while textPath shares no state with it and works on whatever font it is handed.
 */
#include "ArtFonts.h"

namespace
{
const char* const fontFolder = "/usr/share/fonts/opentype/urw-base35";

// A file that cannot be read, is empty or does not parse ends the same way: its full path goes
// into failures and the result is null. load can therefore try all the faces and name each bad
// file in one message.
juce::Typeface::Ptr loadFace (const juce::String& fileName, juce::StringArray& failures)
{
    const auto file = juce::File (fontFolder).getChildFile (fileName);
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.isEmpty())
    {
        failures.add (file.getFullPathName());
        return nullptr;
    }

    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (face == nullptr)
        failures.add (file.getFullPathName());

    return face;
}
} // namespace

bool ArtFonts::load (juce::String& error)
{
    juce::StringArray failures;
    scriptFace = loadFace ("Z003-MediumItalic.otf", failures);
    displayFace = loadFace ("URWGothic-Demi.otf", failures);
    bookFace = loadFace ("URWGothic-Book.otf", failures);

    if (! failures.isEmpty())
    {
        error = "cannot load the lettering's typefaces (apt-get install fonts-urw-base35): " +
                failures.joinIntoString (", ");
        return false;
    }

    return true;
}

juce::Path ArtFonts::textPath (const juce::Font& font, const juce::String& text, juce::Point<float> centre,
                               float tracking)
{
    juce::GlyphArrangement glyphs;

    if (tracking == 0.0f)
    {
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    }
    else
    {
        auto x = 0.0f;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto letter = juce::String::charToString (p.getAndAdvance());
            // Letters are laid one by one so that space can be put between them: tracking 0.1 at
            // height 20 adds 2 to each advance.
            glyphs.addLineOfText (font, letter, x, 0.0f);
            x += font.getStringWidthFloat (letter) + tracking * font.getHeight();
        }
    }

    juce::Path path;
    glyphs.createPath (path);
    const auto bounds = path.getBounds();
    // Centres the drawn outline itself, not its baseline or advance widths, so the space added
    // after the last letter does not push the text off centre.
    path.applyTransform (
        juce::AffineTransform::translation (centre.x - bounds.getCentreX(), centre.y - bounds.getCentreY()));
    return path;
}
