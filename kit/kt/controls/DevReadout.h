#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{

/** A place reserved for a developer's text readout. It starts hidden, takes no clicks, is left out
    of accessibility and draws nothing, so a plug-in can keep one in its layout at no cost. */
class DevReadout final : public juce::Component
{
public:
    DevReadout();

    void paint (juce::Graphics& g) override;

    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DevReadout)
};

} // namespace kt
