/*
 * Tests the kit's look-and-feel by calling its drawing functions directly on blank images and
 * probing single pixels. Tests of art fill the in-memory art, call withArt() to connect it and
 * then draw; without that call the vector look is drawn. One-colour pictures and strips make the
 * chosen frame, the drawn area and any veil readable from a pixel's colour. The later tests cover
 * popup menu options, which depend on the editor that a combo box sits in, and slider text boxes.
 */
#include "EditorTestSupport.h"

#include "kt/art/ArtStore.h"
#include "kt/art/KitArt.h"
#include "kt/style/LookAndFeel.h"
#include "kt/style/Palette.h"

#include <cmath>
#include <memory>

namespace
{
const auto red = juce::Colour (0xffff0000);
const auto green = juce::Colour (0xff00ff00);
const auto blue = juce::Colour (0xff0000ff);
const auto white = juce::Colour (0xffffffff);
const auto grey = juce::Colour (0xff808080);

constexpr float pi = juce::MathConstants<float>::pi;

/** The look-and-feel with art built from a MemoryArt, as the editor base sets it up. */
class LookAndFeelFixture : public ::testing::Test
{
protected:
    // Call this after the pictures and the manifest are set. The look-and-feel gets a plain
    // pointer, while the fixture keeps the store and the kit art alive.
    kt::LookAndFeel& withArt()
    {
        store = std::make_unique<kt::ArtStore> (art.source());
        kitArt = std::make_unique<kt::KitArt> (*store);
        lookAndFeel.art = kitArt.get();
        return lookAndFeel;
    }

    // A slider position of 0 stands for the start angle and 1 for the end angle. The slider is
    // passed along because its enabled state and its properties affect the drawing. Parts of the
    // image that are not painted stay transparent, which the margin checks rely on.
    juce::Image drawKnob (int width, int height, float sliderPos, float start, float end)
    {
        auto image = canvas (width, height);
        juce::Graphics g (image);
        slider.setSize (width, height);
        lookAndFeel.drawRotarySlider (g, 0, 0, width, height, sliderPos, start, end, slider);
        return image;
    }

    /** A point on the vector knob's track of a 100 x 100 slider at the given angle. */
    static juce::Point<int> onTrack (float angle)
    {
        // The knob's radius is 50 less an inset of 6, which is 44. The track is 0.14 x 44 = 6.16
        // wide, and half of that is taken off to reach its middle: 44 - 3.08 = 40.92. Angles run
        // clockwise from the top, so 2 pi gives the point (50, 9).
        const auto radius = 44.0f - 0.5f * juce::jmax (0.14f * 44.0f, 3.0f);
        return { juce::roundToInt (50.0f + radius * std::sin (angle)),
                 juce::roundToInt (50.0f - radius * std::cos (angle)) };
    }

