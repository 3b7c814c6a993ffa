/*
 * Makes fonts by height, bold derived from plain to match it.
 */
#include "Fonts.h"

namespace kt
{

juce::Font plainFont (float height)
{
    return juce::Font (height);
}

juce::Font boldFont (float height)
{
    return plainFont (height).withTypefaceStyle ("Bold");
}

} // namespace kt
