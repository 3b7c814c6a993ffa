/*
 * Checks that drawGlyphText draws a string from the cells of a glyph strip, and that it falls back
 * to a font when the strip cannot be used. The fixture fills an art table, builds a store and a
 * KitArt from it, and draws into a transparent image. Since the cells differ in colour, a pixel
 * read back gives the index of the cell drawn there. The returned width also tells the two paths
 * apart: the length of the run for glyphs, the width of the area for the font.
 */
#include "KitTestSupport.h"

#include "kt/art/KitArt.h"
#include "kt/style/GlyphText.h"

#include <gtest/gtest.h>

namespace
{
// A character's position here is the index of its cell: digits are 0 to 9, then the point is 10,
// the percent sign 13, the space 14 and the letters run from A at 15 to Z at 40. The expected cell
// numbers in the tests follow from this order.
const char* const kitOrder = "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Must equal the length of kitOrder, or the strip would be cut at the wrong places.
constexpr int cellCount = 41;
constexpr int cellWidth = 10;
constexpr int cellHeight = 16;

// Every cell of the test strip has a colour of its own, so a pixel tells which cell was drawn there.
juce::Colour cellColour (int index, int density)
{
    // Neighbouring cells differ by 6 in red and 4 in green, well over the tolerance of cellAt. For
    // index 40 the values are 240 and 40, still within a byte; more than 43 cells would overflow
    // red. Blue tells the two densities apart.
    return juce::Colour::fromRGB ((juce::uint8) (index * 6), (juce::uint8) (200 - index * 4),
                                  (juce::uint8) (density == 1 ? 40 : 240));
}

juce::Image testStrip (int density)
{
    std::vector<juce::Colour> colours;

    for (auto i = 0; i < cellCount; ++i)
        colours.push_back (cellColour (i, density));

    return stripImage (cellWidth * density, cellHeight * density, colours);
}

/** Which cell's colour a pixel shows: -1 for nothing drawn, -2 for anything else. */
int cellAt (const juce::Image& image, float x, float y, int density = 1)
{
    const auto pixel = image.getPixelAt ((int) x, (int) y);

    if (pixel.getAlpha() == 0)
        return -1;

    for (auto i = 0; i < cellCount; ++i)
    {
        const auto c = cellColour (i, density);

        // A difference of 1 allows for rounding while the strip is scaled. The pixel must also be
        // opaque, so a half-covered edge does not count as a cell.
        if (std::abs (pixel.getRed() - c.getRed()) <= 1 && std::abs (pixel.getGreen() - c.getGreen()) <= 1 &&
            std::abs (pixel.getBlue() - c.getBlue()) <= 1 && pixel.getAlpha() == 255)
            return i;
    }

    return -2;
}

/** A 41-cell strip of 10 x 16 cells (20 x 32 at 2x), drawn into a 24-high area, so that every
    character advances by 24 / 16 x 10 = 15 pixels. */
class GlyphFixture : public ::testing::Test
{
protected:
    // A test that needs special resources adds them to the art first and switches off the standard
    // ones here, because the store is built at the end of this call.
    void build (bool withOrder = true, bool withStrip = true)
    {
        if (withOrder)
            art.addText ("common_json", juce::String (R"({ "glyphs": { "order": ")") + kitOrder + "\" } }");

        if (withStrip)
            art.addImage ("glyphs1x_png", testStrip (1)).addImage ("glyphs2x_png", testStrip (2));

        store = std::make_unique<kt::ArtStore> (art.source());
        kitArt = kt::KitArt (*store);
    }

    // Returns the width that drawGlyphText reports. The target is not cleared between calls, so a
    // test draws once.
    float draw (const juce::String& text, int justification, float displayScale = 1.0f)
    {
        juce::Graphics g (target);
        return kt::drawGlyphText (g, kitArt, text, area, justification, displayScale, fallbackColour);
    }

    bool nothingDrawn() const { return isTransparent (target); }

