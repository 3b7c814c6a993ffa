/*
 * Turns the two build-time strings into JUCE strings, read as UTF-8, and derives the host name
 * from the address by URL parsing.
 */
#include "Maker.h"

#if ! defined(KT_MAKER_NAME) || ! defined(KT_MAKER_WEBSITE)
#error "KT_MAKER_NAME and KT_MAKER_WEBSITE are set by kit/CMakeLists.txt"
#endif

namespace kt
{

juce::String Maker::name()
{
    return juce::CharPointer_UTF8 (KT_MAKER_NAME);
}

juce::String Maker::webSiteAddress()
{
    return juce::CharPointer_UTF8 (KT_MAKER_WEBSITE);
}

juce::String Maker::webSiteHost()
{
    return juce::URL (webSiteAddress()).getDomain();
}

} // namespace kt
