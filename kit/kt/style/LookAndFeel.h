#pragma once

#include "kt/art/KitArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{

/** The kit's look-and-feel: the kit palette on the framework's colours, rotary sliders, buttons and
    toggles drawn from frame strips in the editor's art when the plug-in has them (and as plain
    vector shapes when it has not), popup menus kept inside the plug-in window, and the kit font on
    slider text boxes.

    Sliders may carry two properties: "ktKnobArt" names the piece that draws them (default "knob"),
    "ktKnobMargin" insets the drawing on every side (default 6 pixels). */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                           bool down) override;

    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                             juce::Label& label) override;

    juce::Font getLabelFont (juce::Label& label) override;

    /** The editor's art, not owned. Null draws everything with the vector fallbacks. */
    KitArt* art = nullptr;

private:
    /** Draws the slider from its art piece; returns false when nothing could be drawn. */
    bool drawRotaryFromArt (juce::Graphics& g, juce::Rectangle<float> inset, float sliderPos, float angle,
                            juce::Slider& slider);
    void drawVectorKnob (juce::Graphics& g, juce::Rectangle<float> inset, float sliderPos,
                         float rotaryStartAngle, float rotaryEndAngle, float angle, bool enabled);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

} // namespace kt
