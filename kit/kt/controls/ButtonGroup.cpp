#include "ButtonGroup.h"

#include <atomic>
#include <cmath>

namespace kt
{

namespace
{
// Radio group ids are shared by every component of a window; each group takes a fresh one, from
// any thread, so the buttons of two groups never act as one.
std::atomic<int> nextRadioGroupId{ 39680 };
} // namespace

ButtonGroup::ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                          const juce::String& name)
    : juce::Component (name)
{
    setTitle (name);
    setDescription (name);
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    parameter = state.getParameter (parameterID);

    if (parameter == nullptr)
        return;

    if (const auto index = parameter->getParameterIndex(); index >= 0)
        getProperties().set ("ktControlParameterIndex", index);

    const auto choices = parameter->getAllValueStrings();
    const auto groupId = nextRadioGroupId.fetch_add (1);
    const auto n = choices.size();

    for (int i = 0; i < n; ++i)
    {
        const auto& choice = choices[i];
        auto* button = buttons.add (std::make_unique<ArtButton> (choice));
        button->setButtonText (choice);
        button->setTitle (choice);
        button->setDescription (name + ": " + choice);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (groupId, juce::dontSendNotification);
        button->setConnectedEdges ((i < n - 1 ? juce::Button::ConnectedOnRight : 0) |
                                   (i > 0 ? juce::Button::ConnectedOnLeft : 0));
        button->onClick = [this, i] { buttonClicked (i); };
        addAndMakeVisible (button);
    }

    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter, [this] (float value) { showValue (value); }, state.undoManager);
    attachment->sendInitialUpdate();
}

ButtonGroup::~ButtonGroup()
{
    attachment.reset(); // no parameter change may reach buttons that are going
}

void ButtonGroup::setArt (KitArt* art)
{
    for (auto* button : buttons)
    {
        button->art = art;
        button->repaint();
    }
}

void ButtonGroup::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    resized();
}

void ButtonGroup::setHelpTextForAll (const juce::String& helpText)
{
    setHelpText (helpText);

    for (auto* button : buttons)
        button->setHelpText (helpText);
}

void ButtonGroup::showValue (float value)
{
    const auto chosen = std::nearbyint ((double) value); // halves go to the even index

    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState ((double) i == chosen, juce::dontSendNotification);
}

void ButtonGroup::buttonClicked (int index)
{
    // The buttons the radio group turns off are clicked too; only the one left on speaks.
    if (attachment != nullptr && buttons[index]->getToggleState())
        attachment->setValueAsCompleteGesture ((float) index);
}

void ButtonGroup::resized()
{
    const auto n = buttons.size();

    if (n == 0)
        return;

    auto area = getLocalBounds();
    const auto stacked = vertical || getHeight() > getWidth();

    // Whole pixels, with what the division leaves over going to the last buttons.
    for (int i = 0; i < n; ++i)
    {
        const auto size = (stacked ? area.getHeight() : area.getWidth()) / (n - i);
        buttons[i]->setBounds (stacked ? area.removeFromTop (size) : area.removeFromLeft (size));
    }
}

} // namespace kt
