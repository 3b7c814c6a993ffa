#include "QuenbyArtSource.h"

#include <QuenbyArtData.h>

#include <cstring>

namespace
{
// JUCE's generated lookup matches a name by its hash alone; check the name itself first, so an
// unknown name can never return some other resource's bytes.
const char* findResource (const char* name, int& size)
{
    size = 0;

    if (name == nullptr || *name == 0)
        return nullptr;

    for (auto i = 0; i < QuenbyArtData::namedResourceListSize; ++i)
        if (std::strcmp (QuenbyArtData::namedResourceList[i], name) == 0)
            return QuenbyArtData::getNamedResource (name, size);

    return nullptr;
}
} // namespace

kt::ArtSource quenbyArtSource()
{
    kt::ArtSource source;
    source.resourceNames = QuenbyArtData::namedResourceList;
    source.resourceCount = QuenbyArtData::namedResourceListSize;
    source.getResource = findResource;
    return source;
}
