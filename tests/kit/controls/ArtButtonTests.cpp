/*
 * Checks what kt::ArtButton draws by painting it into an image and reading back single pixels,
 * whose colours tell which frame or word was used. The fixture's build() registers the strips,
 * then makes the kit's art and hands it to the button, so a test that adds pieces of its own has
 * to do so before calling it. The last test uses no art and checks the vector button of
 * kt::LookAndFeel instead.
 */
#include "ControlsTestSupport.h"

#include "kt/controls/ArtButton.h"
#include "kt/style/LookAndFeel.h"
#include "kt/style/Palette.h"

namespace
{
const juce::Colour buttonColours[] = { juce::Colour (0xff3050a0), juce::Colour (0xffa05030),
                                       juce::Colour (0xff30a050) };
const juce::Colour wordColours[] = { juce::Colour (0xffff0000), juce::Colour (0xff00ff00),
                                     juce::Colour (0xff0000ff), juce::Colour (0xffffff00) };

/** A strip of painted words: each cell transparent but for a band across its middle fifth. */
juce::Image wordStrip()
{
    juce::Image strip (juce::Image::ARGB, 4 * 20, 20, true, juce::SoftwareImageType());

    for (int i = 0; i < 4; ++i)
        strip.clear ({ i * 20, 8, 20, 4 }, wordColours[i]);

    return strip;
}

// Turns a painted pixel back into a frame number by its colour; -1 matches no expected frame, so a
// stray colour fails the test.
int frameAt (const juce::Image& image, int x, int y)
{
    for (int i = 0; i < 3; ++i)
        if (pixelIs (image, x, y, buttonColours[i]))
            return i;

    return -1;
}

class ArtButtonTest : public ::testing::Test
{
protected:
    // framesInStrip has to be 1 to 3, since it picks the first colours of buttonColours, which
    // holds three.
    void build (int framesInStrip, bool withWords = false)
    {
        art.image ("button", stripImage (10, 10, { buttonColours, buttonColours + framesInStrip }))
            .manifest ("{ \"frames\": { \"button\": " + juce::String (framesInStrip) + " } }");

        if (withWords)
            art.image ("words", wordStrip());

        button.art = &art.kit();
        button.setBounds (0, 0, 100, 50);
        // JUCE ignores repaint() on a hidden component, so the repaint count further down depends
        // on this.
        button.setVisible (true);
    }

