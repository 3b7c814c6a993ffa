/*
 * Checks that holders of the shared ArtStoreCache get one store per art source, and that the cache
 * goes away with its last holder. The cache is reached through a shared_ptr and asked for a store
 * with storeFor. How often a store was built is worked out from the number of lookups that the
 * test source has answered. The last test needs no cache and checks the byte count of a store's
 * release.
 */
#include "KitTestSupport.h"

#include "kt/art/ArtStoreCache.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** An art source of one manifest and one image; every store built from it asks for both once. */
class CacheFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        art.addText ("art_json", R"({ "layout": { "lever": [1, 2, 3, 4] } })")
            .addImage ("lever1x_png", solidImage (3, 4, juce::Colours::white));
        source = art.source();
    }

    // A build looks up both resources, so four lookups mean two builds. A resource added in SetUp
    // needs lookupsPerBuild raised to match, or the counts come out wrong.
    int builds() const { return art.lookups() / lookupsPerBuild; }

    static constexpr int lookupsPerBuild = 2;
    TestArtSource art;
    kt::ArtSource source;
};

TEST_F (CacheFixture, TwoEditorsOpenAtOnceShareOneStore)
{
    const auto first = kt::ArtStoreCache::shared();
    const auto second = kt::ArtStoreCache::shared();

    EXPECT_EQ (first.get(), second.get());
    EXPECT_EQ (&first->storeFor (source), &second->storeFor (source));
    EXPECT_EQ (builds(), 1);
    EXPECT_NE (first->storeFor (source).find ("lever"), nullptr);
}

TEST_F (CacheFixture, TheSameTableIsOneSourceWhateverRecordCarriesIt)
{
    const auto cache = kt::ArtStoreCache::shared();
    auto copy = source;
    copy.resourceCount = 1; // identity is the table's address, nothing else

    EXPECT_EQ (&cache->storeFor (source), &cache->storeFor (copy));
}

TEST_F (CacheFixture, DifferentSourcesGetStoresOfTheirOwn)
{
    TestArtSource other;
    other.addImage ("panel1x_png", solidImage (2, 2, juce::Colours::black));
    const auto otherSource = other.source();
    // Declared after the other source, so the cache can go before the table that one of its stores
    // was built from.
    const auto cache = kt::ArtStoreCache::shared();

    // This reference is used again after the second storeFor call, so adding a store must not move
    // the ones already there.
    auto& mine = cache->storeFor (source);
    auto& theirs = cache->storeFor (otherSource);

    EXPECT_NE (&mine, &theirs);
    EXPECT_EQ (mine.find ("panel"), nullptr);
    EXPECT_NE (theirs.find ("panel"), nullptr);
}

TEST_F (CacheFixture, ClosingEveryEditorFreesTheCacheAndTheNextOneBuildsAgain)
{
    // A weak pointer watches the cache without keeping it alive.
    std::weak_ptr<kt::ArtStoreCache> firstCache;
    {
        const auto cache = kt::ArtStoreCache::shared();
        firstCache = cache;
        // Decodes an image in the first store. If that store survived, the release at the end
        // would report 3 x 4 x 4 = 48 bytes, not 0.
        cache->storeFor (source).find ("lever")->image (1.0f);
    }

    EXPECT_TRUE (firstCache.expired());

    const auto reopened = kt::ArtStoreCache::shared();
    auto& store = reopened->storeFor (source);

    EXPECT_EQ (builds(), 2);
    ASSERT_NE (store.find ("lever"), nullptr);
    EXPECT_EQ (store.find ("lever")->releaseDecodedImages(), 0); // nothing decoded in the new store
}

TEST_F (CacheFixture, AStoreIsBuiltOnceWhenManyThreadsAskAtOnce)
{
    constexpr int threadCount = 8;
    // Holding the pointers here keeps the cache alive until the checks are done; otherwise it
    // could expire between two threads and be built twice. The vectors have their full size before
    // the threads start, and a thread writes only to its own slot, so they need no lock.
    std::vector<std::shared_ptr<kt::ArtStoreCache>> caches (threadCount);
    std::vector<kt::ArtStore*> stores (threadCount, nullptr);
    std::atomic<bool> go{ false };
    std::vector<std::thread> threads;

    for (auto i = 0; i < threadCount; ++i)
    {
        threads.emplace_back (
            [&, i]
            {
                // The threads wait here until all have been created, so that their requests
                // overlap as much as possible.
                while (! go.load())
                    std::this_thread::yield();

                caches[(size_t) i] = kt::ArtStoreCache::shared();
                stores[(size_t) i] = &caches[(size_t) i]->storeFor (source);
            });
    }

    go = true;

    for (auto& t : threads)
        t.join();

    for (auto i = 1; i < threadCount; ++i)
    {
        EXPECT_EQ (caches[(size_t) i], caches[0]);
        EXPECT_EQ (stores[(size_t) i], stores[0]);
    }

    EXPECT_EQ (builds(), 1);
}

TEST (ArtStoreRelease, CountsTheDecodedPixelsOfEveryPiece)
{
    TestArtSource art;
    art.addImage ("a1x_png", solidImage (3, 2, juce::Colours::white))
        .addImage ("a2x_png", solidImage (6, 4, juce::Colours::white))
        .addImage ("b1x_png", solidImage (5, 5, juce::Colours::white));
    kt::ArtStore store (art.source());

    store.find ("a")->image (1.0f);
    store.find ("a")->image (2.0f);
    store.find ("b")->image (1.0f);

    // The pixels are 6 + 24 + 25 = 55, at four bytes each: 220.
    EXPECT_EQ (store.releaseDecodedImages(), (3 * 2 + 6 * 4 + 5 * 5) * 4);
    EXPECT_EQ (store.releaseDecodedImages(), 0);
    EXPECT_TRUE (store.find ("b")->image (1.0f).isValid());
}
} // namespace
