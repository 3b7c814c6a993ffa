#pragma once

#include "PropertyMap.h"
#include "StemFormat.h"

namespace aaxstandin
{
/** One processing configuration of an effect: its nodes and, through its property map, its stem
    formats and IDs. Created by an EffectDescriptor, which keeps ownership. */
class ComponentDescriptor
{
public:
    virtual ~ComponentDescriptor() = default;

    /** A property map owned by this descriptor. */
    virtual PropertyMap* newPropertyMap() = 0;

    virtual Result addSideChainIn() = 0;
    virtual Result addAuxOutputStem (StemFormat format, const char* name) = 0;
    virtual Result addMidiNode (MidiNodeType type, const char* name) = 0;
    virtual Result addMeters (const TypeId* meterIds, int numMeters) = 0;

    /** Declares the native processing of this component with the given properties. */
    virtual Result addProcessProc (PropertyMap* properties) = 0;
};
} // namespace aaxstandin
