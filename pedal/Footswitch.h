#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The on/off switch: an invisible button over the panel art that draws only its keyboard-focus
    ring, or a plain rounded ON/OFF face when there is no art. */
class Footswitch final : public juce::Button
{
public:
    Footswitch();

    /** Called on every change of the button's state (normal, over, down, toggle) and of its
        keyboard focus. */
    std::function<void()> onVisualChange;

    /** Draw a face of its own, for the plain layout without art. */
    bool drawsOwnFace = false;

    /** Space and Return switch it, as a click does. */
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override;

private:
    // Focus also arrives when a click elsewhere in the window hands it on, or when the window is
    // activated; only focus reached with the Tab key shows the ring.
    bool focusFromKeyboard = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Footswitch)
};
