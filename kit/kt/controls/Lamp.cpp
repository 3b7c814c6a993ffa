/*
 * Turns a state number into a picture and a spoken description. setState stores both and asks for
 * a repaint; paint then tries the lamp strip and falls back to a vector disc when the strip is
 * absent or its frame does not draw.
 */
#include "Lamp.h"

#include "kt/style/Palette.h"

namespace kt
{

namespace
{
// Frames of the lamp strip: off, the first two lit states, and one frame for every other state.
int frameForState (int state)
{
    return state >= 0 && state <= 2 ? state : 3;
}

juce::Colour colourForState (int state)
{
    switch (state)
    {
        case 0:
            return Palette::outline;
        case 1:
            return Palette::amber;
        case 2:
            return Palette::green;
        default:
            return Palette::accent;
    }
}
} // namespace

Lamp::Lamp (const juce::String& accessibleTitle)
{
    setTitle (accessibleTitle);
    setDescription (accessibleTitle + ": off");
    setInterceptsMouseClicks (false, false);
}

void Lamp::setState (int newState, const juce::String& spokenWord)
{
    const auto description =
        getTitle() + ": " + (spokenWord.isNotEmpty() ? spokenWord : juce::String ("off"));

    // Both must match: the same state with a new word still has to update the description and tell
    // the screen reader.
    if (newState == state && description == getDescription())
        return;

    state = newState;
    setDescription (description);

    // Sent after the state and description are stored, so a listener that reads them back gets the
    // new ones.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);

    repaint();
}

void Lamp::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();

    if (art != nullptr && art->lamp != nullptr)
    {
        const auto frames = art->manifest.frameCount ("lamp", 3);
        // A strip of three frames ends at frame 2, so state 5 asks for frame 3 and gets frame 2.
        const auto frame = juce::jmin (frameForState (state), frames - 1);

        if (art->lamp->drawFrame (g, b, art->displayScale (g), frame, frames))
            return;
    }

    const auto colour = colourForState (state);
    const auto s = juce::jmin (b.getWidth(), b.getHeight());
    const auto d = 0.76f * s;
    // In a 50 by 30 lamp s is 30, so the disc is 22.8 across and starts at 13.6, 3.6, which
    // centres it.
    const juce::Rectangle<float> disc (b.getX() + (b.getWidth() - s) * 0.5f + 0.12f * s,
                                       b.getY() + (b.getHeight() - s) * 0.5f + 0.12f * s, d, d);

    g.setColour (colour);
    g.fillEllipse (disc);

    if (state != 0)
    {
        // The glow lies over the disc, so a lit lamp looks brighter at its rim too.
        const auto k = 0.14f * s;
        g.setColour (colour.withAlpha (0.25f));
        g.fillEllipse (disc.expanded (k));
    }

    // Drawn last so the rim stays above the glow, and never thinner than 1 on a small lamp.
    g.setColour (Palette::background.withAlpha (0.6f));
    g.drawEllipse (disc, juce::jmax (0.06f * s, 1.0f));
}

std::unique_ptr<juce::AccessibilityHandler> Lamp::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

} // namespace kt
