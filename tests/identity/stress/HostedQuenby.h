#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <string>

/** The built plug-in, loaded from its bundle through JUCE's own hosting classes, as a host does. */
struct HostedQuenby
{
    enum class Format
    {
        vst3,
        lv2
    };

    static const char* nameOf (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

    /** Loads a fresh instance at that sample rate and largest block, or fails the test. */
    static std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int maxBlock,
                                                            juce::String& error);

    /** The plug-in's binary in the loaded bundle, for reading its symbols. */
    static std::string modulePath (Format format);

    static juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin,
                                                     const juce::String& name);

    /** Sets a parameter in its plain units (Rate 0 to 10, On 0 or 1), as a host's automation does. */
    static void set (juce::AudioPluginInstance& plugin, const juce::String& name, float plainValue);

    /** Runs the message loop, as a host's message thread does, until `done` says so. */
    static void runMessageLoopUntil (const std::function<bool()>& done);

    /** Dispatches one waiting message, if there is one; false when there was none. */
    static bool dispatchNextMessage();
};
