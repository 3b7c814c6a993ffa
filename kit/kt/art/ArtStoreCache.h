#pragma once

#include "ArtStore.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace kt
{

/** The process-wide home of every art store, one per art source. It lives exactly as long as some
    editor holds it: the first editor to open creates it, the last one to close frees every store,
    manifest and decoded image with it, and the next editor builds them again. */
class ArtStoreCache final
{
public:
    /** The live cache, or a new empty one when none is alive. */
    static std::shared_ptr<ArtStoreCache> shared();

    /** The store of that source (identified by the address of its name table), built on the first
        request while the lock is held, so that concurrent callers all get the same store. */
    ArtStore& storeFor (const ArtSource& source);

    ArtStoreCache() = default;

private:
    juce::CriticalSection lock;
    std::map<const void*, std::unique_ptr<ArtStore>> stores;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtStoreCache)
};

} // namespace kt
