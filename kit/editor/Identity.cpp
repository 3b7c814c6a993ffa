/*
 * Turns the name, version, maker and web site macros set at build time into strings, reading each
 * as UTF-8 so that characters outside ASCII survive.
 */
#include "Identity.h"

#if ! defined(JucePlugin_Name) || ! defined(JucePlugin_VersionString)
#error "The kit is compiled with its plug-in's settings: build it through kt_add_kit"
#endif

#if ! defined(KT_MAKER_NAME) || ! defined(KT_MAKER_WEBSITE)
#error "KT_MAKER_NAME and KT_MAKER_WEBSITE are set by kit/CMakeLists.txt"
#endif

namespace kt
{

juce::String Identity::productName()
{
    return juce::CharPointer_UTF8 (JucePlugin_Name);
}

juce::String Identity::productVersion()
{
    return juce::CharPointer_UTF8 (JucePlugin_VersionString);
}

juce::String Identity::makerName()
{
    return juce::CharPointer_UTF8 (KT_MAKER_NAME);
}

juce::String Identity::webSiteAddress()
{
    return juce::CharPointer_UTF8 (KT_MAKER_WEBSITE);
}

juce::String Identity::webSiteHost()
{
    // Derived from the full address, so the host shown cannot differ from the page it stands for.
    return juce::URL (webSiteAddress()).getDomain();
}

} // namespace kt
