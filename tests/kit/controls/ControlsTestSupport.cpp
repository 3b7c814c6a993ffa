/*
 * Supplies what the control tests share: a processor with three parameters of different kinds,
 * lazily built in-memory art, and a log that listens to one parameter for as long as it lives.
 */
#include "ControlsTestSupport.h"

namespace
{
// The order of the add calls fixes the parameter indices.
juce::AudioProcessorValueTreeState::ParameterLayout controlsTestLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ "depth", 1 }, "Depth", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID{ "voicing", 1 }, "Voicing", juce::StringArray{ "Soft", "Warm", "Hard" }, 1));
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "bright", 1 }, "Bright", false));
    return layout;
}
} // namespace

ControlsTestProcessor::ControlsTestProcessor()
    : TestProcessor ("Controls test", controlsTestLayout())
{
}

// The art is built over *store, so store is made first and, being declared first, destroyed last.
kt::KitArt& TestArt::kit()
{
    if (kitArt == nullptr)
    {
        store = std::make_unique<kt::ArtStore> (source());
        kitArt = std::make_unique<kt::KitArt> (*store);
    }

    return *kitArt;
}

ParameterLog::ParameterLog (juce::RangedAudioParameter& parameterToWatch)
    : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

ParameterLog::~ParameterLog()
{
    parameter.removeListener (this);
}

void ParameterLog::parameterValueChanged (int, float newValue)
{
    // The value arrives normalised: 1.0 on the voicing choice becomes 2 and is logged as "2.000",
    // always with three decimals.
    events.push_back (juce::String (parameter.convertFrom0to1 (newValue), 3).toStdString());
}

void ParameterLog::parameterGestureChanged (int, bool gestureIsStarting)
{
    events.push_back (gestureIsStarting ? "begin" : "end");
}
