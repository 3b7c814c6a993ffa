#pragma once

#include <juce_core/juce_core.h>

/** Runs a program that is not ours (a host's scanner, a validator, a resource compiler) and keeps
    what it printed. */
struct ExternalTool
{
    int exitCode = -1;
    juce::String output; // standard output and error together

    /** Whether the tool the build found is there; `path` is what CMake's find_program gave. */
    static bool isInstalled (const char* path)
    {
        return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
    }

    static ExternalTool run (const juce::StringArray& command, int timeoutMs = 120000)
    {
        ExternalTool result;
        juce::ChildProcess process;

        if (! process.start (command))
            return result;

        result.output = process.readAllProcessOutput();

        if (process.waitForProcessToFinish (timeoutMs))
            result.exitCode = (int) process.getExitCode();
        else
            process.kill();

        return result;
    }
};