    // The look-and-feel and the slider are declared after the art, so they are destroyed before
    // what they refer to.
    MemoryArt art;
    std::unique_ptr<kt::ArtStore> store;
    std::unique_ptr<kt::KitArt> kitArt;
    kt::LookAndFeel lookAndFeel;
    juce::Slider slider;
};

//==============================================================================
TEST_F (LookAndFeelFixture, WithoutArtARotarySliderIsTheVectorKnobWithTheValueArcOnlyAboveItsMinimum)
{
    // These are 216 and 504 degrees, so the top of the knob at 360 degrees is exactly halfway.
    // There the value arc covers the track at maximum and leaves it bare at minimum.
    const auto start = 1.2f * pi;
    const auto end = 2.8f * pi;

    const auto atMinimum = drawKnob (100, 100, 0.0f, start, end);
    const auto top = onTrack (2.0f * pi);
    EXPECT_TRUE (pixelIs (atMinimum, top.x, top.y, kt::Palette::accentDeep, 8));
    EXPECT_EQ (countPixels (atMinimum, atMinimum.getBounds(), kt::Palette::accent, 8), 0);

    const auto atMaximum = drawKnob (100, 100, 1.0f, start, end);
    EXPECT_TRUE (pixelIs (atMaximum, top.x, top.y, kt::Palette::accent, 8));

    // The body and, turned to the pointer angle, the pointer on it.
    EXPECT_TRUE (pixelIs (atMaximum, 50 - 20, 50, kt::Palette::surface));
    const auto pointerAt = [] (float angle, float radius)
    {
        return juce::Point<int> (juce::roundToInt (50.0f + radius * std::sin (angle)),
                                 juce::roundToInt (50.0f - radius * std::cos (angle)));
    };
    // At 504 degrees, the same direction as 144, a radius of 20 lands at about (62, 66), to the
    // lower right of the centre.
    const auto pointer = pointerAt (end, 20.0f);
    EXPECT_TRUE (pixelIs (atMaximum, pointer.x, pointer.y, kt::Palette::text, 8));
}

TEST_F (LookAndFeelFixture, ADisabledVectorKnobUsesTheOutlineAndDimColours)
{
    slider.setEnabled (false);
    const auto image = drawKnob (100, 100, 1.0f, 1.2f * pi, 2.8f * pi);

    const auto top = onTrack (2.0f * pi);
    // The dim text colour replaces the accent on the value arc, and the outline colour replaces
    // the track colour, as the draw at minimum shows further down.
    EXPECT_TRUE (pixelIs (image, top.x, top.y, kt::Palette::textDim, 8));
    EXPECT_EQ (countPixels (image, image.getBounds(), kt::Palette::accent, 8), 0);
    EXPECT_EQ (countPixels (image, image.getBounds(), kt::Palette::accentDeep, 8), 0);

    const auto atMinimum = drawKnob (100, 100, 0.0f, 1.2f * pi, 2.8f * pi);
    EXPECT_TRUE (pixelIs (atMinimum, top.x, top.y, kt::Palette::outline, 8));
}

// A slider position and the index of the strip frame expected for it.
struct FrameCase
{
    float sliderPos;
    int frame;
};

class KnobStripFrames : public LookAndFeelFixture, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P (KnobStripFrames, AStripShowsTheNearestFrameWithHalvesToEven)
{
    const std::vector<juce::Colour> colours{ red, green, blue, white, grey };
    // The count in the manifest matches the five colours, so each frame has a colour of its own
    // and the centre pixel tells which one was drawn.
    art.image ("knob", stripImage (10, 10, colours)).manifest (R"({ "frames": { "knob": 5 } })");
    withArt();

    const auto image = drawKnob (100, 100, GetParam().sliderPos, 0.0f, pi);
    EXPECT_TRUE (pixelIs (image, 50, 50, colours[(size_t) GetParam().frame]));
}

INSTANTIATE_TEST_SUITE_P (SliderPositions, KnobStripFrames,
                          ::testing::Values (FrameCase{ 0.0f, 0 }, FrameCase{ 0.3f, 1 },
                                             FrameCase{ 0.375f, 2 }, FrameCase{ 0.5f, 2 },
                                             FrameCase{ 0.625f, 2 }, FrameCase{ 0.9f, 4 },
                                             FrameCase{ 1.0f, 4 }));

TEST_F (LookAndFeelFixture, AStripUsesTheSliderNamedPieceAndMargin)
{
    art.image ("dial", stripImage (10, 10, { red, green })).manifest (R"({ "frames": { "dial": 2 } })");
    withArt();
    // Properties on the slider choose the piece and the margin for this one knob. With a margin of
    // 20 the picture starts at x 20, so 21 is painted and 18 is not; position 1 selects the
    // second, green frame.
    slider.getProperties().set ("ktKnobArt", "dial");
    slider.getProperties().set ("ktKnobMargin", 20.0);

    const auto image = drawKnob (100, 100, 1.0f, 0.0f, pi);
    EXPECT_TRUE (pixelIs (image, 50, 50, green));
    EXPECT_TRUE (pixelIs (image, 21, 50, green));
    EXPECT_TRUE (pixelIs (image, 18, 50, juce::Colours::transparentBlack));
}

class TurnedKnob : public LookAndFeelFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (TurnedKnob, AKnobPictureWithoutAFrameCountIsTurnedNotCut)
{
    // Top half red, bottom half blue: turned half a turn, the top shows blue.
    auto picture = solidImage (20, 20, blue);
    picture.clear ({ 0, 0, 20, 10 }, red);
    art.image ("knob", picture).manifest (GetParam());
    withArt();

    // With angles from 0 to pi, position 0 leaves the picture upright and position 1 turns it by
    // half a turn.
    const auto upright = drawKnob (100, 100, 0.0f, 0.0f, pi);
    EXPECT_TRUE (pixelIs (upright, 50, 20, red));
    EXPECT_TRUE (pixelIs (upright, 50, 80, blue));

