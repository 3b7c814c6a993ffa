#pragma once

#include <juce_core/juce_core.h>

namespace kt
{

/** The maker of every plug-in of the catalogue: the kit's own settings, compiled into the kit. */
struct Maker
{
    static juce::String name();

    /** The address of the maker's home page, the only one the kit ever opens. */
    static juce::String webSiteAddress();

    /** The host name of that address, as shown to the user. */
    static juce::String webSiteHost();
};

} // namespace kt
