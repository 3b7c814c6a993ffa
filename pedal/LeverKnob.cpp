#include "LeverKnob.h"

namespace
{
// Stands in for the knob's picture: paints nothing and turns every repaint the knob or its slider
// asks for into none.
class DrawnElsewhere final : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return false; }
    bool invalidate (const juce::Rectangle<int>&) override { return false; }
    void releaseResources() override {}
};
} // namespace

LeverKnob::LeverKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      const juce::String& name)
    : kt::Knob (state, parameterID, name)
{
    slider.setWantsKeyboardFocus (true);
    // Heard before the slider's own keys, which would change the value outside any host gesture.
    slider.addKeyListener (this);
}

LeverKnob::~LeverKnob()
{
    slider.removeKeyListener (this);
}

bool LeverKnob::hitTest (int x, int y)
{
    // The framework asks the knob before its slider, so a miss here keeps the slider from the
    // click too, and the editor below gets it.
    if (shapeHitTest)
        return shapeHitTest ({ (float) (getX() + x), (float) (getY() + y) });

    return juce::Component::hitTest (x, y);
}

void LeverKnob::leaveDrawingToTheEditor()
{
    setCachedComponentImage (new DrawnElsewhere());
}

bool LeverKnob::showsFocus() const
{
    return focusFromKeyboard && slider.hasKeyboardFocus (false);
}

bool LeverKnob::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getModifiers().isAnyModifierKeyDown() || ! rateAfterKey)
        return false;

    using Key = FaceLever::Key;
    const auto code = key.getKeyCode();
    Key asked;

    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        asked = Key::stepUp;
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        asked = Key::stepDown;
    else if (code == juce::KeyPress::pageUpKey)
        asked = Key::pageUp;
    else if (code == juce::KeyPress::pageDownKey)
        asked = Key::pageDown;
    else if (code == juce::KeyPress::homeKey)
        asked = Key::lowest;
    else if (code == juce::KeyPress::endKey)
        asked = Key::highest;
    else
        return false;

    const auto value = slider.getValue();
    const auto wanted = rateAfterKey (asked, value);

    // A key held during a drag would start a gesture inside the drag's own.
    if (wanted != value && ! slider.isMouseButtonDown() && onKeyStep)
        onKeyStep (wanted);

    return true;
}

void LeverKnob::focusOfChildComponentChanged (FocusChangeType cause)
{
    focusFromKeyboard = cause == focusChangedByTabKey && slider.hasKeyboardFocus (false);

    if (onFocusChange)
        onFocusChange();
}
