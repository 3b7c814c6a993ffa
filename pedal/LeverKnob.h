#pragma once

#include "FaceLever.h"

#include "kt/controls/Knob.h"

#include <functional>

/** The rate lever's control: a kit knob that takes clicks only where shapeHitTest says. Its slider
    takes the keyboard focus: the arrow keys, Page Up and Page Down, Home and End ask for the Rate
    the face's lever gives for them. */
class LeverKnob final : public kt::Knob, private juce::KeyListener
{
public:
    LeverKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
               const juce::String& name);
    ~LeverKnob() override;

    bool hitTest (int x, int y) override;

    /** The slider has the keyboard focus and the Tab key brought it there: the ring shows. */
    bool showsFocus() const;

    /** The editor draws the lever: from now on the knob paints nothing, and the repaints it asks
        for itself (its whole box on every value and mouse change) go nowhere. */
    void leaveDrawingToTheEditor();

    /** Given a point in the parent's coordinates, whether it hits; empty means the whole box. */
    std::function<bool (juce::Point<float>)> shapeHitTest;

    /** The Rate a key asks for, from the current one; empty means the keys do nothing. */
    std::function<double (FaceLever::Key, double)> rateAfterKey;

    /** Called with the value a key asks for. */
    std::function<void (double)> onKeyStep;

    /** Called when the slider gains or loses the keyboard focus. */
    std::function<void()> onFocusChange;

private:
    using kt::Knob::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;

    bool focusFromKeyboard = false;
};
