/*
 * Checks how a KitArt finds its art and which values the shared fonts and palette hold. The art
 * tests put named images in a TestArtSource, build an ArtStore from it and a KitArt over that
 * store, then compare the KitArt's pieces with the store's own answers. Others build a KitArt with
 * no store, to pin its fallback answers and its scale arithmetic. The style tests need no art at
 * all.
 */
#include "KitTestSupport.h"

#include "kt/art/KitArt.h"
#include "kt/style/Fonts.h"
#include "kt/style/Palette.h"

#include <gtest/gtest.h>

namespace
{
TEST (KitArt, FindsTheKitPiecesByExactStemAndCopiesTheManifest)
{
    TestArtSource art;
    art.addText ("art_json", R"({ "frames": { "lamp": 4 } })")
        .addImage ("knob1x_png", solidImage (2, 2, juce::Colours::white))
        .addImage ("Lamp1x_png", solidImage (2, 2, juce::Colours::white)) // not "lamp"
        .addImage ("glyphs2x_png", solidImage (2, 2, juce::Colours::white))
        .addImage ("lever1x_png", solidImage (2, 2, juce::Colours::white));
    // The source is taken only after the last add, because its name table points into the strings
    // that art holds.
    kt::ArtStore store (art.source());
    const kt::KitArt kitArt (store);

    EXPECT_EQ (kitArt.knob, store.find ("knob"));
    EXPECT_NE (kitArt.knob, nullptr);
    EXPECT_NE (kitArt.glyphs, nullptr);
    EXPECT_EQ (kitArt.lamp, nullptr);
    EXPECT_EQ (kitArt.panel, nullptr);
    EXPECT_EQ (kitArt.piece ("lever"), store.find ("lever"));
    EXPECT_EQ (kitArt.piece ("missing"), nullptr);
    // The fallback passed in is 1, so an answer of 4 must come from the manifest text, even though
    // no image with the stem "lamp" was found.
    EXPECT_EQ (kitArt.manifest.frameCount ("lamp", 1), 4);
    EXPECT_EQ (kitArt.store, &store);
    EXPECT_EQ (kitArt.scale, 1.0f);
}

TEST (KitArt, WithoutAStoreEveryPieceIsNull)
{
    const kt::KitArt kitArt;

    EXPECT_EQ (kitArt.piece ("lever"), nullptr);
    EXPECT_EQ (kitArt.panel, nullptr);
    // With no manifest entry to read, the rectangle passed in comes back unchanged.
    EXPECT_EQ (kitArt.manifest.rect ("lever", { 1, 2, 3, 4 }), juce::Rectangle<float> (1, 2, 3, 4));
}

TEST (KitArt, DisplayScaleIsTheContextsPixelScaleTimesTheEditorScale)
{
    kt::KitArt kitArt;
    kitArt.scale = 1.5f;
    juce::Image image (juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    EXPECT_FLOAT_EQ (kitArt.displayScale (g), 1.5f); // an ordinary image has one device pixel per pixel

    // A context that draws two device pixels per logical pixel, as on a 200 % display.
    g.addTransform (juce::AffineTransform::scale (2.0f));
    // The editor scale of 1.5 times the context's 2 gives 3.
    EXPECT_FLOAT_EQ (kitArt.displayScale (g), 3.0f);
}

TEST (KitStyle, BoldAndPlainFontsDifferOnlyInStyle)
{
    const auto plain = kt::plainFont (17.0f);
    const auto bold = kt::boldFont (17.0f);

    EXPECT_FLOAT_EQ (plain.getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (bold.getHeight(), 17.0f);
    EXPECT_EQ (bold.getTypefaceName(), plain.getTypefaceName());
    EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
    EXPECT_NE (plain.getTypefaceStyle(), "Bold");
    EXPECT_EQ (plain.getHorizontalScale(), bold.getHorizontalScale());
}

TEST (KitStyle, EveryPaletteColourIsOpaque)
{
    for (const auto& colour : { kt::Palette::background, kt::Palette::surface, kt::Palette::outline,
                                kt::Palette::text, kt::Palette::textDim, kt::Palette::accent,
                                kt::Palette::accentDeep, kt::Palette::green, kt::Palette::amber })
        EXPECT_EQ (colour.getAlpha(), 0xff) << colour.toDisplayString (true);
}
} // namespace
