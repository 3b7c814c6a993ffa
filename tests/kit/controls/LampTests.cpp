/*
 * Paints kt::Lamp into images and reads pixels back to tell which of its two looks it used: a
 * frame of the lamp strip when the kit's art has a usable one, or a drawn disc otherwise.
 * setState() takes a number, which picks the frame or colour, and a word, which goes into the
 * spoken description. The LampTest fixture has no art and serves the checks on description,
 * repainting and accessibility.
 */
#include "ControlsTestSupport.h"

#include "kt/controls/Lamp.h"
#include "kt/style/Palette.h"

namespace
{
const juce::Colour frameColours[] = { juce::Colour (0xff2040c0), juce::Colour (0xffc02040),
                                      juce::Colour (0xff20c040), juce::Colour (0xffc0c020) };

// density multiplies the side of a frame, 10 pixels at density 1. frames can be 1 to 4, as there
// are four colours.
juce::Image lampStrip (int frames, int density = 1)
{
    return stripImage (10 * density, 10 * density, { frameColours, frameColours + frames });
}

class LampTest : public ::testing::Test
{
protected:
    LampTest() { lamp.setBounds (0, 0, 100, 100); }

    kt::Lamp lamp{ "Power" };
};

struct FrameCase
{
    int framesInStrip;
    int state;
    int expectedFrame;
};

class LampFrameTest : public ::testing::TestWithParam<FrameCase>
{
};

// A state past the end shows the last frame, and so does a negative one: with three frames, 5 and
// -1 both give frame 2; with two frames, state 2 gives frame 1.
TEST_P (LampFrameTest, DrawsTheFrameOfItsStateClampedToTheStrip)
{
    const auto [framesInStrip, state, expectedFrame] = GetParam();
    TestArt art;
    art.image ("lamp", lampStrip (framesInStrip))
        .manifest ("{ \"frames\": { \"lamp\": " + juce::String (framesInStrip) + " } }");

    kt::Lamp lamp ("Power");
    lamp.setBounds (0, 0, 40, 20);
    lamp.art = &art.kit();
    lamp.setState (state, {});

    const auto image = snapshot (lamp);
    EXPECT_TRUE (pixelIs (image, 20, 10, frameColours[expectedFrame]));
    EXPECT_TRUE (pixelIs (image, 1, 1, frameColours[expectedFrame])); // stretched over the whole lamp
}

INSTANTIATE_TEST_SUITE_P (Lamp, LampFrameTest,
                          ::testing::Values (FrameCase{ 3, 0, 0 }, FrameCase{ 3, 1, 1 }, FrameCase{ 3, 2, 2 },
                                             FrameCase{ 3, 5, 2 }, FrameCase{ 3, -1, 2 },
                                             FrameCase{ 4, 3, 3 }, FrameCase{ 4, 7, 3 },
                                             FrameCase{ 4, -4, 3 }, FrameCase{ 2, 2, 1 }));

TEST (Lamp, WithoutAFramesKeyTakesTheStripForThreeFrames)
{
    TestArt art;
    art.image ("lamp", lampStrip (3)).manifest (R"({ "frames": { "lamp": null } })");
    kt::Lamp lamp ("Power");
    lamp.setBounds (0, 0, 30, 10);
    lamp.art = &art.kit();
    lamp.setState (2, {});

    // Read as three frames, the 30 x 10 strip shows its last cell all over the lamp. Taken as a
    // single frame it would show the middle colour at x 15.
    EXPECT_TRUE (pixelIs (snapshot (lamp), 15, 5, frameColours[2]));
}

TEST (Lamp, PicksTheDensityForThePixelsItPaintsInto)
{
    TestArt art;
    // The density 2 strip is plain white, so one pixel tells which strip was picked.
    art.image ("lamp", lampStrip (3, 1), 1)
        .image ("lamp",
                stripImage (20, 20, { juce::Colours::white, juce::Colours::white, juce::Colours::white }), 2);
    kt::Lamp lamp ("Power");
    lamp.setBounds (0, 0, 10, 10);
    lamp.art = &art.kit();

    EXPECT_TRUE (pixelIs (snapshot (lamp, 1.0f), 5, 5, frameColours[0]));
    // At scale 2 the lamp's point (5, 5) lies at pixel (10, 10).
    EXPECT_TRUE (pixelIs (snapshot (lamp, 2.0f), 10, 10, juce::Colours::white));

    art.kit().scale = 2.0f; // the editor drawn at twice the design size
    EXPECT_TRUE (pixelIs (snapshot (lamp, 1.0f), 5, 5, juce::Colours::white));
}

struct DiscCase
{
    int state;
    juce::Colour colour;
    bool glows;
};

class LampDiscTest : public ::testing::TestWithParam<DiscCase>
{
};

// A 200 x 100 lamp draws in the centred 100 x 100 square: the disc spans x 62..138 and y 12..88,
// the glow reaches 14 further on every side, the outline is 6 thick on the disc's edge.
TEST_P (LampDiscTest, WithoutArtDrawsACentredDiscInTheStateColourGlowingWhileLit)
{
    const auto [state, colour, glows] = GetParam();

    // No art at all, and art that lacks a lamp piece, have to look the same.
    for (auto withArtButNoLamp : { false, true })
    {
        TestArt art;
        kt::Lamp lamp ("Power");
        lamp.setBounds (0, 0, 200, 100);
        lamp.art = withArtButNoLamp ? &art.kit() : nullptr;
        lamp.setState (state, {});
        const auto image = snapshot (lamp);

        // The points follow from the sizes above: x 70 is inside the disc and past the outline,
        // which ends at 65; y 5 and x 52 lie in the glow only, between the disc and the glow's
        // edge at y -2 and x 48; x 40 and 160 are beyond the glow, which spans x 48..152.
        EXPECT_TRUE (pixelIs (image, 100, 50, colour));
        EXPECT_TRUE (pixelIs (image, 70, 50, colour));
        EXPECT_TRUE (
            pixelIs (image, 100, 5, glows ? colour.withAlpha (0.25f) : juce::Colours::transparentBlack, 4));
        EXPECT_TRUE (
            pixelIs (image, 52, 50, glows ? colour.withAlpha (0.25f) : juce::Colours::transparentBlack, 4));
        EXPECT_TRUE (pixelIs (image, 40, 50, juce::Colours::transparentBlack));
        EXPECT_TRUE (pixelIs (image, 160, 50, juce::Colours::transparentBlack));

        // The outline darkens the disc's rim with the background colour at 0.6.
        EXPECT_TRUE (pixelIs (image, 100, 12, over (colour, kt::Palette::background, 0.6f), 3));
    }
}

// Only state 0 is dark; 1 and 2 have their own colours, and the other numbers tried, 5 and -1,
// light up in the accent colour.
INSTANTIATE_TEST_SUITE_P (Lamp, LampDiscTest,
                          ::testing::Values (DiscCase{ 0, kt::Palette::outline, false },
                                             DiscCase{ 1, kt::Palette::amber, true },
                                             DiscCase{ 2, kt::Palette::green, true },
                                             DiscCase{ 5, kt::Palette::accent, true },
                                             DiscCase{ -1, kt::Palette::accent, true }));

TEST (Lamp, ALampPieceThatCannotBeDecodedGivesTheDisc)
{
    TestArt art;
    art.brokenImage ("lamp");
    kt::Lamp lamp ("Power");
    lamp.setBounds (0, 0, 100, 100);
    lamp.art = &art.kit();
    lamp.setState (2, "on");

    // The piece exists in the kit although its image cannot be decoded, so a null check alone
    // would not lead to the disc.
    ASSERT_NE (art.kit().lamp, nullptr);
    EXPECT_TRUE (pixelIs (snapshot (lamp), 50, 50, kt::Palette::green));
}

TEST_F (LampTest, IsOffAndSaysSoUntilToldOtherwise)
{
    EXPECT_EQ (lamp.getState(), 0);
    EXPECT_EQ (lamp.getTitle(), "Power");
    EXPECT_EQ (lamp.getDescription(), "Power: off");
}

TEST_F (LampTest, DescribesItsStateWithTheSpokenWordOrOff)
{
    struct Step
    {
        int state;
        const char* word;
        const char* description;
    };

    // The word alone decides the description: state 2 with an empty word is spoken as off, even
    // though the lamp is lit.
    for (const auto& step : { Step{ 1, "ready", "Power: ready" }, Step{ 2, "", "Power: off" },
                              Step{ 0, "", "Power: off" }, Step{ 3, "clipping", "Power: clipping" } })
    {
        lamp.setState (step.state, step.word);
        EXPECT_EQ (lamp.getState(), step.state);
        EXPECT_EQ (lamp.getDescription(), step.description);
    }
}

TEST_F (LampTest, RepaintsOnlyWhenTheStateOrItsWordChanges)
{
    // JUCE ignores repaint() on a hidden component, so without this the count would stay at 0.
    lamp.setVisible (true);
    auto& repaints = RepaintCounter::attachTo (lamp);

    lamp.setState (0, "");
    EXPECT_EQ (repaints.count, 0) << "the state it starts in";

    lamp.setState (1, "on");
    EXPECT_EQ (repaints.count, 1);
    lamp.setState (1, "on");
    EXPECT_EQ (repaints.count, 1) << "the same state and word again";

    lamp.setState (1, "hot");
    EXPECT_EQ (repaints.count, 2) << "a new word alone";
    lamp.setState (2, "hot");
    EXPECT_EQ (repaints.count, 3) << "a new state alone";
}

TEST_F (LampTest, LetsClicksThroughAndPresentsItselfAsStaticText)
{
    bool forItself = true, forChildren = true;
    lamp.getInterceptsMouseClicks (forItself, forChildren);
    EXPECT_FALSE (forItself);
    EXPECT_FALSE (forChildren);

    // Created by hand, as JUCE hands out a component's own handler only while it is in a native
    // window.
    const auto handler = lamp.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);

    for (auto action : { juce::AccessibilityActionType::press, juce::AccessibilityActionType::toggle,
                         juce::AccessibilityActionType::focus, juce::AccessibilityActionType::showMenu })
        EXPECT_FALSE (handler->getActions().contains (action));
}

} // namespace
