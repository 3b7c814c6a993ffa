/*
 * Tests a value window off screen through what can be observed from outside: repaint counts, its
 * accessible description and rendered pixels. The fixture supplies the window without art. A test
 * that needs art fills the in-memory resources first, then builds the store, attaches the result
 * and takes a snapshot.
 */
#include "EditorTestSupport.h"

#include "kt/art/ArtStore.h"
#include "kt/controls/ValueWindow.h"
#include "kt/style/Palette.h"

#include <memory>

namespace
{
const auto bezelColour = juce::Colour (0xff507030);

class ValueWindowFixture : public ::testing::Test
{
protected:
    ValueWindowFixture()
    {
        // JUCE ignores repaints of a hidden component, so the window must be visible before a test
        // can count them. The pixel positions checked below rely on this size.
        window.setSize (80, 30);
        window.setVisible (true);
    }

    // Add every image to art before calling this, because taking the source closes MemoryArt to
    // additions. The fixture keeps ownership of the returned object.
    kt::KitArt* buildArt()
    {
        store = std::make_unique<kt::ArtStore> (art.source());
        kitArt = std::make_unique<kt::KitArt> (*store);
        return kitArt.get();
    }

    // Members are destroyed in reverse order, so the window goes before the art it points to, and
    // the store before the resources behind its source.
    MemoryArt art;
    std::unique_ptr<kt::ArtStore> store;
    std::unique_ptr<kt::KitArt> kitArt;
    kt::ValueWindow window{ "Rate" };
};

TEST_F (ValueWindowFixture, TheSameTextTwiceChangesNothingTheSecondTime)
{
    auto& repaints = RepaintCounter::attachTo (window);
    repaints.count = 0;

    window.setText ("3.0", {});
    window.setText ("3.0", {});
    EXPECT_EQ (repaints.count, 1);
    EXPECT_EQ (window.getDescription(), "Rate: 3.0");

    // A different spoken form is a change, though the text is the same.
    window.setText ("3.0", "three");
    EXPECT_EQ (repaints.count, 2);
    EXPECT_EQ (window.getDescription(), "Rate: three");
    EXPECT_EQ (window.getText(), "3.0");

    window.setDimmed (false);
    EXPECT_EQ (repaints.count, 2);
    window.setDimmed (true);
    EXPECT_EQ (repaints.count, 3);
}

TEST_F (ValueWindowFixture, AScreenReaderHearsStaticTextWithoutActions)
{
    const auto handler = window.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_FALSE (handler->getActions().contains (juce::AccessibilityActionType::press));
    EXPECT_EQ (window.getTitle(), "Rate");
}

TEST_F (ValueWindowFixture, WithoutArtOrTextOnlyTheFallbackBoxIsDrawn)
{
    const auto image = snapshot (window);
    const auto face = kt::Palette::background.darker (0.4f);

    EXPECT_TRUE (pixelIs (image, 40, 15, face));
    EXPECT_TRUE (pixelIs (image, 0, 15, kt::Palette::outline, 60));
    EXPECT_TRUE (pixelIs (image, 0, 0, juce::Colours::transparentBlack, 40)); // rounded corner
    // The area is the window inset by 3 pixels. At tolerance 0 all 1776 pixels must match the face
    // exactly, so one stray mark fails.
    EXPECT_EQ (countPixels (image, { 3, 3, 74, 24 }, face, 0), 74 * 24);      // and nothing on it
}

TEST_F (ValueWindowFixture, TheTextIsLetteredInTheMiddleInTextOrDimColour)
{
    window.setText ("888", {});
    const auto bright = snapshot (window);
    EXPECT_GT (countPixels (bright, { 5, 6, 70, 19 }, kt::Palette::text), 5);
    EXPECT_EQ (countPixels (bright, { 0, 0, 80, 5 }, kt::Palette::text), 0);

    window.setDimmed (true);
    const auto dim = snapshot (window);
    EXPECT_GT (countPixels (dim, { 5, 6, 70, 19 }, kt::Palette::textDim), 5);
    EXPECT_EQ (countPixels (dim, dim.getBounds(), kt::Palette::text), 0);
}

TEST_F (ValueWindowFixture, ABezelPieceIsStretchedBehindTheText)
{
    art.image ("bezel", solidImage (8, 3, bezelColour));
    window.art = buildArt();
    window.setText ("1", {});

    const auto image = snapshot (window);
    EXPECT_TRUE (pixelIs (image, 0, 0, bezelColour));
    EXPECT_TRUE (pixelIs (image, 79, 29, bezelColour));
    EXPECT_GT (countPixels (image, image.getBounds(), kt::Palette::text), 5);
}

TEST_F (ValueWindowFixture, PanelArtWithoutABezelDrawsNothingBehindTheText)
{
    art.image ("panel", solidImage (8, 8, bezelColour));
    window.art = buildArt();

    const auto image = snapshot (window);
    // Once art is attached, a lacking bezel does not bring back the fallback box: with no text
    // set, all 2400 pixels stay transparent.
    EXPECT_EQ (countPixels (image, image.getBounds(), juce::Colours::transparentBlack, 0), 80 * 30);
}

} // namespace