    TestArt art;
    kt::ArtButton button{ "Hard" };
};

TEST_F (ArtButtonTest, IsNamedTitledDescribedAndLabelledByItsName)
{
    EXPECT_EQ (button.getName(), "Hard");
    EXPECT_EQ (button.getButtonText(), "Hard");
    EXPECT_EQ (button.getTitle(), "Hard");
    EXPECT_EQ (button.getDescription(), "Hard");
    EXPECT_EQ (button.getWordIndex(), -1);
    EXPECT_EQ (button.getWordCount(), 0);
}

enum class Pointer
{
    away,
    over,
    pressed
};

struct FrameCase
{
    int framesInStrip;
    bool on;
    Pointer pointer;
    int expectedFrame;
};

class ArtButtonFrameTest : public ArtButtonTest, public ::testing::WithParamInterface<FrameCase>
{
};

// A held or toggled-on button shows frame 1; hover shows frame 2, but only on a button that is
// off, not held and has a third frame. With a single frame the wanted frame 1 is clamped to 0, as
// in the last case.
TEST_P (ArtButtonFrameTest, ShowsOffOnOrHeldAndHoverOnlyWithAThirdFrame)
{
    const auto [framesInStrip, on, pointer, expectedFrame] = GetParam();
    build (framesInStrip);
    button.setToggleState (on, juce::dontSendNotification);

    if (pointer == Pointer::over)
        enter (button, { 50.0f, 25.0f });
    else if (pointer == Pointer::pressed)
        press (button, { 50.0f, 25.0f });

    // (5, 5) lies outside the lettering box, which starts at x 10 and y 15, so the button's text
    // cannot cover the frame's colour.
    EXPECT_EQ (frameAt (snapshot (button), 5, 5), expectedFrame);
}

INSTANTIATE_TEST_SUITE_P (
    ArtButton, ArtButtonFrameTest,
    ::testing::Values (FrameCase{ 2, false, Pointer::away, 0 }, FrameCase{ 2, false, Pointer::over, 0 },
                       FrameCase{ 2, false, Pointer::pressed, 1 }, FrameCase{ 2, true, Pointer::away, 1 },
                       FrameCase{ 2, true, Pointer::over, 1 }, FrameCase{ 3, false, Pointer::away, 0 },
                       FrameCase{ 3, false, Pointer::over, 2 }, FrameCase{ 3, false, Pointer::pressed, 1 },
                       FrameCase{ 3, true, Pointer::over, 1 }, FrameCase{ 1, true, Pointer::pressed, 0 }));

struct WordCase
{
    int index;
    int count;
    int expectedWord; // the cell seen a quarter of the way across; -1: the text is lettered instead
};

class ArtButtonWordTest : public ArtButtonTest, public ::testing::WithParamInterface<WordCase>
{
};

// The count given to setWord, not the number of cells painted, decides how wide a cell is. With {
// 1, 2 } the 80 pixel strip splits into two cells of 40, and cell 1 starts at x 40; a quarter of
// the way across it is x 50, which is colour 2. An index past the end, 9 of 4, gives the last
// cell.
TEST_P (ArtButtonWordTest, PrintsTheChosenFrameOfTheWordStripOverTheButton)
{
    const auto [index, count, expectedWord] = GetParam();
    build (2, true);
    // With no text, the cases that fall back to lettering leave the bare button face at (25, 25).
    button.setButtonText ("");
    button.setWord (index, count);
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = snapshot (button);

    EXPECT_TRUE (pixelIs (image, 50, 5, buttonColours[1]));
    EXPECT_TRUE (pixelIs (image, 50, 45, buttonColours[1]));
    EXPECT_TRUE (pixelIs (image, 25, 25, expectedWord >= 0 ? wordColours[expectedWord] : buttonColours[1]));
}

INSTANTIATE_TEST_SUITE_P (ArtButton, ArtButtonWordTest,
                          ::testing::Values (WordCase{ 1, 4, 1 }, WordCase{ 0, 4, 0 }, WordCase{ 3, 4, 3 },
                                             WordCase{ 9, 4, 3 }, WordCase{ -1, 4, -1 }, WordCase{ 1, 0, -1 },
                                             WordCase{ 1, 2, 2 }));

TEST_F (ArtButtonTest, SetWordStoresTheChoiceAndRepaints)
{
    build (2, true);
    // Attached after build() so that the bounds and visibility changes made there are not counted.
    auto& repaints = RepaintCounter::attachTo (button);
    button.setWord (2, 4);
    EXPECT_EQ (button.getWordIndex(), 2);
    EXPECT_EQ (button.getWordCount(), 4);
    EXPECT_EQ (repaints.count, 1);
}

TEST_F (ArtButtonTest, WithoutAWordStripLettersItsTextEvenWhenAWordIsChosen)
{
    build (2, false);
    button.setWord (1, 4);
    const auto image = snapshot (button);

    // The button is off, so its lettering is in the light text colour. A wide tolerance and a low
    // threshold keep the check independent of the exact font shapes.
    auto lightPixels = 0;

    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            if (sameColour (image.getPixelAt (x, y), kt::Palette::text, 40))
                ++lightPixels;

    EXPECT_GT (lightPixels, 10);
}

// The lettering box of a 100 x 50 button is x 10..90, y 15..35; without glyph art the text is set
// in the plain font at the box's height, light on an off button and dark on an on one.
TEST_F (ArtButtonTest, LettersItsTextInsideTheMiddleOfTheButtonDarkWhenOnAndLightWhenOff)
{
    build (2);

    for (auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = snapshot (button);
        const auto face = buttonColours[on ? 1 : 0];
        const auto ink = on ? kt::Palette::background : kt::Palette::text;
        auto inked = 0;

        for (int y = 0; y < 50; ++y)
        {
            for (int x = 0; x < 100; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // Whatever is not the face colour counts as ink, blended edges included, and has
                // to lie in the box; y gets one row of slack on either side.
                if (sameColour (pixel, face))
                    continue;

                EXPECT_TRUE (x >= 10 && x < 90 && y >= 14 && y < 36)
                    << "ink at (" << x << ", " << y << ") outside the lettering box";

                if (sameColour (pixel, ink, 30))
                    ++inked;
            }
        }

        EXPECT_GT (inked, 10) << (on ? "on" : "off");
    }
}

TEST_F (ArtButtonTest, LettersFromTheGlyphStripWhenThePlugInHasOne)
{
    const juce::Colour glyphColour (0xffe0e0e0);
    art.image ("glyphs", stripImage (10, 20, { glyphColour })).manifest (R"({ "glyphs": { "order": "A" } })");
    build (2);
    button.setButtonText ("A");
    const auto image = snapshot (button);

    // One 10 x 20 cell, at the box's full height of 20, centred in the 80 wide box.
    EXPECT_TRUE (pixelIs (image, 46, 16, glyphColour));
    // Centred, the cell covers x 45..55 and y 15..35: the first two points are near its opposite
    // corners, the other four lie just outside each side.
    EXPECT_TRUE (pixelIs (image, 53, 33, glyphColour));
    EXPECT_TRUE (pixelIs (image, 43, 25, buttonColours[0]));
    EXPECT_TRUE (pixelIs (image, 57, 25, buttonColours[0]));
    EXPECT_TRUE (pixelIs (image, 50, 13, buttonColours[0]));
    EXPECT_TRUE (pixelIs (image, 50, 37, buttonColours[0]));
}

TEST_F (ArtButtonTest, AButtonStripThatCannotBeDrawnStillGetsItsWord)
{
    art.brokenImage ("button").image ("words", wordStrip());
    button.art = &art.kit();
    button.setBounds (0, 0, 100, 50);
    button.setWord (2, 4);
    const auto image = snapshot (button);

    // The word is printed although the frame behind it is not, so row 5, clear of the band, stays
    // transparent.
    EXPECT_TRUE (pixelIs (image, 50, 25, wordColours[2]));
    EXPECT_TRUE (pixelIs (image, 50, 5, juce::Colours::transparentBlack));
}

TEST_F (ArtButtonTest, ArtWithoutAButtonStripLeavesTheDrawingToTheLookAndFeel)
{
    art.image ("words", wordStrip());
    button.art = &art.kit();
    button.setBounds (0, 0, 100, 50);
    button.setWord (1, 4);
    const auto image = snapshot (button);

    // Words need a button piece under them: without one the chosen word is not printed, and the
    // look-and-feel's own button fills the centre.
    EXPECT_FALSE (pixelIs (image, 50, 25, wordColours[1]));
    EXPECT_FALSE (pixelIs (image, 50, 25, juce::Colours::transparentBlack));
}

} // namespace

namespace
{

// What every plug-in's editor installs; without art the button is the kit's vector button.
TEST (ArtButton, WithoutArtIsTheKitLookAndFeelsRoundedButtonLitWhenOn)
{
    kt::LookAndFeel lookAndFeel;
    kt::ArtButton button ("Warm");
    button.setBounds (0, 0, 100, 40);
    button.setLookAndFeel (&lookAndFeel);

    for (auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = snapshot (button);
        const auto face = on ? kt::Palette::accent : kt::Palette::surface;
        const auto ink = on ? kt::Palette::background : kt::Palette::text;

        EXPECT_TRUE (pixelIs (image, 6, 20, face));
        EXPECT_TRUE (pixelIs (image, 0, 0, juce::Colours::transparentBlack)) << "rounded corners";

        auto inked = 0;

        for (int x = 20; x < 80; ++x)
            for (int y = 10; y < 30; ++y)
                inked += sameColour (image.getPixelAt (x, y), ink, 30) ? 1 : 0;

        EXPECT_GT (inked, 10);
    }

    // JUCE expects no component to refer to a look-and-feel any more when that is destroyed.
    button.setLookAndFeel (nullptr);
}

} // namespace
