#pragma once

#include <juce_core/juce_core.h>

namespace kt
{

/** What an embedded resource identifier says about itself: the piece it belongs to, the pixel
    density it was drawn for and its file type. The embedding turns "lever@2x.png" into
    "lever2x_png", so the density is read back from the end of the stem. */
struct ResourceName
{
    juce::String stem;
    juce::String extension; // lower case
    int scale = 1;          // 1, 2 or 3
    bool isArt = false;     // false: the identifier names nothing the art store uses
};

ResourceName parseResourceName (const juce::String& identifier);

} // namespace kt
