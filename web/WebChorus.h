#pragma once

#include "ChorusEngine.h"

#include <array>

/** The chorus as the plug-in's processor drives it, for a browser: prepared with the Rate and On it
    starts in, then given each block's Rate and On, which the engine glides and crossfades toward as
    it does in the plug-in. The audio goes through two channel buffers of its own that the page
    fills and reads back in the module's memory, so nothing crosses the boundary but numbers, and
    nothing is allocated after prepare. */
class WebChorus final
{
public:
    /** The longest block process() takes: the longest an offline render of the command-line tool
        uses. */
    static constexpr int maxBlockSize = 65536;

    /** The fastest rate audio interfaces run at, as the command-line tool allows. */
    static constexpr double maxSampleRate = 768000.0;

    /** Sizes the delay lines for a sample rate and starts in the given Rate and On, as the plug-in's
        prepare does. Returns false, changing nothing, for a sample rate the plug-in would refuse. */
    bool prepare (double sampleRate, float rate, bool on);

    /** Processes the first numSamples samples of the first numChannels (1 or 2) buffers in place,
        with the Rate and On of this block. Does nothing before a successful prepare. */
    void process (int numChannels, int numSamples, float rate, bool on) noexcept;

    /** Channel buffer 0 or 1, maxBlockSize samples long. */
    float* channel (int index) noexcept;

private:
    ChorusEngine engine;
    std::array<std::array<float, maxBlockSize>, 2> buffers{};
    bool prepared = false;
};
