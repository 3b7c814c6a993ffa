/*
 * Translates between the host's stem formats and JUCE channel sets. The switch in channelSetFor is
 * the single table: stemFormatFor searches it backwards by trying each described format in turn,
 * so the two directions cannot disagree. The list of described formats is generated from the
 * enum's numeric values, which makes the enum's order and its lack of gaps part of the contract.
 */
#include "StemFormat.h"

namespace aaxstandin
{
const std::array<StemFormat, numDescribedStemFormats>& describedStemFormats()
{
    // The last enumerator's value equals the count because None is 0. Adding a format at the end
    // without raising the count leaves this check true, so change the two together.
    static_assert ((int) StemFormat::Ambi_7_ACN == numDescribedStemFormats);

    // Built once, on the first call, and shared afterwards, which is why a reference can be
    // returned.
    static const auto formats = []
    {
        std::array<StemFormat, numDescribedStemFormats> all{};
        // Index 0 gives value 1, Mono, and index 33 gives value 34, Ambi_7_ACN.
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = (StemFormat) (i + 1); // every format after None, in the order declared
        return all;
    }();
    return formats;
}

juce::AudioChannelSet channelSetFor (StemFormat format)
{
    using Set = juce::AudioChannelSet;

    // JUCE 7.0.5 has no factory for a few of the height formats: they are built from their
    // channels, each the named set without its LFE or without its top-side pair.
    const auto withoutChannels = [] (Set set, std::initializer_list<Set::ChannelType> channels)
    {
        // The set was passed by value, so only this copy loses channels.
        for (auto channel : channels)
            set.removeChannel (channel);
        return set;
    };

    switch (format)
    {
        case StemFormat::None:
            return Set::disabled();
        case StemFormat::Mono:
            return Set::mono();
        case StemFormat::Stereo:
            return Set::stereo();
        case StemFormat::LCR:
            return Set::createLCR();
        case StemFormat::LCRS:
            return Set::createLCRS();
        case StemFormat::Quad:
            return Set::quadraphonic();
        case StemFormat::Surround_5_0:
            return Set::create5point0();
        case StemFormat::Surround_5_1:
            return Set::create5point1();
        case StemFormat::Surround_6_0:
            return Set::create6point0();
        case StemFormat::Surround_6_1:
            return Set::create6point1();
        case StemFormat::Surround_7_0_SDDS:
            return Set::create7point0SDDS();
        case StemFormat::Surround_7_1_SDDS:
            return Set::create7point1SDDS();
        case StemFormat::Surround_7_0_DTS:
            return Set::create7point0();
        case StemFormat::Surround_7_1_DTS:
            return Set::create7point1();
        case StemFormat::Surround_7_0_2:
            return Set::create7point0point2();
        case StemFormat::Surround_7_1_2:
            return Set::create7point1point2();
        case StemFormat::Surround_5_0_2:
            return withoutChannels (Set::create5point1point2(), { Set::LFE });
        case StemFormat::Surround_5_1_2:
            return Set::create5point1point2();
        case StemFormat::Surround_5_0_4:
            return withoutChannels (Set::create5point1point4(), { Set::LFE });
        case StemFormat::Surround_5_1_4:
            return Set::create5point1point4();
        case StemFormat::Surround_7_0_4:
            return Set::create7point0point4();
        case StemFormat::Surround_7_1_4:
            return Set::create7point1point4();
        case StemFormat::Surround_7_0_6:
            return withoutChannels (Set::create7point1point6(), { Set::LFE });
        case StemFormat::Surround_7_1_6:
            return Set::create7point1point6();
        case StemFormat::Surround_9_0_4:
            // Three of the sixteen channels go, leaving nine around the listener and four above.
            return withoutChannels (Set::create9point1point6(),
                                    { Set::LFE, Set::topSideLeft, Set::topSideRight });
        case StemFormat::Surround_9_1_4:
            return withoutChannels (Set::create9point1point6(), { Set::topSideLeft, Set::topSideRight });
        case StemFormat::Surround_9_0_6:
            return withoutChannels (Set::create9point1point6(), { Set::LFE });
        case StemFormat::Surround_9_1_6:
            return Set::create9point1point6();
        case StemFormat::Ambi_1_ACN:
            return Set::ambisonic (1);
        case StemFormat::Ambi_2_ACN:
            return Set::ambisonic (2);
        case StemFormat::Ambi_3_ACN:
            return Set::ambisonic (3);
        case StemFormat::Ambi_4_ACN:
            return Set::ambisonic (4);
        case StemFormat::Ambi_5_ACN:
            return Set::ambisonic (5);
        // JUCE 7.0.5 names ambisonic channels up to the fifth order only.
        case StemFormat::Ambi_6_ACN:
            // Order n needs (n + 1) squared channels, so the sixth takes 7 x 7 = 49 and the
            // seventh 8 x 8 = 64. Being discrete, these sets carry a channel count but no
            // ambisonic labels.
            return Set::discreteChannels (49);
        case StemFormat::Ambi_7_ACN:
            return Set::discreteChannels (64);
    }

    // Reached only by a value outside the enum, such as one cast from an integer.
    return Set::disabled();
}

StemFormat stemFormatFor (const juce::AudioChannelSet& set)
{
    // Sets are compared by their channel types, not just by size, so quad and LCRS stay distinct
    // although both have four channels. A plain discrete set of 49 channels does match Ambi_6_ACN.
    for (auto format : describedStemFormats())
        if (channelSetFor (format) == set)
            return format;

    // The disabled set also ends here, because None is not in the list searched.
    return StemFormat::None;
}
} // namespace aaxstandin
