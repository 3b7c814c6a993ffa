/*
 * Draws a short text in a small window and keeps its accessible description in step with it.
 * setText and setDimmed store the new state and ask for a repaint only when something really
 * changed, so they can be called often. paint then layers a background and the text, using the art
 * pointer its owner assigned, if there is one.
 */
#include "ValueWindow.h"

#include "kt/style/GlyphText.h"
#include "kt/style/Palette.h"

namespace kt
{

ValueWindow::ValueWindow (const juce::String& accessibleTitle)
{
    setTitle (accessibleTitle);
    // The same form setText builds for an empty text, so a first call with two empty strings
    // changes nothing.
    setDescription (accessibleTitle + ": ");
    setInterceptsMouseClicks (true, false);
}

void ValueWindow::setText (const juce::String& newText, const juce::String& spokenText)
{
    const auto description = getTitle() + ": " + (spokenText.isNotEmpty() ? spokenText : newText);

    // The description is compared too, because the spoken text or the title can change while the
    // visible text stays the same.
    if (newText == text && description == getDescription())
        return;

    text = newText;
    setDescription (description);

    // Notified only after the description is updated, so that a listener reading it back gets the
    // new words. The handler can be null.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);

    repaint();
}

void ValueWindow::setDimmed (bool shouldBeDimmed)
{
    if (dimmed == shouldBeDimmed)
        return;

    dimmed = shouldBeDimmed;
    repaint();
}

void ValueWindow::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto scale = art != nullptr ? art->displayScale (g) : 1.0f;

    const auto drewBezel = [&]
    {
        if (art == nullptr || art->bezel == nullptr || bounds.isEmpty())
            return false;

        return art->bezel->image (scale).isValid() &&
               art->bezel->draw (g, bounds, scale, juce::RectanglePlacement::stretchToFit);
    }();

    // Panel art carries its own window behind the text.
    if (! drewBezel && (art == nullptr || art->panel == nullptr))
    {
        g.setColour (Palette::background.darker (0.4f));
        g.fillRoundedRectangle (bounds, 4.0f);
        g.setColour (Palette::outline);
        // The half-pixel inset keeps the one-pixel outline inside the bounds.
        g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                                juce::jmax (bounds.getHeight() - 1.0f, 0.0f), 4.0f, 1.0f);
    }

    if (text.isEmpty())
        return;

    const KitArt noArt;
    // Leaves 6% free on each side and centres the lettering's height: a 200 x 50 window at
    // textHeight 0.62 gives x 12, y 9.5, width 176, height 31.
    const juce::Rectangle<float> textArea (bounds.getX() + 0.06f * bounds.getWidth(),
                                           bounds.getY() + (1.0f - textHeight) * bounds.getHeight() * 0.5f,
                                           juce::jmax (0.88f * bounds.getWidth(), 0.0f),
                                           juce::jmax (textHeight * bounds.getHeight(), 0.0f));
    drawGlyphText (g, art != nullptr ? *art : noArt, text, textArea, juce::Justification::centred, scale,
                   dimmed ? Palette::textDim : Palette::text);
}

std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText,
                                                         juce::AccessibilityActions{});
}

} // namespace kt
