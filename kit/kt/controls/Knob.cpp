#include "Knob.h"

#include "kt/style/Fonts.h"

namespace kt
{

namespace
{
constexpr int textBoxWidth = 72;
constexpr int textBoxHeight = 18;
constexpr int labelHeight = 18;
} // namespace

Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
            const juce::String& name)
    : valueWindow ("Value")
{
    // Through the attachment the slider takes the parameter's range and value text, a double-click
    // returns the default and drags become host gestures.
    auto* parameter = state.getParameter (parameterID);

    if (parameter != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            state, parameterID, slider);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    showTextBox();
    slider.setTitle (name);
    slider.setDescription (name);
    addAndMakeVisible (slider);

    if (parameter != nullptr && parameter->getParameterIndex() >= 0)
        getProperties().set ("ktControlParameterIndex", parameter->getParameterIndex());

    label.setText (name, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (plainFont (14.0f));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    valueWindow.setTitle (name);
    valueWindow.setText (valueWindow.getText(), {}); // its description follows the new title
    valueWindow.setInterceptsMouseClicks (false, false);
    valueWindow.setVisible (false);
    addChildComponent (valueWindow);

    // The knob hears the slider's enter and exit, so the window follows the pointer over it.
    slider.addMouseListener (this, true);
    slider.onValueChange = [this] { updateValueWindow(); };
}

Knob::~Knob()
{
    slider.removeMouseListener (this);
}

void Knob::showTextBox()
{
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
}

bool Knob::hasKnobArt() const
{
    if (art == nullptr)
        return false;

    return art->piece (slider.getProperties().getWithDefault ("ktKnobArt", "knob").toString()) != nullptr;
}

void Knob::setArt (KitArt* artToUse, const juce::String& pieceName)
{
    art = artToUse;
    slider.getProperties().set ("ktKnobArt", pieceName);
    valueWindow.art = artToUse;
    valueWindow.repaint();

    if (hasKnobArt())
    {
        // Panel art letters the knob's name itself.
        label.setVisible (art->panel == nullptr);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        valueWindowActive = valueWindowWanted;

        // The art says how far the knob turns. The slider wants angles that are not negative.
        auto current = slider.getRotaryParameters();
        const auto fallback = std::make_pair (
            current.startAngleRadians, juce::jmax (current.startAngleRadians, current.endAngleRadians));
        auto [start, end] = art->manifest.knobRange (fallback);

        while (start < 0.0f)
        {
            start += juce::MathConstants<float>::twoPi;
            end += juce::MathConstants<float>::twoPi;
        }

        if (end > start)
            slider.setRotaryParameters (start, end, true);
    }
    else
    {
        label.setVisible (true);
        showTextBox();
        valueWindowActive = false;
        valueWindow.setVisible (false);
    }

    resized();
    repaint();
}

void Knob::setLabelVisible (bool shouldBeVisible)
{
    label.setVisible (shouldBeVisible);
    resized();
}

void Knob::setValueWindowEnabled (bool wanted)
{
    valueWindowWanted = wanted;

    if (wanted && hasKnobArt())
    {
        valueWindowActive = true;
        return;
    }

    valueWindowActive = false;
    valueWindow.setVisible (false);
}

void Knob::updateValueWindow()
{
    if (! valueWindowActive)
        return;

    valueWindow.setText (slider.getTextFromValue (slider.getValue()), {});
}

void Knob::mouseEnter (const juce::MouseEvent&)
{
    if (! valueWindowActive)
        return;

    updateValueWindow();
    valueWindow.setVisible (true);
}

void Knob::mouseExit (const juce::MouseEvent&)
{
    // Moving between the slider and the knob, or dragging past the edge, keeps the window up.
    if (! isMouseOverOrDragging (true))
        valueWindow.setVisible (false);
}

void Knob::parentHierarchyChanged()
{
    // The slider builds its text box with the look-and-feel it has at that moment, and a knob added
    // to an editor is not told that it now inherits the editor's: tell it, so the box takes the kit's.
    sendLookAndFeelChange();
}

void Knob::resized()
{
    auto area = getLocalBounds();

    if (label.isVisible())
        label.setBounds (area.removeFromTop (juce::jmin (labelHeight, area.getHeight())));

    slider.setBounds (area);

    const auto x = (float) area.getX();
    const auto y = (float) area.getY();
    const auto w = (float) area.getWidth();
    const auto h = (float) area.getHeight();
    valueWindow.setBounds (juce::roundToInt (x + (w - 0.62f * w) * 0.5f),
                           juce::roundToInt (y + (h - 0.24f * h) * 0.5f + 0.22f * h),
                           juce::roundToInt (0.62f * w), juce::roundToInt (0.24f * h));
}

} // namespace kt
