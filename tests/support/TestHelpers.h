#pragma once

#include <cstring>
#include <vector>

/** What many test programs need alike: bit-for-bit comparison, parameters set as a host sets them,
    and the bound the chorus's output keeps. The processor helpers are templates, so this header
    needs none of the product's and serves the engine's framework-free tests too. */

/** Equal in every bit: tells -0 from +0 and one NaN from another, which == does not. */
template <typename Sample>
bool sameBits (Sample a, Sample b)
{
    return std::memcmp (&a, &b, sizeof (Sample)) == 0;
}

inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

/** Sets a parameter of the processor's tree through its host interface, in its own units. */
template <typename Processor>
void setParameter (Processor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A parameter's value in its own units, as the audio thread reads it. */
template <typename Processor>
float parameterValue (Processor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

/** The largest |output| for input within ±0.5: the dry sound and the low-passed wet sound, each at
    most 0.5, both at the output gain of 0.7296; with room for float rounding. */
constexpr float peakForInputWithinHalfScale = 0.7296f + 1e-6f;
