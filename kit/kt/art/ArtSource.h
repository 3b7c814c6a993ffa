#pragma once

#include <functional>

namespace kt
{

/** Names the art a plug-in carries: its table of embedded resource identifiers and a lookup that
    returns a resource's bytes. The address of the table identifies the source, so every editor
    that hands over the same table shares one decoded copy of the art. */
struct ArtSource
{
    /** Returns the bytes of the named resource and sets size to their count, or returns null for a
        name it does not know. */
    using ResourceGetter = std::function<const char*(const char* name, int& size)>;

    const char* const* resourceNames = nullptr;
    int resourceCount = 0;
    ResourceGetter getResource;
};

} // namespace kt