    const auto turned = drawKnob (100, 100, 1.0f, 0.0f, pi);
    EXPECT_TRUE (pixelIs (turned, 50, 20, blue));
    EXPECT_TRUE (pixelIs (turned, 50, 80, red));
}

// No frame count, a count of 1 and a count of 0 have to behave alike: the picture is one knob to
// be turned, not a strip.
INSTANTIATE_TEST_SUITE_P (FrameKeys, TurnedKnob,
                          ::testing::Values (R"({})", R"({ "frames": { "knob": 1 } })",
                                             R"({ "frames": { "knob": 0 } })"));

TEST_F (LookAndFeelFixture, ADisabledKnobFromArtIsVeiledOverExactlyTheDrawnArea)
{
    // A turned picture covers the square of the largest circle in the inset area.
    art.image ("knob", solidImage (20, 20, white));
    withArt();
    slider.setEnabled (false);

    const auto turned = drawKnob (160, 100, 0.0f, 0.0f, pi);
    const auto veiled = over (white, kt::Palette::background, 0.55f);
    // The probes fit an inset of 6 pixels: the height leaves 88, so the square runs from x 36 to
    // 124 and y 6 to 94. Hence x 37 is veiled, while x 30 and y 3 are untouched.
    EXPECT_TRUE (pixelIs (turned, 80, 50, veiled));
    EXPECT_TRUE (pixelIs (turned, 37, 50, veiled));
    EXPECT_TRUE (pixelIs (turned, 30, 50, juce::Colours::transparentBlack));
    EXPECT_TRUE (pixelIs (turned, 80, 3, juce::Colours::transparentBlack));
}

TEST_F (LookAndFeelFixture, ADisabledStripIsVeiledOverTheWholeInsetArea)
{
    // Both frames are white, so the result does not depend on which one is drawn.
    art.image ("knob", stripImage (10, 10, { white, white })).manifest (R"({ "frames": { "knob": 2 } })");
    withArt();
    slider.setEnabled (false);

    const auto image = drawKnob (160, 100, 0.0f, 0.0f, pi);
    const auto veiled = over (white, kt::Palette::background, 0.55f);
    // Unlike a turned picture, the strip frame is stretched over the full inset width, so x 8 and
    // the far corner at (151, 93) are painted too.
    EXPECT_TRUE (pixelIs (image, 8, 50, veiled));
    EXPECT_TRUE (pixelIs (image, 151, 93, veiled));
    EXPECT_TRUE (pixelIs (image, 3, 50, juce::Colours::transparentBlack));
}

TEST_F (LookAndFeelFixture, KnobArtThatCannotBeDrawnFallsBackToTheVectorKnob)
{
    art.bytes ("knob1x_png", "not a picture");
    withArt();
    // The piece itself is present, so the fallback below comes from bytes that do not decode and
    // not from a missing entry.
    ASSERT_NE (kitArt->knob, nullptr);

    const auto image = drawKnob (100, 100, 0.0f, 1.2f * pi, 2.8f * pi);
    const auto top = onTrack (2.0f * pi);
    EXPECT_TRUE (pixelIs (image, top.x, top.y, kt::Palette::accentDeep, 8));
}

//==============================================================================
struct ButtonCase
{
    int frames;
    bool on;
    bool highlighted;
    bool down;
    int frame;
};

class ButtonStripFrames : public LookAndFeelFixture, public ::testing::WithParamInterface<ButtonCase>
{
};

// Down or on picks frame 1 and takes precedence over hover. Hover picks frame 2 if the strip has
// one and otherwise stays on frame 0.
TEST_P (ButtonStripFrames, AButtonStripShowsDownOrOnAsFrameOneAndHoverOnlyWithAThirdFrame)
{
    const auto& c = GetParam();
    const std::vector<juce::Colour> colours{ red, green, blue };
    // Cuts the colour list to the number of frames under test, so strip and manifest agree.
    art.image ("button",
               stripImage (10, 10, std::vector<juce::Colour> (colours.begin(), colours.begin() + c.frames)))
        .manifest ("{ \"frames\": { \"button\": " + juce::String (c.frames) + " } }");
    withArt();

    juce::TextButton button ("Go");
    button.setSize (100, 40);
    button.setToggleState (c.on, juce::dontSendNotification);

    auto image = canvas (100, 40);
    juce::Graphics g (image);
    lookAndFeel.drawButtonBackground (g, button, white, c.highlighted, c.down);

    EXPECT_TRUE (pixelIs (image, 50, 20, colours[(size_t) c.frame]));
    EXPECT_TRUE (pixelIs (image, 0, 20, juce::Colours::transparentBlack)); // inset by a pixel
}

INSTANTIATE_TEST_SUITE_P (
    States, ButtonStripFrames,
    ::testing::Values (ButtonCase{ 2, false, false, false, 0 }, ButtonCase{ 2, false, true, false, 0 },
                       ButtonCase{ 2, false, true, true, 1 }, ButtonCase{ 2, true, false, false, 1 },
                       ButtonCase{ 3, false, true, false, 2 }, ButtonCase{ 3, true, true, false, 1 },
                       ButtonCase{ 3, false, true, true, 1 }));

// A button state and the face colour expected for it when there is no button art.
struct FallbackButtonCase
{
    bool on;
    bool highlighted;
    bool down;
    juce::Colour face;
};

class VectorButtons : public LookAndFeelFixture, public ::testing::WithParamInterface<FallbackButtonCase>
{
};

TEST_P (VectorButtons, WithoutButtonArtAButtonIsARoundedFaceInThePalette)
{
    const auto& c = GetParam();
    juce::TextButton button ("Go");
    button.setSize (100, 40);
    button.setToggleState (c.on, juce::dontSendNotification);

    auto image = canvas (100, 40);
    juce::Graphics g (image);
    // Red is passed as the button's background colour, yet the expected faces come from the
    // palette: the argument does not decide the face.
    lookAndFeel.drawButtonBackground (g, button, red, c.highlighted, c.down);

    // The label is drawn by a separate call, so the centre shows the bare face.
    EXPECT_TRUE (pixelIs (image, 50, 20, c.face));
    EXPECT_TRUE (pixelIs (image, 1, 1, juce::Colours::transparentBlack, 40)); // rounded corner
}

// The on state chooses between surface and accent, and being down then darkens that choice. Down
// also wins over hover, as the fourth case shows.
INSTANTIATE_TEST_SUITE_P (
    States, VectorButtons,
    ::testing::Values (FallbackButtonCase{ false, false, false, kt::Palette::surface },
                       FallbackButtonCase{ true, false, false, kt::Palette::accent },
                       FallbackButtonCase{ false, true, false, kt::Palette::surface.brighter (0.08f) },
                       FallbackButtonCase{ false, true, true, kt::Palette::surface.darker (0.2f) },
                       FallbackButtonCase{ true, false, true, kt::Palette::accent.darker (0.2f) }));

//==============================================================================
class ToggleLettering : public LookAndFeelFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P (ToggleLettering, AToggleFromArtLettersItsTextOnlyWithoutPanelArt)
{
    const auto withPanel = GetParam();
    // Both frames are the same dark grey, so the toggle state does not matter and lettering in the
    // text colour stands out.
    art.image ("toggle", stripImage (10, 10, { grey.darker (0.8f), grey.darker (0.8f) }));

