/*
 * Checks how the JSON manifests in an art table answer lookups for rectangles, frame counts, glyph
 * order, design size, knob range and dotted keys. A test fills a TestArtSource, builds an ArtStore
 * from it and queries the manifest that the store hands back by reference. Table entries must
 * therefore be added before the build, and the store must stay alive while its manifest is read.
 * The fallback passed to a lookup is what shows that an entry is absent or unusable.
 */
#include "KitTestSupport.h"

#include "kt/art/ArtStore.h"

#include <gtest/gtest.h>

namespace
{
// The defaults that the plug-in's manifest overrides. Under layout, onlyInCommon has no rival,
// inBoth is overridden and nulledInArt meets a null, so the three names cover three ways of
// resolving a key.
const char* const commonManifest = R"({
    "frames": { "toggle": 2, "lamp": 3, "selector": 3 },
    "glyphs": { "order": "0123456789" },
    "knob": { "startDegrees": -150, "endDegrees": 150 },
    "layout": { "onlyInCommon": [1, 2, 3, 4], "inBoth": [1, 1, 1, 1], "nulledInArt": [5, 6, 7, 8] },
    "design": { "width": 400 }
})";

// Mixes overrides with awkward values: a count of zero, numbers in text form, a count beyond the
// range of int, a knob end below its start, and layout entries that are too short, too long or not
// arrays. The tests expect these exact values, so a change here can break several of them.
const char* const pluginManifest = R"({
    "design": { "width": 560, "height": 600 },
    "frames": { "toggle": 0, "button": 1, "knob": "4", "huge": 1e30 },
    "knob": { "startDegrees": 30, "endDegrees": 10 },
    "layout": {
        "inBoth": [10, 20, 30, 40],
        "nulledInArt": null,
        "three": [1, 2, 3],
        "five": [1, 2, 3, 4, 5],
        "text": ["12.5", 2, 3, 4],
        "notArray": { "x": 1 },
        "point": [273.78, 305.61, 0, 0]
    }
})";

/** A store built the way an editor builds one, from an in-memory table. */
class ManifestFixture : public ::testing::Test
{
protected:
    // The returned reference belongs to the store. A second call would replace that store and
    // leave the earlier reference dangling, so a test builds once.
    const kt::ArtManifest& build()
    {
        store = std::make_unique<kt::ArtStore> (art.source());
        return store->getManifest();
    }

    const kt::ArtManifest& buildDefault()
    {
        // The plug-in's manifest comes first in the table: order between the two groups is by stem.
        art.addText ("art_json", pluginManifest).addText ("common_json", commonManifest);
        return build();
    }

    // Declared before the store so that it is destroyed after it: the table outlives what was
    // built from it.
    TestArtSource art;
    std::unique_ptr<kt::ArtStore> store;
};

TEST_F (ManifestFixture, PluginValueWinsKeyByKeyOverKitDefaults)
{
    const auto& manifest = buildDefault();

    EXPECT_EQ (manifest.size(), 2);
    EXPECT_EQ (manifest.rect ("onlyInCommon", {}), juce::Rectangle<float> (1, 2, 3, 4));
    EXPECT_EQ (manifest.rect ("inBoth", {}), juce::Rectangle<float> (10, 20, 30, 40));
    // A null in art.json counts as no value, so the search goes on to the rectangle in
    // common.json.
    EXPECT_EQ (manifest.rect ("nulledInArt", {}), juce::Rectangle<float> (5, 6, 7, 8));
    // art.json has a frames object without "lamp" or "selector": those still come from common.json.
    EXPECT_EQ (manifest.frameCount ("lamp", 99), 3);
    EXPECT_EQ (manifest.frameCount ("selector", 99), 3);
    EXPECT_EQ (manifest.glyphOrder ("fallback"), "0123456789");
    EXPECT_EQ (manifest.designSize ({ -1, -1 }), std::make_pair (560, 600));
}

TEST_F (ManifestFixture, RectNeedsAtLeastFourNumbersAndIgnoresTheRest)
{
    const auto& manifest = buildDefault();
    // No rectangle in the manifests has negative numbers, so a result equal to this one can only
    // be the fallback.
    const juce::Rectangle<float> fallback (-1, -2, -3, -4);

    EXPECT_EQ (manifest.rect ("three", fallback), fallback);
    EXPECT_FALSE (manifest.hasRect ("three"));
    EXPECT_EQ (manifest.rect ("five", fallback), juce::Rectangle<float> (1, 2, 3, 4));
    EXPECT_TRUE (manifest.hasRect ("five"));
    EXPECT_EQ (manifest.rect ("notArray", fallback), fallback);
    EXPECT_FALSE (manifest.hasRect ("missing"));
    EXPECT_EQ (manifest.rect ("missing", fallback), fallback);
    // A number in text form reads as that number.
    EXPECT_FLOAT_EQ (manifest.rect ("text", fallback).getX(), 12.5f);

    const auto point = manifest.rect ("point", fallback);
    EXPECT_FLOAT_EQ (point.getX(), 273.78f);
    EXPECT_FLOAT_EQ (point.getY(), 305.61f);
    // A width and height of zero make the rectangle empty to JUCE, yet hasRect still reports it:
    // an entry may give a position alone.
    EXPECT_TRUE (point.isEmpty());
    EXPECT_TRUE (manifest.hasRect ("point"));
}

