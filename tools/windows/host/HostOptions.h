#pragma once

#include "TimedChange.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** What one run of quenby-vst3-host was asked to do, read from its command line. */
struct HostOptions
{
    juce::File plugin;         // a .vst3 bundle folder or the module inside it
    juce::File loadState;      // restored right after loading, when given
    std::optional<float> rate; // set after the restore, when given
    std::optional<bool> on;    // likewise
    bool bypass = false;       // the host's bypass engaged throughout
    juce::File report;         // the parameters as the plug-in reports them, before any render
    juce::File input, output;  // the render, when both are given
    int blockSize = 512;
    std::vector<TimedChange> changes; // in command-line order
    juce::File saveState;             // written after everything else

    static HostOptions parse (const juce::StringArray& arguments, juce::String& error);
    static juce::String usage();
};
