/*
 * Keeps the cache in a weak pointer, so only the callers' shared pointers hold it alive, and
 * builds stores in it on demand.
 */
#include "ArtStoreCache.h"

namespace kt
{

std::shared_ptr<ArtStoreCache> ArtStoreCache::shared()
{
    static juce::SpinLock liveLock;
    static std::weak_ptr<ArtStoreCache> live;

    const juce::SpinLock::ScopedLockType scoped (liveLock);

    if (auto existing = live.lock())
        return existing;

    auto created = std::make_shared<ArtStoreCache>();
    live = created;
    return created;
}

ArtStore& ArtStoreCache::storeFor (const ArtSource& source)
{
    const juce::ScopedLock scoped (lock);

    // operator[] inserts a null entry for a new key, which the check below then fills.
    auto& store = stores[static_cast<const void*> (source.resourceNames)];

    if (store == nullptr)
        store = std::make_unique<ArtStore> (source);

    return *store;
}

} // namespace kt
