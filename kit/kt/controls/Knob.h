#pragma once

#include "ValueWindow.h"
#include "kt/art/KitArt.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kt
{

/** The kit's control for one continuous parameter: a rotary slider bound to the parameter, its name
    above it and a value window shown while the pointer is over the knob (and for the whole of a
    drag). The slider is drawn by the kit look-and-feel from the art piece the knob names; without
    that piece the knob is an ordinary rotary slider with an editable text box and no value window.

    The knob sets "ktControlParameterIndex" on itself, so a host that asks learns its parameter. */
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
          const juce::String& name);
    ~Knob() override;

    /** Gives the knob the editor's art and the name of the piece it is drawn from, switching between
        the art form and the fallback form. May be called again. */
    void setArt (KitArt* artToUse, const juce::String& pieceName);

    /** Shows or hides the name above the knob. */
    void setLabelVisible (bool shouldBeVisible);

    /** Allows or forbids the value window; allowing it shows nothing until the pointer next enters. */
    void setValueWindowEnabled (bool wanted);

    /** True when the art has the piece named by the slider's "ktKnobArt" (default "knob"). */
    bool hasKnobArt() const;

    /** Shows the slider's current value text in the value window. */
    void updateValueWindow();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void resized() override;
    void parentHierarchyChanged() override;

    juce::Slider slider;
    juce::Label label;
    ValueWindow valueWindow;

    /** The editor's art, not owned. */
    KitArt* art = nullptr;

    /** The value window is in use: the owner wants it and the knob art exists. */
    bool valueWindowActive = false;

    /** The owner allows the value window. */
    bool valueWindowWanted = true;

    /** Keeps slider and parameter in step; empty when the state has no such parameter. Declared
        after the slider, so it goes first. */
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

private:
    void showTextBox();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace kt