    // Centre of the k-th character cell of a run starting at x.
    float slotCentre (float start, int k) const { return start + ((float) k + 0.5f) * advance; }

    TestArtSource art;
    std::unique_ptr<kt::ArtStore> store;
    kt::KitArt kitArt;
    // Starts fully transparent, so an alpha of zero means that nothing was drawn there. It is
    // larger than the area on every side, which lets the tests look for stray pixels outside.
    juce::Image target{ juce::Image::ARGB, 200, 40, true, juce::SoftwareImageType() };
    // Must stay above advance and midY, which are computed from it: members are initialised in the
    // order of their declaration.
    const juce::Rectangle<float> area{ 10.0f, 8.0f, 180.0f, 24.0f };
    const float advance = area.getHeight() / (float) cellHeight * (float) cellWidth;
    const float midY = area.getCentreY();
    const juce::Colour fallbackColour{ 0xff123456 };
};

TEST_F (GlyphFixture, CharactersAreDrawnFromTheirCellsAtTheAreasHeight)
{
    build();
    const auto total = draw ("12.5%", juce::Justification::centred);
    // The run is 5 x 15 = 75 pixels wide, so it starts at 10 + (180 - 75) / 2 = 62.5.
    const auto start = area.getX() + (area.getWidth() - 5.0f * advance) * 0.5f;

    EXPECT_FLOAT_EQ (total, 5.0f * advance);
    const int expected[] = { 1, 2, 10, 5, 13 };

    for (auto k = 0; k < 5; ++k)
        EXPECT_EQ (cellAt (target, slotCentre (start, k), midY), expected[k]) << "character " << k;

    // Each glyph spans the area from top to bottom and nothing lies beyond the run.
    EXPECT_EQ (cellAt (target, slotCentre (start, 0), area.getY() + 0.5f), 1);
    EXPECT_EQ (cellAt (target, slotCentre (start, 0), area.getBottom() - 0.5f), 1);
    EXPECT_EQ (cellAt (target, slotCentre (start, 0), area.getY() - 1.5f), -1);
    EXPECT_EQ (cellAt (target, start - 2.0f, midY), -1);
    EXPECT_EQ (cellAt (target, start + total + 2.0f, midY), -1);
}

TEST_F (GlyphFixture, LowerCaseLettersUseTheirCapitalsCells)
{
    build();
    draw ("dB", juce::Justification::left);

    // D is the fourth letter after the 15 cells of digits and signs, so its index is 15 + 3 = 18.
    EXPECT_EQ (cellAt (target, slotCentre (area.getX(), 0), midY), 18);
    EXPECT_EQ (cellAt (target, slotCentre (area.getX(), 1), midY), 16);
}

TEST_F (GlyphFixture, ACharacterWithoutACellLeavesABlankOfOneCell)
{
    build();
    const auto total = draw ("#1", juce::Justification::centred);
    const auto start = area.getX() + (area.getWidth() - 2.0f * advance) * 0.5f;

    // The unknown character still counts towards the width: 2 x 15 = 30. Without its blank the
    // digit would be centred alone.
    EXPECT_FLOAT_EQ (total, 2.0f * advance);
    EXPECT_EQ (cellAt (target, slotCentre (start, 0), midY), -1);
    EXPECT_EQ (cellAt (target, slotCentre (start, 1), midY), 1);
}

TEST_F (GlyphFixture, RightJustifiedTextWiderThanTheAreaStartsLeftOfIt)
{
    build();
    const juce::String text ("0123456789012345"); // 16 x 15 = 240 pixels in a 180-pixel area
    draw (text, juce::Justification::right);
    // The start is 190 - 240 = -50, so the first characters fall off the image.
    const auto start = area.getRight() - (float) text.length() * advance;

    EXPECT_LT (start, area.getX());
    EXPECT_EQ (cellAt (target, slotCentre (start, 15), midY), 5);
    // This cell's centre is at -50 + 3.5 x 15 = 2.5, left of the area, which begins at 10: the run
    // is not clipped to the area.
    EXPECT_EQ (cellAt (target, slotCentre (start, 3), midY), 3);
}

TEST_F (GlyphFixture, TheStripIsTakenAtTheDisplayDensity)
{
    build();
    draw ("7", juce::Justification::left, 2.0f);

    // Matched against the density 2 colours. A glyph taken from the density 1 strip would differ
    // in blue and give -2.
    EXPECT_EQ (cellAt (target, slotCentre (area.getX(), 0), midY, 2), 7);
}

TEST_F (GlyphFixture, WithoutAManifestOrderLettersHaveNoCell)
{
    build (false);
    // The built-in order has 14 characters, so the 410-pixel strip has cells 29 pixels wide.
    const auto total = draw ("ON", juce::Justification::centred);

    // 410 / 14 is cut down to 29, so two characters at a scale of 24 / 16 take 2 x 1.5 x 29 = 87
    // pixels, although neither has a cell to draw.
    EXPECT_FLOAT_EQ (total, 2.0f * area.getHeight() / (float) cellHeight * 29.0f);
    EXPECT_TRUE (nothingDrawn());
}

TEST_F (GlyphFixture, AnEmptyStringDrawsNothing)
{
    build();

    // The area's width is returned here as well, not zero, so this value alone does not prove that
    // a font was used.
    EXPECT_FLOAT_EQ (draw ({}, juce::Justification::centred), area.getWidth());
    EXPECT_TRUE (nothingDrawn());
}

class FontPath : public GlyphFixture
{
protected:
    // The font path draws in the fallback colour and only there.
    bool drewTextInFallbackColour() const
    {
        auto solid = 0;

        for (auto y = 0; y < target.getHeight(); ++y)
        {
            for (auto x = 0; x < target.getWidth(); ++x)
            {
                const auto pixel = target.getPixelAt (x, y);

                // Faint edge pixels carry too little colour to compare.
                if (pixel.getAlpha() < 128)
                    continue;

                if (std::abs (pixel.getRed() - fallbackColour.getRed()) > 2 ||
                    std::abs (pixel.getGreen() - fallbackColour.getGreen()) > 2 ||
                    std::abs (pixel.getBlue() - fallbackColour.getBlue()) > 2)
                    return false;

                solid += pixel.getAlpha() == 255 ? 1 : 0;
            }
        }

        // An untouched image would pass the colour check above, so more than 20 opaque pixels are
        // required as proof that text was drawn.
        return solid > 20;
    }
};

TEST_F (FontPath, WithoutAGlyphStripTextIsDrawnInTheFallbackColour)
{
    build (true, false);

    // Glyphs would have reported 2 x 15 = 30; the area's width of 180 shows that the font was
    // used.
    EXPECT_FLOAT_EQ (draw ("ON", juce::Justification::centred), area.getWidth());
    EXPECT_TRUE (drewTextInFallbackColour());
}

TEST_F (FontPath, AStripNarrowerThanItsCellCountFallsBackToTheFont)
{
    art.addText ("common_json", juce::String (R"({ "glyphs": { "order": ")") + kitOrder + "\" } }")
        .addImage ("glyphs1x_png", solidImage (30, cellHeight, juce::Colours::red));
    build (false, false);

    EXPECT_FLOAT_EQ (draw ("12", juce::Justification::centred), area.getWidth());
    EXPECT_TRUE (drewTextInFallbackColour());
}

TEST_F (FontPath, AStripThatDoesNotDecodeFallsBackToTheFont)
{
    // The name is that of a glyph strip, so the resource is taken as one, and only decoding shows
    // that it holds no image.
    art.addText ("glyphs1x_png", "not an image");
    build (true, false);

    EXPECT_FLOAT_EQ (draw ("12", juce::Justification::centred), area.getWidth());
    EXPECT_TRUE (drewTextInFallbackColour());
}
} // namespace
