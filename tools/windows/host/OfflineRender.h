#pragma once

#include "HostOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

class HostedPlugin;

/** Renders a WAV file through a hosted plug-in as an offline host pass does: a fresh prepare,
    blocks on a grid from the file's start, a block split wherever a timed change falls, and a
    32-bit float WAV written at the input's rate and channel count. */
class OfflineRender
{
public:
    explicit OfflineRender (const HostOptions& options);

    /** Reads the input's format, which the plug-in has to be loaded for. */
    juce::Result readInput();
    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return input.getNumChannels(); }

    juce::Result run (HostedPlugin& plugin);

private:
    HostOptions options;
    juce::AudioBuffer<float> input;
    double sampleRate = 48000.0;
};
