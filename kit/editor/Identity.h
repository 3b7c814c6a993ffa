#pragma once

#include <juce_core/juce_core.h>

namespace kt
{

/** Who made the plug-in and what it is called, as compiled into this build. The plug-in's name and
    version come from the plug-in's own build settings (the kit is compiled with them, see
    kt_add_kit); the maker's name and web site are the kit's, the same for the whole catalogue. */
struct Identity
{
    static juce::String productName();
    static juce::String productVersion();
    static juce::String makerName();

    /** The address of the maker's home page, the only one the kit ever opens. */
    static juce::String webSiteAddress();

    /** The host name of that address, as shown to the user. */
    static juce::String webSiteHost();
};

} // namespace kt
