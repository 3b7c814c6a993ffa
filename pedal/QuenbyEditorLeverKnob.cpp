#include "QuenbyEditor.h"

namespace
{
constexpr double fineStep = 0.1;
constexpr double coarseStep = 1.0;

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

QuenbyEditor::LeverKnob::LeverKnob (juce::AudioProcessorValueTreeState& state,
                                    const juce::String& parameterID, const juce::String& name)
    : kt::Knob (state, parameterID, name)
{
    slider.setWantsKeyboardFocus (true);
    // Heard before the slider's own keys, which would change the value outside any host gesture.
    slider.addKeyListener (this);
}

QuenbyEditor::LeverKnob::~LeverKnob()
{
    slider.removeKeyListener (this);
}

bool QuenbyEditor::LeverKnob::hitTest (int x, int y)
{
    // The framework asks the knob before its slider, so a miss here keeps the slider from the
    // click too, and the editor below gets it.
    if (shapeHitTest)
        return shapeHitTest ({ (float) (getX() + x), (float) (getY() + y) });

    return juce::Component::hitTest (x, y);
}

void QuenbyEditor::LeverKnob::leaveDrawingToTheEditor()
{
    setCachedComponentImage (new DrawnElsewhere());
}

bool QuenbyEditor::LeverKnob::showsFocus() const
{
    return focusFromKeyboard && slider.hasKeyboardFocus (false);
}

bool QuenbyEditor::LeverKnob::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto value = slider.getValue();
    auto wanted = value;
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        wanted = value + fineStep;
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        wanted = value - fineStep;
    else if (code == juce::KeyPress::pageUpKey)
        wanted = value + coarseStep;
    else if (code == juce::KeyPress::pageDownKey)
        wanted = value - coarseStep;
    else if (code == juce::KeyPress::homeKey)
        wanted = slider.getMinimum();
    else if (code == juce::KeyPress::endKey)
        wanted = slider.getMaximum();
    else
        return false;

    wanted = juce::jlimit (slider.getMinimum(), slider.getMaximum(), wanted);

    // A key held during a drag would start a gesture inside the drag's own.
    if (wanted != value && ! slider.isMouseButtonDown() && onKeyStep)
        onKeyStep (wanted);

    return true;
}

void QuenbyEditor::LeverKnob::focusOfChildComponentChanged (FocusChangeType cause)
{
    focusFromKeyboard = cause == focusChangedByTabKey && slider.hasKeyboardFocus (false);

    if (onFocusChange)
        onFocusChange();
}
