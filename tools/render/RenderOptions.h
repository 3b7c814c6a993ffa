#pragma once

#include "TimedChange.h"

#include <juce_core/juce_core.h>

#include <vector>

struct ParsedCommandLine;

/** What one run of quenby-render was asked to do, read from its command line. */
struct RenderOptions
{
    enum class OutputFormat
    {
        float32,
        pcm16,
        pcm24
    };

    static constexpr int minBlockSize = 1;
    static constexpr int maxBlockSize = 65536;

    juce::File input;
    juce::File output;
    float rate = 3.0f;
    bool startOn = true;
    bool bypass = false; // at the start; --at changes may engage or release it later
    int blockSize = 512;
    OutputFormat format = OutputFormat::float32;
    std::vector<TimedChange> changes; // in command-line order
    bool quiet = false;

    static ParsedCommandLine parse (const juce::StringArray& arguments);
    static juce::String usage();
};

/** The outcome of reading a command line: options, a request for help, or one line saying what
    is wrong. */
struct ParsedCommandLine
{
    RenderOptions options;
    bool wantsHelp = false;
    juce::String error; // empty when the command line is good
};
