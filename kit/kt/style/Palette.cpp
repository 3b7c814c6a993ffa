/*
 * Defines the colours as hexadecimal alpha, red, green and blue: accent is opaque with red 255,
 * green 122 and blue 61.
 */
#include "Palette.h"

namespace kt
{

const juce::Colour Palette::background{ 0xff1f1d1b };
const juce::Colour Palette::surface{ 0xff2a2724 };
const juce::Colour Palette::outline{ 0xff4a453f };
const juce::Colour Palette::text{ 0xfff2e9dc };
const juce::Colour Palette::textDim{ 0xff9a918a };
const juce::Colour Palette::accent{ 0xffff7a3d };
const juce::Colour Palette::accentDeep{ 0xff8a4a2a };
const juce::Colour Palette::green{ 0xff7ed07e };
const juce::Colour Palette::amber{ 0xffffc857 };

} // namespace kt
