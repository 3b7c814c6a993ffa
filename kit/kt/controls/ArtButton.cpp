/*
 * Paints a button in layers: a face frame from the art strip, then a word frame or glyph text over
 * it. Without face art the base class paints everything instead.
 */
#include "ArtButton.h"

#include "kt/style/GlyphText.h"
#include "kt/style/Palette.h"

namespace kt
{

ArtButton::ArtButton (const juce::String& name)
    : juce::TextButton (name)
{
    setTitle (name);
    setDescription (name);
}

void ArtButton::setWord (int index, int count)
{
    wordIndex = index;
    wordCount = count;
    repaint();
}

void ArtButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown)
{
    if (art == nullptr || art->button == nullptr)
    {
        juce::TextButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const auto b = getLocalBounds().toFloat();
    const auto scale = art->displayScale (g);
    const auto frames = art->manifest.frameCount ("button", 2);
    // Held and on share frame 1, so a hover frame can only replace the idle frame 0.
    auto frame = shouldDrawButtonAsDown || getToggleState() ? 1 : 0;

    if (frames > 2 && shouldDrawButtonAsHighlighted && frame == 0)
        frame = 2; // the hover frame

    // The caption follows whether or not the face drew, so a broken strip still shows the word.
    art->button->drawFrame (g, b, scale, juce::jmin (frame, frames - 1), frames);

    // The defaults of -1 and 0 fail this test, so a button without a chosen word falls through to
    // its text, as does one whose art lacks the "words" piece.
    if (wordIndex >= 0 && wordCount > 0)
    {
        if (auto* words = art->piece ("words"))
        {
            words->drawFrame (g, b, scale, wordIndex, wordCount);
            return;
        }
    }

    // A 100 by 40 button gets a text box 80 by 16, starting at 10, 12.
    const juce::Rectangle<float> textArea (b.getX() + 0.1f * b.getWidth(), b.getY() + 0.3f * b.getHeight(),
                                           juce::jmax (0.8f * b.getWidth(), 0.0f),
                                           juce::jmax (0.4f * b.getHeight(), 0.0f));
    drawGlyphText (g, *art, getButtonText(), textArea, juce::Justification::centred, scale,
                   getToggleState() ? Palette::background : Palette::text);
}

} // namespace kt
