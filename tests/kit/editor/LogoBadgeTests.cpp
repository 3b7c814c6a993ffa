/*
 * Tests how the logo badge draws itself at rest, hovered, held down and without a logo. The
 * fixture builds a badge on its own from a one-colour logo. Each test sizes it, sends mouse events
 * straight to its handlers where needed, and compares pixels of a snapshot with the logo colour or
 * with transparency.
 */
#include "EditorTestSupport.h"

#include "kt/art/ArtStore.h"
#include "kt/style/Palette.h"

#include <memory>

namespace
{
const auto logoColour = juce::Colour (0xff406080);

/** A badge on its own with the kit's logo art, as the editor base builds it. */
class LogoBadgeFixture : public ::testing::Test
{
protected:
    LogoBadgeFixture()
    {
        // The picture has to be in place before the store and the kit art are built from it, and
        // the badge comes last because it takes a pointer to the kit art.
        art.image ("logo", solidImage (44, 44, logoColour));
        store = std::make_unique<kt::ArtStore> (art.source());
        kitArt = std::make_unique<kt::KitArt> (*store);
        badge = std::make_unique<kt::EditorBase::LogoBadge> ("Tarnwick Sound", kitArt.get());
        badge->setVisible (true);
    }

    /** The badge as the mouse sees it: its handlers are public on the component. */
    juce::Component& component() { return *badge; }

    // Reverse destruction removes the badge before the kit art, and the kit art before its store.
    MemoryArt art;
    std::unique_ptr<kt::ArtStore> store;
    std::unique_ptr<kt::KitArt> kitArt;
    std::unique_ptr<kt::EditorBase::LogoBadge> badge;
};

// A badge size, the magnification for its snapshot, and the expected result. The scale turns the
// fractional inset into whole pixels: 1.76 x 25 = 44 and 1.6 x 10 = 16.
struct InsetCase
{
    int width, height;
    float scale;
    juce::Rectangle<float> logo; // where the pressed logo lies, in badge pixels
};

class PressedBadge : public LogoBadgeFixture, public ::testing::WithParamInterface<InsetCase>
{
};

TEST_P (PressedBadge, HeldDownTheLogoSinksInByFourPercentOfTheWidthOnEverySide)
{
    const auto& c = GetParam();
    badge->setSize (c.width, c.height);
    component().mouseDown (mouseEventAt (*badge, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    // Stops here if the press did not register, since the inset depends on the down state.
    ASSERT_TRUE (badge->isDown());

    // Drawn magnified, so that every edge falls well inside a pixel row or column.
    const auto image = snapshot (*badge, c.scale);
    const auto drawn = (c.logo * c.scale).toNearestInt();
    const auto middle = drawn.getCentre();

    // Each edge is probed once inside and once outside, leaving a pixel of slack for smoothing at
    // the edge itself.
    EXPECT_TRUE (pixelIs (image, drawn.getX() + 1, middle.y, logoColour));
    EXPECT_TRUE (pixelIs (image, drawn.getX() - 2, middle.y, juce::Colours::transparentBlack));
    EXPECT_TRUE (pixelIs (image, drawn.getRight() - 2, middle.y, logoColour));
    EXPECT_TRUE (pixelIs (image, drawn.getRight() + 1, middle.y, juce::Colours::transparentBlack));
    EXPECT_TRUE (pixelIs (image, middle.x, drawn.getY() + 1, logoColour));
    EXPECT_TRUE (pixelIs (image, middle.x, drawn.getY() - 2, juce::Colours::transparentBlack));
    EXPECT_TRUE (pixelIs (image, middle.x, drawn.getBottom() - 2, logoColour));
    EXPECT_TRUE (pixelIs (image, middle.x, drawn.getBottom() + 1, juce::Colours::transparentBlack));
}

// For 44 pixels the inset is 0.04 x 44 = 1.76, leaving 44 - 3.52 = 40.48. The 40 x 60 case shows
// that the height plays no part: top and bottom also move by 0.04 x 40 = 1.6, not by 2.4.
INSTANTIATE_TEST_SUITE_P (Sizes, PressedBadge,
                          ::testing::Values (InsetCase{ 44, 44, 25.0f, { 1.76f, 1.76f, 40.48f, 40.48f } },
                                             InsetCase{ 40, 60, 10.0f, { 1.6f, 1.6f, 36.8f, 56.8f } }));

TEST_F (LogoBadgeFixture, AtRestTheLogoFillsTheBadge)
{
    badge->setSize (44, 44);
    const auto image = snapshot (*badge);
    // The left edge and the bottom right corner are already logo, so nothing is inset or rounded
    // off.
    EXPECT_TRUE (pixelIs (image, 0, 22, logoColour));
    EXPECT_TRUE (pixelIs (image, 43, 43, logoColour));
}

TEST_F (LogoBadgeFixture, HoveringGlowsFaintlyButNotWhileHeldDown)
{
    badge->setSize (44, 44);
    // White at 8% over the logo: the red channel, for example, goes from 64 to about 79.
    const auto glow = over (logoColour, juce::Colours::white, 0.08f);

    component().mouseEnter (mouseEventAt (*badge, { 22.0f, 22.0f }));
    ASSERT_TRUE (badge->isOver());
    const auto hovered = snapshot (*badge);
    EXPECT_TRUE (pixelIs (hovered, 22, 22, glow, 1));
    EXPECT_TRUE (pixelIs (hovered, 1, 1, logoColour, 1)); // outside the disc

    component().mouseDown (mouseEventAt (*badge, { 22.0f, 22.0f }, juce::ModifierKeys::leftButtonModifier));
    // The pointer has not left, so this shows that the press suppresses the glow although the
    // badge is still hovered.
    EXPECT_TRUE (pixelIs (snapshot (*badge), 22, 22, logoColour, 1));
}

TEST_F (LogoBadgeFixture, WithoutArtOrWithoutALogoTheBadgeDrawsNothing)
{
    badge->setSize (44, 44);
    // Hovered on purpose: a glow drawn without a logo would then show up in the counts.
    component().mouseEnter (mouseEventAt (*badge, { 22.0f, 22.0f }));

    badge->art = nullptr;
    EXPECT_EQ (countPixels (snapshot (*badge), { 0, 0, 44, 44 }, juce::Colours::transparentBlack, 0),
               44 * 44);

    // The second case has kit art, but with no logo in it. As with null art, all 44 x 44 = 1936
    // pixels must stay transparent.
    MemoryArt empty;
    kt::ArtStore emptyStore (empty.source());
    kt::KitArt noLogo (emptyStore);
    badge->art = &noLogo;
    EXPECT_EQ (countPixels (snapshot (*badge), { 0, 0, 44, 44 }, juce::Colours::transparentBlack, 0),
               44 * 44);
}

} // namespace
