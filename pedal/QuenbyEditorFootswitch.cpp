/*
 * A toggle button that remembers whether Tab brought it the keyboard focus, and reports focus and
 * button-state changes through the optional onVisualChange callback. Painting takes the face from
 * the toggle state and the ring from the remembered focus.
 */
#include "QuenbyEditor.h"

#include "kt/style/Palette.h"

namespace
{
const juce::Colour focusRingColour = juce::Colour (0xfff2e6c8).withAlpha (0.85f);
} // namespace

QuenbyEditor::Footswitch::Footswitch()
    : juce::Button ("Footswitch")
{
    setComponentID ("footswitch");
    setTitle ("Footswitch");
    setDescription ("Turns the chorus on or off");
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The focus ring is for keyboard users; a click leaves the focus where it was.
    setMouseClickGrabsKeyboardFocus (false);
}

void QuenbyEditor::Footswitch::focusGained (FocusChangeType cause)
{
    // Focus given by code leaves this false, so no ring shows. It is set before the callback,
    // which may already read it.
    focusFromKeyboard = cause == focusChangedByTabKey;
    juce::Button::focusGained (cause);

    if (onVisualChange)
        onVisualChange();
}

void QuenbyEditor::Footswitch::focusLost (FocusChangeType cause)
{
    focusFromKeyboard = false;
    juce::Button::focusLost (cause);

    if (onVisualChange)
        onVisualChange();
}

void QuenbyEditor::Footswitch::buttonStateChanged()
{
    if (onVisualChange)
        onVisualChange();
}

void QuenbyEditor::Footswitch::paintButton (juce::Graphics& g, bool, bool)
{
    if (drawsOwnFace)
    {
        const auto face = getLocalBounds().toFloat().reduced (2.0f);
        const auto on = getToggleState();
        g.setColour (on ? kt::Palette::accent : kt::Palette::outline);
        g.fillRoundedRectangle (face, 6.0f);
        g.setColour (kt::Palette::text);
        g.drawText (on ? "ON" : "OFF", face, juce::Justification::centred, true);
    }

    // False here means that focus held by a child component does not count.
    if (focusFromKeyboard && hasKeyboardFocus (false))
    {
        g.setColour (focusRingColour);
        // The 2-pixel stroke is centred 1.5 pixels in, so it covers 0.5 to 2.5 pixels from the
        // edge and is not clipped.
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.5f), 4.0f, 2.0f);
    }
}
