/*
 * A button that shows the art's "logo" piece, with an elliptical sheen under the mouse and an
 * elliptical ring for keyboard focus. focusGained records whether a click brought the focus, and
 * showsFocus reads that when paintButton decides on the ring. Without art, or without that piece,
 * nothing is painted, not even the ring, though the badge still takes clicks and keys.
 */
#include "EditorBase.h"

#include "kt/style/Palette.h"

namespace kt
{

EditorBase::LogoBadge::LogoBadge (const juce::String& name, KitArt* artToUse)
    : Button (name)
    , art (artToUse)
{
}

bool EditorBase::LogoBadge::showsFocus() const
{
    return hasKeyboardFocus (false) && ! focusFromClick;
}

bool EditorBase::LogoBadge::keyPressed (const juce::KeyPress& key)
{
    if (isEnabled() && key == juce::KeyPress (juce::KeyPress::spaceKey))
    {
        triggerClick();
        return true;
    }

    return juce::Button::keyPressed (key);
}

void EditorBase::LogoBadge::focusGained (FocusChangeType cause)
{
    focusFromClick = cause == focusChangedByMouseClick;
    juce::Button::focusGained (cause);
}

void EditorBase::LogoBadge::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (art == nullptr)
        return;

    const auto* logo = art->piece ("logo");

    if (logo == nullptr)
        return;

    auto area = getLocalBounds().toFloat();

    // Pressed, the logo sinks in evenly: both insets follow the width.
    if (down)
    {
        // A badge 100 wide and 40 high gets insets of 4, which leaves 92 by 32 at (4, 4). Where
        // the height is under 8% of the width, jmax stops it at zero.
        const auto inset = 0.04f * area.getWidth();
        area = { area.getX() + inset, area.getY() + inset, juce::jmax (0.0f, area.getWidth() - 2.0f * inset),
                 juce::jmax (0.0f, area.getHeight() - 2.0f * inset) };
    }

    if (! area.isEmpty())
        logo->draw (g, area, art->displayScale (g), juce::RectanglePlacement::stretchToFit);

    if (highlighted && ! down)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillEllipse (area);
    }

    if (showsFocus())
    {
        g.setColour (Palette::accent);
        g.drawEllipse (area.getX() + 1.0f, area.getY() + 1.0f, juce::jmax (0.0f, area.getWidth() - 2.0f),
                       juce::jmax (0.0f, area.getHeight() - 2.0f), 1.5f);
    }
}

} // namespace kt