    if (withPanel)
        art.image ("panel", solidImage (4, 4, grey));

    withArt();

    juce::ToggleButton toggle ("ON");
    toggle.setSize (120, 60);

    auto image = canvas (120, 60);
    juce::Graphics g (image);
    lookAndFeel.drawToggleButton (g, toggle, false, false);

    // The band is 24 pixels high and centred in the toggle: (60 - 24) / 2 = 18. The wide tolerance
    // also counts the softened edges of the letters.
    const auto lettering = countPixels (image, { 2, 18, 116, 24 }, kt::Palette::text, 40);

    if (withPanel)
        EXPECT_EQ (lettering, 0);
    else
        EXPECT_GT (lettering, 10);

    // Nothing is lettered outside the caption's band.
    EXPECT_EQ (countPixels (image, { 0, 0, 120, 17 }, kt::Palette::text, 40), 0);
}

INSTANTIATE_TEST_SUITE_P (PanelArt, ToggleLettering, ::testing::Bool());

TEST_F (LookAndFeelFixture, AHoveredToggleFromArtGetsAFaintVeilUnlessHeld)
{
    art.image ("toggle", stripImage (10, 10, { grey, grey }));
    withArt();

    // Without a caption and with two equal frames, only the veil can change the sampled pixel.
    juce::ToggleButton toggle;
    toggle.setSize (60, 40);

    const auto draw = [&] (bool highlighted, bool down)
    {
        // A fresh canvas for each draw keeps one veil from adding to another.
        auto image = canvas (60, 40);
        juce::Graphics g (image);
        lookAndFeel.drawToggleButton (g, toggle, highlighted, down);
        return image.getPixelAt (30, 5);
    };

    EXPECT_TRUE (sameColour (draw (false, false), grey));
    EXPECT_TRUE (sameColour (draw (true, false), over (grey, kt::Palette::text, 0.08f)));
    EXPECT_TRUE (sameColour (draw (true, true), grey));
}

TEST_F (LookAndFeelFixture, WithoutToggleArtAToggleIsAVectorButtonWithItsTextInThePlainFont)
{
    juce::ToggleButton toggle ("ON");
    toggle.setSize (120, 40);
    toggle.setToggleState (true, juce::dontSendNotification);

    auto image = canvas (120, 40);
    juce::Graphics g (image);
    lookAndFeel.drawToggleButton (g, toggle, false, false);

    // The toggle is on, so its face is the accent and its text takes the background colour. The
    // probe at x 10 lies left of the centred text.
    EXPECT_TRUE (pixelIs (image, 10, 20, kt::Palette::accent));
    EXPECT_GT (countPixels (image, image.getBounds(), kt::Palette::background, 40), 10);
}

//==============================================================================
class ComboBoxMenus : public ::testing::Test
{
protected:
    // The sums in the tests below rest on these sizes: the editor's height of 300 limits the list,
    // and the label's height of 20 is the height of an item.
    ComboBoxMenus()
    {
        editor.setSize (560, 300);
        editor.addAndMakeVisible (box);
        box.setBounds (10, 10, 200, 24);
        label.setSize (200, 20);
    }

