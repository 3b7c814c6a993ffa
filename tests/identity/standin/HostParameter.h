#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace aaxstandin
{
/** One parameter as the AAX host lists it. Values cross the interface normalised to 0..1. */
struct HostParameter
{
    juce::String id;
    juce::String name;
    double defaultValue = 0.0;
    int numSteps = 0;
    bool isBoolean = false;

    /** The processor's parameter behind it; null for the wrapper's own master bypass. */
    juce::AudioProcessorParameter* parameter = nullptr;
};
} // namespace aaxstandin
