#pragma once

#include "ComponentDescriptor.h"

namespace aaxstandin
{
/** The host's record of one effect: names, category, resources, creation procedures and
    components. Created by a Collection, which keeps ownership. */
class EffectDescriptor
{
public:
    virtual ~EffectDescriptor() = default;

    virtual Result addName (const char* name) = 0;
    virtual Result addCategory (uint32_t categoryBits) = 0;
    virtual Result addResourceInfo (ResourceType type, const char* file) = 0;
    virtual Result addMeterDescription (TypeId meterId, const char* name) = 0;
    virtual Result addProcPtr (ProcPtr procedure, ProcPtrId id) = 0;

    /** A component descriptor owned by this descriptor, or null. */
    virtual ComponentDescriptor* newComponentDescriptor() = 0;
    virtual Result addComponent (ComponentDescriptor* component) = 0;
};
} // namespace aaxstandin
