/*
 * Checks how a kt::Lane draws its background, bar and markers, and how it filters the values it is
 * given. The drawing tests set a state, take a snapshot and probe single pixels on both sides of
 * an expected edge, so a shift of one pixel in the inset or the bar is caught. The state tests
 * attach a repaint counter and read it after each call. The pixel positions follow from the bounds
 * each test sets, so changing a size means working them out again.
 */
#include "ControlsTestSupport.h"

#include "kt/controls/Lane.h"
#include "kt/style/Palette.h"

namespace
{
// A function, not a constant: the palette's colours are not there yet while statics start.
juce::Colour boxFillColour()
{
    return kt::Palette::background.darker (0.4f);
}

const juce::Colour bezelColour (0xff208080);

// A 200 x 50 lane: its track is inset by 0.22 x 50 = 11 on every side, x 11..189 and y 11..39.
class LaneTest : public ::testing::Test
{
protected:
    LaneTest() { lane.setBounds (0, 0, 200, 50); }

    kt::Lane lane{ "Level" };
};

TEST_F (LaneTest, WithoutArtDrawsAnOutlinedDarkBoxAndABarFromTheLeft)
{
    lane.setPosition (0.5f, {});
    const auto image = snapshot (lane);

    // Pixel 5 lies between the outline at the edge and the track at 11, so it shows the background
    // alone.
    EXPECT_TRUE (pixelIs (image, 5, 25, boxFillColour()));
    EXPECT_TRUE (pixelIs (image, 0, 25, kt::Palette::outline));
    EXPECT_TRUE (pixelIs (image, 100, 0, kt::Palette::outline));
    EXPECT_TRUE (pixelIs (image, 100, 49, kt::Palette::outline));
    EXPECT_TRUE (pixelIs (image, 10, 25, boxFillColour())) << "left of the track";
    EXPECT_TRUE (pixelIs (image, 11, 25, kt::Palette::accent));
    EXPECT_TRUE (pixelIs (image, 99, 25, kt::Palette::accent));
    EXPECT_TRUE (pixelIs (image, 100, 25, boxFillColour())) << "half of the 178-wide track ends at 100";
    // The track covers rows 11 to 38, so the bar must fill both of these and neither 10 nor 39.
    EXPECT_TRUE (pixelIs (image, 50, 11, kt::Palette::accent));
    EXPECT_TRUE (pixelIs (image, 50, 38, kt::Palette::accent));
    EXPECT_TRUE (pixelIs (image, 50, 10, boxFillColour()));
    EXPECT_TRUE (pixelIs (image, 50, 39, boxFillColour()));
}

TEST_F (LaneTest, DrawsTheBarInItsFillColour)
{
    lane.fillColour = juce::Colour (0xff3366ff);
    lane.setPosition (1.0f, {});
    const auto image = snapshot (lane);

    // A full bar ends at 189, which makes 188 its last pixel; 190 is already outside the track.
    EXPECT_TRUE (pixelIs (image, 188, 25, lane.fillColour));
    EXPECT_TRUE (pixelIs (image, 190, 25, boxFillColour()));
}

struct CentredCase
{
    // A bar end that falls inside a pixel is left out of this range: at 0.25 the bar starts at 100
    // - 44.5 = 55.5, so the first whole pixel is 56.
    float position;
    int firstBarPixel; // -1: no bar
    int lastBarPixel;
};

class CentredLaneTest : public ::testing::TestWithParam<CentredCase>
{
};

TEST_P (CentredLaneTest, GrowsTheBarFromTheMiddleTowardsThePosition)
{
    const auto [position, first, last] = GetParam();
    kt::Lane lane ("Balance");
    lane.setBounds (0, 0, 200, 50);
    lane.centred = true;
    lane.setPosition (position, "moved");
    const auto image = snapshot (lane);

    // Starts at 12 and stops at 187, one pixel inside the track's ends at 11 and 188.
    for (int x = 12; x < 188; ++x)
    {
        // With no bar both limits are -1, so this compares x with -2 and 0, skips nothing, and the
        // whole track must show the box colour.
        if (x == first - 1 || x == last + 1)
            continue; // half covered by the bar's end
        const auto inBar = first >= 0 && x >= first && x <= last;
        EXPECT_TRUE (pixelIs (image, x, 25, inBar ? kt::Palette::accent : boxFillColour(), 3));
    }
}

// The middle of the track is at 100; a quarter of it is 44.5 wide.
INSTANTIATE_TEST_SUITE_P (Lane, CentredLaneTest,
                          ::testing::Values (CentredCase{ 0.5f, -1, -1 }, CentredCase{ 0.25f, 56, 99 },
                                             CentredCase{ 0.75f, 100, 143 }, CentredCase{ 0.0f, 12, 99 },
                                             CentredCase{ 1.0f, 100, 188 }));

// Index 1 is set last on purpose, so that the order of the calls differs from the order of the
// indices.
TEST_F (LaneTest, DrawsVisibleMarkersOverTheBarAcrossItsWholeHeightInIndexOrder)
{
    const juce::Colour red (0xffff0000), blue (0xff0000ff), green (0xff00ff00);
    lane.setPosition (1.0f, {});
    lane.setMarker (0, 0.5f, red, "target");
    lane.setMarker (3, 0.5f, blue, "peak"); // same place, later index: drawn last
    lane.setMarker (1, 0.25f, green, "floor");
    const auto image = snapshot (lane);

    // Rows 0 and 49 are the outline's, so a marker has to cover the outline too, not just the
    // track.
    for (auto y : { 0, 2, 25, 47, 49 })
    {
        EXPECT_TRUE (pixelIs (image, 99, y, blue));
        EXPECT_TRUE (pixelIs (image, 100, y, blue));
        EXPECT_TRUE (pixelIs (image, 55, y, green)) << "a tick 2 wide centred on 11 + 178 / 4";
    }

    // The tick at 0.5 covers pixels 99 and 100, so the bar must be untouched a little further out
    // on both sides; row 5 is above the track, where the background shows instead.
    EXPECT_TRUE (pixelIs (image, 102, 25, kt::Palette::accent));
    EXPECT_TRUE (pixelIs (image, 97, 25, kt::Palette::accent));
    EXPECT_TRUE (pixelIs (image, 102, 5, boxFillColour()));
}

TEST_F (LaneTest, ClearedMarkersAreNotDrawn)
{
    lane.setMarker (2, 0.5f, juce::Colours::red, "x");
    lane.clearMarkers();
    const auto image = snapshot (lane);

    EXPECT_TRUE (pixelIs (image, 100, 5, boxFillColour()));
}

// The inset is 0.22 x 100 = 22 on each side, which leaves a track of 0 at width 44 and of -4 at
// width 40. Neither the full bar nor the marker may appear then.
TEST (Lane, ALaneAtMostFortyFourHundredthsOfItsHeightWideDrawsOnlyItsBackground)
{
    for (auto width : { 40, 44 })
    {
        kt::Lane lane ("Level");
        lane.setBounds (0, 0, width, 100);
        lane.setPosition (1.0f, {});
        lane.setMarker (0, 0.5f, juce::Colours::red, {});
        const auto image = snapshot (lane);

        for (auto y : { 3, 50, 96 })
            for (int x = 3; x < width - 3; ++x)
                EXPECT_TRUE (pixelIs (image, x, y, boxFillColour())) << "width " << width;
    }
}

// One mix of art and the colour it must give beside the track. A panel without a usable bezel
// expects transparent pixels, because the lane then leaves its background to the panel.
struct BackgroundCase
{
    const char* what;
    bool withArt;
    bool bezel;
    bool brokenBezel;
    bool panel;
    juce::Colour expected;
};

class LaneBackgroundTest : public ::testing::TestWithParam<BackgroundCase>
{
};

TEST_P (LaneBackgroundTest, DrawsTheBezelOrTheBoxOrNothingWhenThePanelHasIt)
{
    const auto& c = GetParam();
    TestArt art;

    if (c.bezel)
        art.image ("bezel", stripImage (8, 4, { bezelColour }));

    // Art that is present but cannot be decoded has to behave like a missing bezel: the box is
    // drawn, or nothing if there is a panel.
    if (c.brokenBezel)
        art.brokenImage ("bezel");

    if (c.panel)
        art.image ("panel", stripImage (4, 4, { juce::Colours::white }));

    kt::Lane lane ("Level");
    lane.setBounds (0, 0, 200, 50);
    // The lane gets a pointer to the kit inside art, so art is declared first and outlives the
    // lane.
    lane.art = c.withArt ? &art.kit() : nullptr;
    lane.setPosition (0.5f, {});
    const auto image = snapshot (lane);

    EXPECT_TRUE (pixelIs (image, 5, 25, c.expected)) << c.what;
    // The bar must be there in every case, even where the lane draws no background.
    EXPECT_TRUE (pixelIs (image, 50, 25, kt::Palette::accent)) << c.what;
}

// GoogleTest evaluates this list when it registers the tests from main, after static
// initialisation, so calling boxFillColour() here already finds the palette's colours.
INSTANTIATE_TEST_SUITE_P (
    Lane, LaneBackgroundTest,
    ::testing::Values (
        BackgroundCase{ "no art", false, false, false, false, boxFillColour() },
        BackgroundCase{ "art without bezel or panel", true, false, false, false, boxFillColour() },
        BackgroundCase{ "a bezel", true, true, false, false, bezelColour },
        BackgroundCase{ "a bezel and a panel", true, true, false, true, bezelColour },
        BackgroundCase{ "a panel only", true, false, false, true, juce::Colours::transparentBlack },
        BackgroundCase{ "an undecodable bezel", true, false, true, false, boxFillColour() },
        BackgroundCase{ "an undecodable bezel and a panel", true, false, true, true,
                        juce::Colours::transparentBlack }));

TEST_F (LaneTest, TakesClampedPositionsAndIgnoresChangesTooSmallToSeeUnlessSpoken)
{
    // JUCE drops repaints of an invisible component, so without this the counter would stay at 0.
    lane.setVisible (true);
    auto& repaints = RepaintCounter::attachTo (lane);
    EXPECT_EQ (lane.getDescription(), "");

    lane.setPosition (1.5f, {});
    EXPECT_EQ (lane.getPosition(), 1.0f);
    EXPECT_EQ (repaints.count, 1);
    EXPECT_EQ (lane.getDescription(), "") << "no spoken text, no description";

    // A step of 0.001 without text is dropped entirely: the stored position stays at 1.0, not just
    // the picture.
    lane.setPosition (0.999f, {});
    EXPECT_EQ (lane.getPosition(), 1.0f);
    EXPECT_EQ (repaints.count, 1);

    lane.setPosition (0.999f, "almost full");
    EXPECT_EQ (lane.getPosition(), 0.999f);
    EXPECT_EQ (lane.getDescription(), "Level: almost full");
    EXPECT_EQ (repaints.count, 2);

    lane.setPosition (0.999f, "almost full");
    EXPECT_EQ (repaints.count, 3) << "spoken text always counts";

    // A step of 0.003 is large enough to be taken without text, and the last spoken description
    // stays in place.
    lane.setPosition (0.996f, {});
    EXPECT_EQ (lane.getPosition(), 0.996f);
    EXPECT_EQ (lane.getDescription(), "Level: almost full");

    lane.setPosition (-2.0f, {});
    EXPECT_EQ (lane.getPosition(), 0.0f);
}

TEST_F (LaneTest, KeepsFourMarkersAndIgnoresAnyOtherIndex)
{
    lane.setVisible (true);
    auto& repaints = RepaintCounter::attachTo (lane);

    // Valid indices run from 0 to 3; the values tried here include the nearest one on each side. A
    // refused call must not even cause a repaint.
    for (auto index : { -1, 4, 100 })
        lane.setMarker (index, 0.5f, juce::Colours::red, "out");

    EXPECT_EQ (repaints.count, 0);

    for (const auto& marker : lane.getMarkers())
        EXPECT_FALSE (marker.visible);

    lane.setMarker (0, -0.5f, juce::Colours::red, "low");
    lane.setMarker (3, 1.5f, juce::Colours::blue, "high");
    EXPECT_EQ (repaints.count, 2);

    const auto& markers = lane.getMarkers();
    EXPECT_EQ (markers[0].position, 0.0f);
    EXPECT_EQ (markers[0].label, "low");
    EXPECT_TRUE (markers[0].visible);
    EXPECT_EQ (markers[3].position, 1.0f);
    EXPECT_EQ (markers[3].colour, juce::Colours::blue);
    EXPECT_FALSE (markers[1].visible);

    lane.clearMarkers();

    // Clearing resets the colour, label and position as well as the visible flag, so nothing of an
    // old marker remains to be read.
    for (const auto& marker : lane.getMarkers())
    {
        EXPECT_FALSE (marker.visible);
        EXPECT_EQ (marker.position, 0.0f);
        EXPECT_EQ (marker.colour, juce::Colours::transparentBlack);
        EXPECT_EQ (marker.label, "");
    }
}

TEST_F (LaneTest, TakesClicksForItselfButNotForChildrenAndPresentsItselfAsStaticText)
{
    // Both start as the opposite of what is expected, so the test fails if the call leaves them
    // unwritten.
    bool forItself = false, forChildren = true;
    lane.getInterceptsMouseClicks (forItself, forChildren);
    EXPECT_TRUE (forItself);
    EXPECT_FALSE (forChildren);
    EXPECT_EQ (lane.getTitle(), "Level");

    const auto handler = lane.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_FALSE (handler->getActions().contains (juce::AccessibilityActionType::press));
}

} // namespace
