#pragma once

#include "EffectDescriptor.h"

namespace aaxstandin
{
/** What the host hands the plug-in library to describe its effects into: the effects by
    identifier and the package's maker, names and version. */
class Collection
{
public:
    virtual ~Collection() = default;

    /** An effect descriptor owned by the collection, or null when the host gives none. */
    virtual EffectDescriptor* newDescriptor() = 0;
    virtual Result addEffect (const char* effectIdentifier, EffectDescriptor* descriptor) = 0;
    virtual Result setManufacturerName (const char* name) = 0;
    virtual Result addPackageName (const char* name) = 0;
    virtual Result setPackageVersion (uint32_t version) = 0;
};
} // namespace aaxstandin
