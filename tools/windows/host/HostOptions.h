#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** What one run of quenby-vst3-host was asked to do, read from its command line. */
struct HostOptions
{
    /** A parameter change at a point of the input, in seconds from its start. */
    struct TimedChange
    {
        double seconds = 0.0;
        std::optional<float> rate;
        std::optional<bool> on;
    };

    juce::File plugin;         // a .vst3 bundle folder or the module inside it
    juce::File loadState;      // restored right after loading, when given
    std::optional<float> rate; // set after the restore, when given
    std::optional<bool> on;    // likewise
    bool bypass = false;       // the host's bypass engaged throughout
    juce::File report;         // the parameters as the plug-in reports them, before any render
    juce::File input, output;  // the render, when both are given
    int blockSize = 512;
    std::vector<TimedChange> changes;
    juce::File saveState; // written after everything else

    static HostOptions parse (const juce::StringArray& arguments, juce::String& error);
    static juce::String usage();
};
