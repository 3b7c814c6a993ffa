#include "kt/art/ResourceName.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase
{
    const char* identifier;
    bool isArt;
    const char* stem;
    int scale;
    const char* extension;
};

std::ostream& operator<< (std::ostream& os, const NameCase& c)
{
    return os << c.identifier;
}

class ResourceNameParsing : public ::testing::TestWithParam<NameCase>
{
};

TEST_P (ResourceNameParsing, SplitsIdentifierIntoStemScaleAndExtension)
{
    const auto& expected = GetParam();
    const auto parsed = kt::parseResourceName (expected.identifier);

    EXPECT_EQ (parsed.isArt, expected.isArt);

    if (expected.isArt)
    {
        EXPECT_EQ (parsed.stem, juce::String (expected.stem));
        EXPECT_EQ (parsed.scale, expected.scale);
        EXPECT_EQ (parsed.extension, juce::String (expected.extension));
    }
}

INSTANTIATE_TEST_SUITE_P (
    Identifiers, ResourceNameParsing,
    ::testing::Values (
        // What the embedding makes of "panel@2x.png", "art.json" and friends.
        NameCase{ "panel2x_png", true, "panel", 2, "png" },
        NameCase{ "lever1x_png", true, "lever", 1, "png" }, NameCase{ "logo3x_png", true, "logo", 3, "png" },
        NameCase{ "art_json", true, "art", 1, "json" },
        NameCase{ "quenbyBrushMask2x_png", true, "quenbyBrushMask", 2, "png" },
        // A density written with its own underscore, and one without any density.
        NameCase{ "knob_2x_png", true, "knob", 2, "png" }, NameCase{ "knob_png", true, "knob", 1, "png" },
        // Only 1x to 3x are densities; anything else stays part of the stem.
        NameCase{ "knob4x_png", true, "knob4x", 1, "png" },
        NameCase{ "knob0x_png", true, "knob0x", 1, "png" },
        NameCase{ "knob2X_png", true, "knob2X", 1, "png" },
        // A two-character stem is never read as a density.
        NameCase{ "2x_png", true, "2x", 1, "png" },
        // Nothing left once the density is removed.
        NameCase{ "_2x_png", false, "", 0, "" },
        // No underscore, or only a leading one.
        NameCase{ "png", false, "", 0, "" }, NameCase{ "_png", false, "", 0, "" },
        NameCase{ "", false, "", 0, "" },
        // Only the extension is lower-cased; the stem is compared exactly elsewhere.
        NameCase{ "ART_JSON", true, "ART", 1, "json" }, NameCase{ "common_json", true, "common", 1, "json" },
        // The last underscore separates the extension.
        NameCase{ "my_piece_2x_png", true, "my_piece", 2, "png" },
        NameCase{ "tar_gz_", true, "tar_gz", 1, "" }));
} // namespace
