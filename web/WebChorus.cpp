/*
 * Puts range checks between a caller's plain numbers and a ChorusEngine, which works in place on
 * the two channel buffers once a prepare has succeeded.
 */
#include "WebChorus.h"

#include <algorithm>
#include <cmath>

bool WebChorus::prepare (double sampleRate, float rate, bool on)
{
    // NaN would pass both comparisons, so isfinite has to catch it.
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0 || sampleRate > maxSampleRate)
        return false;

    engine.start (sampleRate, (double) rate, on);
    prepared = true;
    return true;
}

void WebChorus::process (int numChannels, int numSamples, float rate, bool on) noexcept
{
    if (! prepared)
        return;

    float* channels[] = { buffers[0].data(), buffers[1].data() };
    engine.setTargetRate ((double) rate);
    engine.process (channels, std::clamp (numChannels, 0, 2), std::clamp (numSamples, 0, maxBlockSize), on);
}

float* WebChorus::channel (int index) noexcept
{
    return buffers[(std::size_t) std::clamp (index, 0, 1)].data();
}
