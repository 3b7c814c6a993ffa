#pragma once

#include "FuzzCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

/** libFuzzer's entry point, which each target defines. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** The framework's message manager and singletons, started once for the whole fuzzing run and
    never shut down: libFuzzer exits from inside a run, where an orderly shutdown would free the
    framework's singletons a second time. */
inline void startJuceOnce()
{
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);

    // libFuzzer's timeout timer interrupts system calls, and the framework's file streams take an
    // interrupted read for the end of the file: a reader would now and then see a file cut short.
    static const auto restarting = []
    {
        struct sigaction action = {};
        if (sigaction (SIGALRM, nullptr, &action) != 0 || (action.sa_flags & SA_RESTART) != 0)
            return false;
        action.sa_flags |= SA_RESTART;
        return sigaction (SIGALRM, &action, nullptr) == 0;
    }();
    juce::ignoreUnused (restarting);
}
