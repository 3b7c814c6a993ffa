/*
 * A toggle button that reports each change of its look through onVisualChange, so that its owner
 * can redraw art lying outside the button. Focus changes and button state changes both end in that
 * callback. paintButton itself adds only the plain face, when drawsOwnFace is set, and the focus
 * ring.
 */
#include "Footswitch.h"

#include "FocusRing.h"
#include "kt/style/Palette.h"

Footswitch::Footswitch()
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

void Footswitch::focusGained (FocusChangeType cause)
{
    // Set before the callback below, so a handler that asks for the ring's state finds the new
    // one.
    focusFromKeyboard = cause == focusChangedByTabKey;
    juce::Button::focusGained (cause);

    if (onVisualChange)
        onVisualChange();
}

void Footswitch::focusLost (FocusChangeType cause)
{
    focusFromKeyboard = false;
    juce::Button::focusLost (cause);

    if (onVisualChange)
        onVisualChange();
}

bool Footswitch::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    // With a modifier held, the key goes to the base class instead.
    if (isEnabled() && ! key.getModifiers().isAnyModifierKeyDown() &&
        (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey))
    {
        // The click is posted as a message, so the toggle state has not yet changed when this
        // returns.
        triggerClick();
        return true;
    }

    return juce::Button::keyPressed (key);
}

void Footswitch::buttonStateChanged()
{
    if (onVisualChange)
        onVisualChange();
}

void Footswitch::paintButton (juce::Graphics& g, bool, bool)
{
    if (drawsOwnFace)
    {
        const auto plate = getLocalBounds().toFloat().reduced (2.0f);
        const auto on = getToggleState();
        g.setColour (on ? kt::Palette::accent : kt::Palette::outline);
        g.fillRoundedRectangle (plate, 6.0f);
        g.setColour (kt::Palette::text);
        g.drawText (on ? "ON" : "OFF", plate, juce::Justification::centred, true);
    }

    if (focusFromKeyboard && hasKeyboardFocus (false))
        focusRing::draw (g, focusRing::around (getLocalBounds().toFloat()));
}
