#pragma once

#include <juce_core/juce_core.h>

namespace aaxstandin
{
/** The host side of a plug-in instance: the plug-in reports parameter values to it. */
class HostController
{
public:
    virtual ~HostController() = default;
    virtual void parameterChanged (const juce::String& parameterId, double normalisedValue) = 0;
};
} // namespace aaxstandin
