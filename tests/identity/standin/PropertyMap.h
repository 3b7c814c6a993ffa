#pragma once

#include "AaxTypes.h"

namespace aaxstandin
{
/** The properties of one component, filled in by the plug-in and read by the host. */
class PropertyMap
{
public:
    virtual ~PropertyMap() = default;
    virtual Result addProperty (Property property, int32_t value) = 0;
};
} // namespace aaxstandin
