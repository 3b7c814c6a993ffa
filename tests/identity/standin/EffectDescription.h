#pragma once

#include "Collection.h"

namespace aaxstandin
{
/** The library's answer to the host's request for its effects: describes the plug-in, built from
    the framework's compile-time identity (the JucePlugin_* definitions) and a temporary processor,
    into `collection`. AAX_ERROR_NULL_OBJECT when the host gives no collection or no descriptor;
    otherwise the first error a host call returned, or AAX_SUCCESS. */
Result getEffectDescriptions (Collection* collection);
} // namespace aaxstandin
