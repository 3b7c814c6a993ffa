#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kt
{

/** The platform's default typeface, plain, at height pixels. */
juce::Font plainFont (float height);

/** The same typeface and height in its "Bold" style. */
juce::Font boldFont (float height);

} // namespace kt
