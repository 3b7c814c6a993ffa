#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace aaxstandin
{
/** A new processor from the plug-in's own factory, created as an AAX wrapper creates it. */
std::unique_ptr<juce::AudioProcessor> createPlugInProcessor();

/** The full bus layout for a main input and output, or nothing when the processor refuses it or
    accepting the output would change the input. Starts from the processor's current layout. */
std::optional<juce::AudioProcessor::BusesLayout> layoutForMainBuses (const juce::AudioProcessor& processor,
                                                                     const juce::AudioChannelSet& input,
                                                                     const juce::AudioChannelSet& output);
} // namespace aaxstandin
