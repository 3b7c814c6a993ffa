#pragma once

#include "TimedChange.h"

#include <vector>

/** Timed changes placed on an input's sample grid, and the blocks an offline render cuts the input
    into: blocks follow the block-size grid from the input's start, and a change that falls inside a
    block splits it there, because a processor reads its parameters once per block. Both offline
    tools render through this one schedule, so that they split a file into the same blocks. */
class ChangeSchedule final
{
public:
    /** Each change lands on the sample nearest its time. Changes at or past the end of the input
        would never be heard and are left out; the rest are sorted by sample, keeping the given
        order among changes at the same sample. */
    ChangeSchedule (const std::vector<TimedChange>& changes, double sampleRate, juce::int64 totalSamples);

    /** The next change due at `position` (at or before it) that has not been taken yet, or null
        when none is: take them all before the block that starts there. */
    const TimedChange* takeDue (juce::int64 position) noexcept;

    /** Where the block that starts at `position` ends: at the next line of the block-size grid, at
        `limit` (the end of what is at hand) or at the next change, whichever comes first. */
    juce::int64 blockEnd (juce::int64 position, int blockSize, juce::int64 limit) const noexcept;

private:
    struct Scheduled
    {
        juce::int64 sample = 0;
        TimedChange change;
    };

    std::vector<Scheduled> scheduled;
    std::size_t next = 0;
};