TEST_F (ManifestFixture, FrameCountIsAtLeastOneWhenPresentAndFallbackWhenMissing)
{
    const auto& manifest = buildDefault();

    EXPECT_EQ (manifest.frameCount ("toggle", 9), 1); // 0 in art.json wins over 2 in common.json
    EXPECT_EQ (manifest.frameCount ("button", 9), 1);
    EXPECT_EQ (manifest.frameCount ("knob", 9), 4);
    EXPECT_EQ (manifest.frameCount ("absent", 9), 9);
    // 1e30 does not fit in an int. Only the lower bound is checked, which leaves the exact count
    // open.
    EXPECT_GE (manifest.frameCount ("huge", 9), 1);
}

TEST_F (ManifestFixture, KnobRangeIsInRadiansWithTheEndRaisedToTheStart)
{
    const auto& manifest = buildDefault();
    const auto range = manifest.knobRange ({ 0.0f, 0.0f });

    // 30 degrees is about 0.5236 radians. The end, 10 degrees, lies below the start, so it is
    // raised to the same 0.5236 and the range never runs backwards.
    EXPECT_NEAR (range.first, 30.0 * juce::MathConstants<double>::pi / 180.0, 1.0e-6);
    EXPECT_FLOAT_EQ (range.second, range.first);
}

TEST_F (ManifestFixture, PairsFallBackWhenEitherHalfIsMissing)
{
    art.addText ("common_json", R"({ "design": { "width": 400 }, "knob": { "startDegrees": -150 } })");
    const auto& manifest = build();

    // Only the width, 400, is present. The whole fallback pair comes back, not a mix such as 400
    // by 8.
    EXPECT_EQ (manifest.designSize ({ 7, 8 }), std::make_pair (7, 8));
    EXPECT_EQ (manifest.knobRange ({ 0.5f, 1.5f }), std::make_pair (0.5f, 1.5f));
}

TEST_F (ManifestFixture, DottedKeysWalkNestedObjectsWithEmptyNamesCountingAsNames)
{
    const auto& manifest = buildDefault();

    EXPECT_EQ ((int) manifest.get ("design.width"), 560);
    // A lone dot splits into two empty names, and no member here has an empty name, so nothing is
    // found. The doubled dot below fails in the same way, one level down.
    EXPECT_TRUE (manifest.get (".").isVoid());
    EXPECT_TRUE (manifest.get ("design..width").isVoid());
    // design.width is a number, so there is nothing further to walk into.
    EXPECT_TRUE (manifest.get ("design.width.more").isVoid());
    EXPECT_TRUE (manifest.get ("layout.five.0").isVoid()); // arrays are not walked into
    EXPECT_TRUE (manifest.get ("").isVoid());
    EXPECT_TRUE (manifest.get ("nothing.here").isVoid());
}

TEST_F (ManifestFixture, ManifestsOfTheSameStemAreSearchedLastFirstInTableOrder)
{
    art.addText ("art_json", R"({ "layout": { "a": [1, 1, 1, 1], "b": [2, 2, 2, 2] } })")
        .addText ("art_2x_json", R"({ "layout": { "a": [3, 3, 3, 3] } })");
    const auto& manifest = build();

    // Both names have the stem art. The later entry, art_2x_json, is searched first and gives 3
    // for a; it has no b, so that lookup goes on to art_json and gives 2.
    EXPECT_EQ (manifest.rect ("a", {}).getX(), 3.0f);
    EXPECT_EQ (manifest.rect ("b", {}).getX(), 2.0f);
}

TEST_F (ManifestFixture, UnusableManifestsAreSkippedWithoutAWord)
{
    art.addText ("common_json", "{ \"frames\": { \"lamp\": 3 }")    // parse error
        .addText ("art_json", "[1, 2, 3]")                          // not an object
        .add ("art1x_json", {})                                     // empty
        .addMissing ("common1x_json")                               // the lookup knows nothing
        .addText ("ART_JSON", R"({ "frames": { "lamp": 5 } })")     // stem ART is not art
        .addText ("charset_json", R"({ "frames": { "lamp": 6 } })") // never read at run time
        .addText ("art_txt", R"({ "frames": { "lamp": 8 } })")
        .addText ("art2x_json", "42");
    const auto& manifest = build();

    EXPECT_TRUE (manifest.isEmpty());
    // The entries that mention lamp carry 3, 5, 6 and 8, so reading one of them by mistake would
    // show here in place of 1234.
    EXPECT_EQ (manifest.frameCount ("lamp", 1234), 1234);
    EXPECT_EQ (manifest.glyphOrder ("fallback"), "fallback");
}

TEST (ArtStoreFromAnEmptySource, HasNoPiecesAndEveryLookupFallsBack)
{
    const char* const names[] = { "panel1x_png", "art_json" };
    const auto answer = [] (const char*, int& size) -> const char*
    {
        size = 0;
        return nullptr;
    };

    // The first record stays as constructed. The others have, in turn, a count of zero, no lookup
    // function, and a lookup that finds nothing.
    std::vector<kt::ArtSource> sources (4);
    sources[1].resourceNames = names;
    sources[1].resourceCount = 0;
    sources[1].getResource = answer;
    sources[2].resourceNames = names;
    sources[2].resourceCount = 2; // no lookup function
    sources[3].resourceNames = names;
    sources[3].resourceCount = 2;
    sources[3].getResource = answer;

    for (const auto& source : sources)
    {
        const kt::ArtStore store (source);
        EXPECT_EQ (store.find ("panel"), nullptr);
        EXPECT_TRUE (store.getManifest().isEmpty());
        EXPECT_EQ (store.getManifest().rect ("lever", { 1, 2, 3, 4 }), juce::Rectangle<float> (1, 2, 3, 4));
    }
}
} // namespace
