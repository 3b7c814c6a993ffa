#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace aaxstandin
{
/** The channel formats an AAX host offers for a component's input and output, declared in the
    order the effect description tries them. */
enum class StemFormat : int32_t
{
    None,
    Mono,
    Stereo,
    LCR,
    LCRS,
    Quad,
    Surround_5_0,
    Surround_5_1,
    Surround_6_0,
    Surround_6_1,
    Surround_7_0_SDDS,
    Surround_7_1_SDDS,
    Surround_7_0_DTS,
    Surround_7_1_DTS,
    Surround_7_0_2,
    Surround_7_1_2,
    Surround_5_0_2,
    Surround_5_1_2,
    Surround_5_0_4,
    Surround_5_1_4,
    Surround_7_0_4,
    Surround_7_1_4,
    Surround_7_0_6,
    Surround_7_1_6,
    Surround_9_0_4,
    Surround_9_1_4,
    Surround_9_0_6,
    Surround_9_1_6,
    Ambi_1_ACN,
    Ambi_2_ACN,
    Ambi_3_ACN,
    Ambi_4_ACN,
    Ambi_5_ACN,
    Ambi_6_ACN,
    Ambi_7_ACN
};

constexpr int numDescribedStemFormats = 34;

/** Every stem format a component may be described with, in the order the description tries them
    (Mono first, Stereo second); None is not among them. */
const std::array<StemFormat, numDescribedStemFormats>& describedStemFormats();

/** The framework's channel set for a stem format. */
juce::AudioChannelSet channelSetFor (StemFormat format);

/** The stem format of a channel set; None for the disabled set and for sets no format describes. */
StemFormat stemFormatFor (const juce::AudioChannelSet& set);
} // namespace aaxstandin
