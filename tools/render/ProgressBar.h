#pragma once

#include <juce_core/juce_core.h>

/** A one-line progress bar on stderr, drawn only when stderr is a terminal and only once a render
    has taken long enough to be worth watching; otherwise it prints nothing. The line is cleared
    when the bar goes away, so an error message that follows stays on a line of its own. */
class ProgressBar
{
public:
    ProgressBar (const juce::String& label, bool wanted);
    ~ProgressBar();

    void update (double fractionDone);

private:
    void clear();

    juce::String label;
    bool active = false;
    bool drawn = false;
    juce::uint32 startMs = 0;
    juce::uint32 lastDrawMs = 0;
    int lastPermille = -1;

    JUCE_DECLARE_NON_COPYABLE (ProgressBar)
};
