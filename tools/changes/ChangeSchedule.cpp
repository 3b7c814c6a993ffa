/*
 * Turns changes timed in seconds into sample positions and splits a run into blocks that stop at
 * each one. At each position, call takeDue until it returns null before asking for blockEnd; a
 * change still due would give an empty or backward block.
 */
#include "ChangeSchedule.h"

#include <algorithm>
#include <cmath>

ChangeSchedule::ChangeSchedule (const std::vector<TimedChange>& changes, double sampleRate,
                                juce::int64 totalSamples)
{
    for (const auto& change : changes)
    {
        const auto position = std::round (change.seconds * sampleRate);

        if (position < (double) totalSamples)
            scheduled.push_back ({ (juce::int64) position, change });
    }

    // Stable, so changes that round to the same sample keep their given order.
    std::stable_sort (scheduled.begin(), scheduled.end(),
                      [] (const auto& a, const auto& b) { return a.sample < b.sample; });
}

const TimedChange* ChangeSchedule::takeDue (juce::int64 position) noexcept
{
    if (next == scheduled.size() || scheduled[next].sample > position)
        return nullptr;

    return &scheduled[next++].change;
}

juce::int64 ChangeSchedule::blockEnd (juce::int64 position, int blockSize, juce::int64 limit) const noexcept
{
    // Blocks stay on the blockSize grid even after a change cut one short: from 700 with 512, the
    // end is 1024, not 1212.
    auto end = std::min ((position / blockSize + 1) * blockSize, limit);

    if (next != scheduled.size())
        end = std::min (end, scheduled[next].sample);

    return end;
}
