#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** Deterministic test material: white-ish noise from a fixed-seed generator, so every run and
    every machine feeds the same samples. */
inline std::vector<float> makeNoise (int numSamples, uint32_t seed, float level = 0.5f)
{
    std::vector<float> out ((std::size_t) numSamples);
    uint32_t state = seed * 2654435761u + 12345u;
    for (auto& sample : out)
    {
        state = state * 1664525u + 1013904223u;
        sample = level * ((float) (state >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

/** A two-channel buffer of plain vectors, for feeding the engine and the reference alike. */
struct StereoSignal
{
    std::vector<float> left, right;

    StereoSignal (int numSamples, uint32_t seed)
        : left (makeNoise (numSamples, seed))
        , right (makeNoise (numSamples, seed + 1))
    {
    }

    int size() const { return (int) left.size(); }
};
