#pragma once

#include <juce_core/juce_core.h>

/** A file being written in place of a target: a hidden temporary in the target's own folder (so
    the final rename stays on one file system and replaces the target in one step), removed again
    unless commit() succeeds, also when the program is interrupted. One at a time per process. */
class PendingOutput
{
public:
    explicit PendingOutput (const juce::File& target);
    ~PendingOutput();

    const juce::File& getFile() const noexcept { return temporary; }

    /** Renames the temporary over the target. On failure the target is left as it was. */
    juce::Result commit();

private:
    juce::File target;
    juce::File temporary;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE (PendingOutput)
};
