#pragma once

#include <juce_core/juce_core.h>

namespace kt
{

/** What the plug-in is called and which version it is: handed to the kit by the plug-in, which
    alone knows them. */
struct Product
{
    juce::String name;
    juce::String version;
};

} // namespace kt
