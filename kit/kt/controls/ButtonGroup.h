#pragma once

#include "ArtButton.h"
#include "kt/art/KitArt.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kt
{

/** A row or column of art buttons, one per choice of a parameter, acting as radio buttons bound
    to it: a click on a button sets the parameter to that button's index as one host gesture, and
    any change of the parameter, from the host too, turns the matching button on. A parameter the
    state lacks leaves the group empty; a continuous one leaves it empty but bound. */
class ButtonGroup final : public juce::Component
{
public:
    /** The name is the group's accessible title and description, and prefixes each button's. */
    ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                 const juce::String& name);
    ~ButtonGroup() override;

    /** Gives every button the editor's art (not owned). */
    void setArt (KitArt* art);

    /** Stacks the buttons vertically even when the group is wider than tall. */
    void setVertical (bool shouldBeVertical);
    bool isVertical() const noexcept { return vertical; }

    void setHelpTextForAll (const juce::String& helpText);

    /** Turns on the button at the value rounded to the nearest index (halves to even) and every
        other one off, without calling anyone back. */
    void showValue (float value);

    /** The bound parameter, or null when the state has none of that ID. */
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    int getNumButtons() const noexcept { return buttons.size(); }
    ArtButton* getButton (int index) const noexcept { return buttons[index]; }

    void resized() override;

private:
    void buttonClicked (int index);

    juce::RangedAudioParameter* parameter = nullptr;
    bool vertical = false;
    juce::OwnedArray<ArtButton> buttons;
    std::unique_ptr<juce::ParameterAttachment> attachment; // after the buttons: it goes first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonGroup)
};

} // namespace kt
