// The face's layout as the face part reads it from manifests: the committed one whole, and
// overrides, gaps and bad values as a hand-edited one may hold them.

#include "FaceLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// A path that cannot be opened gives an empty string and no error, so a wrong path shows only in
// what the caller checks next.
std::string contentsOf (const char* path)
{
    std::ifstream file (path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Adds the texts in the order given, which matters because a later one overrides an earlier one. A
// refused text fails the test but does not stop it: ASSERT_TRUE returns without a value, so it
// cannot stand in a function that returns a manifest.
FaceManifest manifestOf (std::initializer_list<const char*> texts)
{
    FaceManifest manifest;

    for (const auto* text : texts)
    {
        std::string error;
        EXPECT_TRUE (manifest.addText (text, error)) << error;
    }

    return manifest;
}

// Matches whole entries only, so the key must be spelt exactly as the layout lists it, such as
// "design.width and design.height" for the pair.
bool names (const FaceLayout& layout, const std::string& key)
{
    return std::find (layout.missing.begin(), layout.missing.end(), key) != layout.missing.end();
}
} // namespace

TEST (FaceLayout, TheCommittedManifestsGiveTheWholeFace)
{
    FaceManifest manifest;
    std::string error;
    ASSERT_TRUE (manifest.addText (contentsOf (QUENBY_COMMON_MANIFEST), error)) << error;
    ASSERT_TRUE (manifest.addText (contentsOf (QUENBY_ART_MANIFEST), error)) << error;

    const auto layout = FaceLayout::from (manifest);
    // front() runs only when the expectation fails, and then the list has at least one entry, so
    // it is never called on an empty list.
    EXPECT_TRUE (layout.missing.empty()) << layout.missing.front();
    EXPECT_GT (layout.designWidth, 0);
    EXPECT_GT (layout.designHeight, 0);
    EXPECT_TRUE (layout.hasLeverPivot);

    // The pieces lie on the design, the controls on the pedal, the stem's lip inside its slot.
    const FaceRect design{ 0.0f, 0.0f, (float) layout.designWidth, (float) layout.designHeight };
    for (const auto& rect :
         { layout.pedal, layout.lever, layout.leverArea, layout.leverClip, layout.slotFront, layout.lamp,
           layout.footswitchDown, layout.footswitch, layout.logo, layout.bristles })
    {
        EXPECT_FALSE (rect.isEmpty());
        EXPECT_TRUE (design.contains (rect));
    }

    EXPECT_TRUE (layout.pedal.contains (layout.footswitch));
    EXPECT_LT (layout.leverFrom, layout.leverTo);
    EXPECT_GT (layout.stalkHalfWidth, 0.0f);
    EXPECT_GT (layout.bristleSize, 0.0f);
    EXPECT_GT (layout.lipRadius, 0.0f);
}

TEST (FaceLayout, ALaterManifestOverridesKeyByKey)
{
    const auto layout = FaceLayout::from (manifestOf ({
        R"({"design": {"width": 560, "height": 600}, "layout": {"lamp": [1, 2, 3, 4], "logo": [5, 6, 7, 8]}})",
        R"({"design": {"height": 300}, "layout": {"lamp": [10, 20, 30, 40, "extra"], "logo": null}})",
    }));

    // Width and height merge separately: the second text gives only a height, so 560 stays from
    // the first and 300 replaces 600.
    EXPECT_EQ (layout.designWidth, 560);
    EXPECT_EQ (layout.designHeight, 300);
    // Entries past the fourth are ignored, even one that is no number.
    EXPECT_EQ (layout.lamp, (FaceRect{ 10.0f, 20.0f, 30.0f, 40.0f }));
    EXPECT_EQ (layout.logo, (FaceRect{ 5.0f, 6.0f, 7.0f, 8.0f })); // a null counts as missing
    EXPECT_TRUE (names (layout, "layout.lever"));
    EXPECT_FALSE (names (layout, "layout.lamp"));
}

TEST (FaceLayout, BadValuesCountAsMissing)
{
    const struct
    {
        const char* text;
        const char* missing;
    } cases[] = {
        { R"({"layout": {"lamp": [1, 2, 3]}})", "layout.lamp" },
        { R"({"layout": {"lamp": [1, 2, "3", 4]}})", "layout.lamp" },
        { R"({"layout": {"lamp": {"x": 1}}})", "layout.lamp" },
        { R"({"layout": {"leverPivot": true}})", "layout.leverPivot" },
        { R"({"layout.lamp": [1, 2, 3, 4]})", "layout.lamp" }, // a dot in a name is not a path
        { R"({"design": {"width": "560", "height": 600}})", "design.width and design.height" },
        { R"({"design": {"width": 0, "height": 600}})", "design.width and design.height" },
        { R"({"design": {"width": -1e300, "height": 600}})", "design.width and design.height" },
    };

    for (const auto& c : cases)
    {
        const auto layout = FaceLayout::from (manifestOf ({ c.text }));
        // The design's two sides are judged as a pair: a height of 600 is good by itself, yet a
        // bad width lists both under one entry.
        EXPECT_TRUE (names (layout, c.missing)) << c.text;
        EXPECT_FALSE (layout.hasLeverPivot) << c.text;
    }

    // Too large for an int: limited, not undefined.
    const auto huge = FaceLayout::from (manifestOf ({ R"({"design": {"width": 1e300, "height": 600}})" }));
    // Only the upper end is limited: -1e300 above counts as missing, while 1e300 still gives a
    // width.
    EXPECT_EQ (huge.designWidth, std::numeric_limits<int>::max());
}

TEST (FaceLayout, AManifestThatIsNoObjectIsRefusedAndAddsNothing)
{
    // The first three texts are valid JSON of the wrong type, the last an object spoilt by its
    // trailing comma; both kinds must be refused.
    for (const auto* text : { "[1, 2]", "3", "null", "{\"a\": 1,}" })
    {
        FaceManifest manifest;
        std::string error;
        EXPECT_FALSE (manifest.addText (text, error)) << text;
        EXPECT_NE (error, "") << text;
        EXPECT_TRUE (manifest.isEmpty()) << text;
    }
}
