// The pedal reads the face through the framework's JSON and the kit's manifests, the art generator
// and the page through the face part's own reader: both must give the same face, to the bit.

#include "FaceAdapter.h"
#include "QuenbyArtSource.h"

#include "kt/art/ArtStore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Compares the stored bytes rather than using ==, so 0.0 and -0.0 count as different, while a NaN
// matches another with the same bits.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// Uses EXPECT throughout, so one run reports every field that differs; what names the case in each
// message.
void expectSame (const FaceLayout& a, const FaceLayout& b, const std::string& what)
{
    EXPECT_EQ (a.designWidth, b.designWidth) << what;
    EXPECT_EQ (a.designHeight, b.designHeight) << what;
    // Pointers to members let one loop check all four numbers of each rect. A rect added to
    // FaceLayout is compared only once it is listed here.
    const FaceRect FaceLayout::*rects[] = { &FaceLayout::pedal,      &FaceLayout::lever,
                                            &FaceLayout::leverArea,  &FaceLayout::leverClip,
                                            &FaceLayout::slotFront,  &FaceLayout::lamp,
                                            &FaceLayout::footswitch, &FaceLayout::footswitchDown,
                                            &FaceLayout::logo,       &FaceLayout::bristles };
    for (const auto rect : rects)
        for (const auto field : { &FaceRect::x, &FaceRect::y, &FaceRect::width, &FaceRect::height })
            EXPECT_TRUE (sameBits (a.*rect.*field, b.*rect.*field)) << what;

    for (const auto field : { &FaceLayout::leverUpright, &FaceLayout::leverFrom, &FaceLayout::leverTo,
                              &FaceLayout::stalkHalfWidth, &FaceLayout::lipRadius, &FaceLayout::bristleSize })
        EXPECT_TRUE (sameBits (a.*field, b.*field)) << what;

    EXPECT_EQ (a.hasLeverPivot, b.hasLeverPivot) << what;
    EXPECT_TRUE (sameBits (a.leverPivot.x, b.leverPivot.x) && sameBits (a.leverPivot.y, b.leverPivot.y))
        << what;
    // Equal numbers are not enough: both ways must also report the same things as missing.
    EXPECT_EQ (a.missing, b.missing) << what;
}

// Builds the string from the byte count, so the data needs no terminating zero. A name the art
// does not have gives an empty string.
std::string resourceText (const kt::ArtSource& art, const char* name)
{
    int bytes = 0;
    const auto* data = art.getResource (name, bytes);
    return data != nullptr ? std::string (data, (size_t) bytes) : std::string();
}
} // namespace

TEST (FaceAdapter, TheEmbeddedArtReadsAsTheFacePartReadsItsText)
{
    const auto art = quenbyArtSource();
    const kt::ArtStore store (art);

    FaceManifest own;
    std::string error;
    ASSERT_TRUE (own.addText (resourceText (art, "common_json"), error)) << error;
    ASSERT_TRUE (own.addText (resourceText (art, "art_json"), error)) << error;

    const auto adapted = FaceLayout::from (faceAdapter::manifestOf (store.getManifest()));
    // Only the adapted layout is checked for gaps here; expectSame then holds the other one to the
    // same empty list.
    EXPECT_TRUE (adapted.missing.empty());
    expectSame (adapted, FaceLayout::from (own), "embedded art");
}

TEST (FaceAdapter, OverridesAndGapsReadTheSameBothWays)
{
    // Each pair is added in order, the second text on top of the first: a list that is too long, a
    // null and one that is too short, a width far beyond float's range with a negative height, and
    // fields that only the second text has. The test fixes no outcome for these, only that both
    // ways agree on it.
    const std::pair<const char*, const char*> cases[] = {
        { R"({"design": {"width": 560, "height": 600}, "layout": {"lamp": [1.1, 2, 3, 4]}})",
          R"({"layout": {"lamp": [0.1, 0.2, 0.3, 0.4, 5], "lever": [1e-3, -2.5, 3e2, 4]}})" },
        { R"({"layout": {"lamp": [1, 2, 3, 4], "logo": [5, 6, 7, 8]}})",
          R"({"layout": {"lamp": null, "logo": [1]}})" },
        { R"({"design": {"width": 1e300, "height": -7}})",
          R"({"layout": {"leverPivot": [280, 170, 0, 0]}})" },
        { R"({"layout": {}})",
          R"({"layout": {"leverSwing": [-3, -50, 50, 0], "quenbyStalk": [4.5, 40, 3.25, 0]}})" },
    };

    for (const auto& [first, second] : cases)
    {
        // Both manifests are new for each pair, so nothing carries over from the case before.
        kt::ArtManifest kit;
        FaceManifest own;
        std::string error;

        for (const auto* text : { first, second })
        {
            // The kit's manifest takes a tree the framework has already parsed, the face part's
            // takes the raw text. Numbers such as 0.1, which have no exact binary form, therefore
            // pass through two separate conversions.
            kit.add (juce::JSON::parse (juce::String::fromUTF8 (text)));
            ASSERT_TRUE (own.addText (text, error)) << error;
        }

        expectSame (FaceLayout::from (faceAdapter::manifestOf (kit)), FaceLayout::from (own), second);
    }
}