    // Ids start at 1 because a combo box keeps 0 for "nothing selected". At least five items are
    // needed for the selection of id 5 to take hold.
    void fill (int items)
    {
        for (auto id = 1; id <= items; ++id)
            box.addItem ("Item " + juce::String (id), id);

        box.setSelectedId (5, juce::dontSendNotification);
    }

    EditorTestProcessor processor;
    MemoryArt art;
    TestEditor editor{ processor, art };
    kt::LookAndFeel lookAndFeel;
    juce::ComboBox box;
    juce::Label label;
};

TEST_F (ComboBoxMenus, AListThatFitsInTheEditorNamesNoItemThatMustBeVisible)
{
    fill (10); // 10 x 20 + 2 x 2 + 8 = 212, within 300 - 32
    EXPECT_EQ (lookAndFeel.getOptionsForComboBoxPopupMenu (box, label).getItemThatMustBeVisible(), 0);
}

TEST_F (ComboBoxMenus, AListTooLongForTheEditorKeepsTheSelectedItemVisible)
{
    // 13 is the smallest number that overflows: 12 items need 252 pixels, which still fits in 268.
    fill (13); // 13 x 20 + 2 x 2 + 8 = 272, more than 300 - 32
    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 5);
    EXPECT_EQ (options.getTargetComponent(), &box);
}

TEST_F (ComboBoxMenus, ABoxOutsideAnyEditorKeepsTheFrameworkOptions)
{
    fill (10);
    juce::Component plain;
    plain.setSize (560, 600);
    // Adding the box here takes it out of the editor, since a component has one parent at a time.
    // The ten items would fit, yet item 5 is still named, so the rule applies only inside an
    // editor.
    plain.addAndMakeVisible (box);
    EXPECT_EQ (lookAndFeel.getOptionsForComboBoxPopupMenu (box, label).getItemThatMustBeVisible(), 5);
}

TEST_F (ComboBoxMenus, MenusOpenInsideTheEditorOfTheirTarget)
{
    juce::Component holder;
    editor.addAndMakeVisible (holder);
    // The box is now a grandchild of the editor, so finding the editor takes a walk up through the
    // parents.
    holder.addAndMakeVisible (box);
    juce::Component elsewhere;
    juce::Component otherParent;

    using Options = juce::PopupMenu::Options;
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (Options().withTargetComponent (&box)), &editor);
    // A target that is the editor itself counts as being inside it.
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (Options().withTargetComponent (&editor)),
               &editor);
    // A parent set explicitly in the options wins over the editor that was found.
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (
                   Options().withTargetComponent (&box).withParentComponent (&otherParent)),
               &otherParent);
    // A target outside any editor, like options without a target, gives no parent.
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (Options().withTargetComponent (&elsewhere)),
               nullptr);
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (Options()), nullptr);
}

TEST_F (LookAndFeelFixture, SliderTextBoxesUseTheKitFontCentred)
{
    // The function returns a raw pointer that the caller owns, so the test takes it into a
    // unique_ptr.
    std::unique_ptr<juce::Label> textBox (lookAndFeel.createSliderTextBox (slider));
    EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), 14.0f);
    EXPECT_EQ (textBox->getJustificationType(), juce::Justification (juce::Justification::centred));
}

} // namespace
