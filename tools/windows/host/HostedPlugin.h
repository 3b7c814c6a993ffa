#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One VST3 plug-in loaded through JUCE's hosting classes, as a host loads it: found by its file,
    instantiated, and driven through its host parameters and its saved state. */
class HostedPlugin
{
public:
    /** Loads the first plug-in in `file` (a .vst3 bundle folder, or the module inside it) for
        `numChannels` in and out. On failure returns nullptr and says why in `error`. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& file, double sampleRate, int blockSize,
                                               int numChannels, juce::String& error);

    /** The host parameter with this name as the plug-in reports it, or nullptr. */
    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;

    /** Sets a parameter as a host's automation does, by its normalised value. */
    static void setNormalised (juce::AudioProcessorParameter& parameter, float value);

    bool setRate (float rate);
    bool setOn (bool on);
    bool setBypass (bool bypassed);

    /** One line per host parameter: its name, normalised value and text, as the plug-in reports them. */
    juce::String describeParameters() const;

    juce::MemoryBlock saveState() const;
    void loadState (const juce::MemoryBlock& state);

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }

private:
    explicit HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> pluginInstance);

    std::unique_ptr<juce::AudioPluginInstance> instance;
};
