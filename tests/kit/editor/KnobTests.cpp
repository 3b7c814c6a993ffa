/*
 * Tests the knob control on the "depth" parameter: its binding, its two forms with and without
 * knob art, its layout and its hover value window. The fixture owns the processor, the art and the
 * knob. A test first fills the in-memory art, then builds the kit art from it and hands that to
 * the knob. Pointer events go straight to the knob's handlers, so no real mouse or window is
 * needed. The last test puts the knob into an editor and checks the drawn pixels.
 */
#include "EditorTestSupport.h"

#include "kt/art/ArtStore.h"
#include "kt/controls/Knob.h"
#include "kt/style/LookAndFeel.h"
#include "kt/style/Palette.h"

#include <memory>

namespace
{
// Radians in one degree, so 210.0f * degrees gives about 3.665.
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;

const auto knobColour = juce::Colour (0xff3070d0);

/** A knob on the test processor's "depth", with art built on request. */
class KnobFixture : public ::testing::Test
{
protected:
    // Pictures and manifest go into the art before this call. The store comes first because the
    // kit art is built on it. The fixture keeps ownership, so the returned pointer is good only
    // until the next call replaces the kit art.
    kt::KitArt* buildArt()
    {
        store = std::make_unique<kt::ArtStore> (art.source());
        kitArt = std::make_unique<kt::KitArt> (*store);
        return kitArt.get();
    }

    kt::KitArt* knobArt()
    {
        art.image ("knob", solidImage (20, 20, knobColour));
        return buildArt();
    }

    /** The pointer entering the slider, as the knob hears it through its mouse listener. */
    void hover()
    {
        // The position is in the slider's own coordinates, so a test that depends on geometry
        // sizes the knob before it hovers.
        knob.mouseEnter (mouseEventAt (knob.slider, knob.slider.getLocalBounds().getCentre().toFloat()));
    }

    // The point is also relative to the slider; negative coordinates lie outside it.
    void leaveTo (juce::Point<float> where) { knob.mouseExit (mouseEventAt (knob.slider, where)); }

    // The parameter stores a normalised value from 0 to 1, which is turned back into its own range
    // here: 0.75 reads as 7.5.
    float depth()
    {
        return processor.parameter ("depth").convertFrom0to1 (processor.parameter ("depth").getValue());
    }

    // Recognises the fallback form by its editable 72 x 18 box under the slider. On failure the
    // message carries the position and size found.
    static testing::AssertionResult showsTextBoxBelow (const juce::Slider& slider)
    {
        if (slider.getTextBoxPosition() == juce::Slider::TextBoxBelow && slider.isTextBoxEditable() &&
            slider.getTextBoxWidth() == 72 && slider.getTextBoxHeight() == 18)
            return testing::AssertionSuccess();

        return testing::AssertionFailure() << "text box " << (int) slider.getTextBoxPosition() << ", "
                                           << slider.getTextBoxWidth() << " x " << slider.getTextBoxHeight();
    }

    // Members are destroyed in reverse order, so the knob goes first, while the parameter state it
    // is attached to and the art it may point to still exist. Keep it last.
    EditorTestProcessor processor;
    MemoryArt art;
    std::unique_ptr<kt::ArtStore> store;
    std::unique_ptr<kt::KitArt> kitArt;
    kt::Knob knob{ processor.state, "depth", "Depth" };
};

TEST_F (KnobFixture, TheKnobIsBoundToItsParameterAndTellsItsIndex)
{
    EXPECT_NE (knob.attachment, nullptr);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 3.0);
    EXPECT_DOUBLE_EQ (knob.slider.getMaximum(), 10.0);
    // The text comes from the parameter's one-decimal function, not from the slider. The halfway
    // value 4.25 is expected as 4.2, not 4.3.
    EXPECT_EQ (knob.slider.getTextFromValue (4.25), "4.2");
    EXPECT_EQ ((int) knob.getProperties()["ktControlParameterIndex"], 0);
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.slider.getTitle(), "Depth");
    EXPECT_EQ (knob.slider.getDescription(), "Depth");
    EXPECT_EQ (knob.label.getText(), "Depth");
    EXPECT_EQ (knob.valueWindow.getTitle(), "Depth");

    // The synchronous notification carries the value to the parameter before the next line reads
    // it.
    knob.slider.setValue (7.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (depth(), 7.5f);
}

TEST_F (KnobFixture, AKnobAddedToAnEditorBuildsItsTextBoxWithTheKitLookAndFeel)
{
    // The slider does not hand out its text box, so it is looked up as the first Label among the
    // slider's children. The lookup runs afresh on each use, because a slider may rebuild the box
    // when its look changes.
    const auto textBox = [this]() -> juce::Label*
    {
        for (auto* child : knob.slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    };

    MemoryArt face;
    TestEditor editor (processor, face);
    editor.addAndMakeVisible (knob);

    ASSERT_NE (textBox(), nullptr);
    EXPECT_FLOAT_EQ (textBox()->getFont().getHeight(), 14.0f);
    EXPECT_EQ (textBox()->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (textBox()->findColour (juce::Label::textColourId), kt::Palette::text);
    // The knob belongs to the fixture and outlives this local editor, so it is taken out while
    // both still exist.
    editor.removeChildComponent (&knob);
}

TEST_F (KnobFixture, ADoubleClickReturnsTheParameterToItsDefault)
{
    knob.setSize (100, 118);
    knob.slider.setValue (8.0, juce::sendNotificationSync);
    ASSERT_FLOAT_EQ (depth(), 8.0f);

    // The handler is called directly. The expected 3.0 is the default declared in the processor's
    // layout, while 8.0 before it proves that the value really moved.
    knob.slider.mouseDoubleClick (mouseEventAt (knob.slider, { 50.0f, 50.0f }, {}, 2));
    EXPECT_FLOAT_EQ (depth(), 3.0f);
}

TEST (Knob, AParameterTheStateDoesNotHaveLeavesAPlainUnattachedSlider)
{
    EditorTestProcessor processor;
    kt::Knob knob (processor.state, "missing", "Missing");

    EXPECT_EQ (knob.attachment, nullptr);
    EXPECT_FALSE (knob.getProperties().contains ("ktControlParameterIndex"));
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_DOUBLE_EQ (knob.slider.getMaximum(), 10.0); // the framework's default range

    // With no attachment the slider simply holds its own value; 6.0 lies inside the default range
    // and is kept as it is.
    knob.slider.setValue (6.0);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 6.0);
}

// The ways in which a knob can end up without its picture: setArt() not called, called with null,
// or called with art that lacks the named piece.
enum class ArtGiven
{
    none,
    nullArt,
    otherPiece
};

class FallbackKnob : public KnobFixture, public ::testing::WithParamInterface<ArtGiven>
{
};

TEST_P (FallbackKnob, WithoutItsPieceTheKnobHasATextBoxAndNeverAValueWindow)
{
    switch (GetParam())
    {
        case ArtGiven::none:
            break;
        case ArtGiven::nullArt:
            knob.setArt (nullptr, "knob");
            break;
        case ArtGiven::otherPiece:
            // The art holds a piece called "knob" only, so asking for "dial" finds nothing.
            knob.setArt (knobArt(), "dial");
            break;
    }

    knob.setSize (100, 118);
    EXPECT_FALSE (knob.hasKnobArt());
    EXPECT_TRUE (showsTextBoxBelow (knob.slider));
    EXPECT_TRUE (knob.label.isVisible());

    hover();
    EXPECT_FALSE (knob.valueWindow.isVisible());
    // Enabling the window explicitly makes no difference while the knob has no art, because the
    // text box already shows the value.
    knob.setValueWindowEnabled (true);
    hover();
    EXPECT_FALSE (knob.valueWindow.isVisible());
}

INSTANTIATE_TEST_SUITE_P (Art, FallbackKnob,
                          ::testing::Values (ArtGiven::none, ArtGiven::nullArt, ArtGiven::otherPiece));

TEST_F (KnobFixture, WithItsPieceTheKnobDropsTheTextBoxAndTurnsThroughTheManifestsRange)
{
    knob.setArt (knobArt(), "knob");

    EXPECT_TRUE (knob.hasKnobArt());
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.label.isVisible());

    // -150 to 150 degrees, moved up a whole turn: the slider wants angles that are not negative.
    const auto range = knob.slider.getRotaryParameters();
    // In numbers, -150 + 360 = 210 and 150 + 360 = 510, so the sweep stays 300 degrees.
    EXPECT_NEAR (range.startAngleRadians, 210.0f * degrees, 1.0e-5f);
    EXPECT_NEAR (range.endAngleRadians, 510.0f * degrees, 1.0e-5f);
    EXPECT_TRUE (range.stopAtEnd);

    // Taking the art away brings the fallback form back.
    knob.setArt (knobArt(), "dial");
    EXPECT_TRUE (showsTextBoxBelow (knob.slider));
}

TEST_F (KnobFixture, AKnobRangeEndingBeforeItsStartLeavesTheSlidersRange)
{
    // The end at 10 degrees lies before the start at 30, so the pair is ignored. The angles are
    // compared with those read beforehand rather than with fixed numbers, since they belong to the
    // slider.
    art.manifest (R"({ "knob": { "startDegrees": 30, "endDegrees": 10 } })");
    const auto before = knob.slider.getRotaryParameters();
    knob.setArt (knobArt(), "knob");

    const auto after = knob.slider.getRotaryParameters();
    EXPECT_FLOAT_EQ (after.startAngleRadians, before.startAngleRadians);
    EXPECT_FLOAT_EQ (after.endAngleRadians, before.endAngleRadians);
}

TEST_F (KnobFixture, HoveringShowsTheParametersTextWhichFollowsTheValue)
{
    knob.setArt (knobArt(), "knob");
    knob.setSize (100, 118);
    EXPECT_FALSE (knob.valueWindow.isVisible());

    hover();
    EXPECT_TRUE (knob.valueWindow.isVisible());
    EXPECT_EQ (knob.valueWindow.getText(), "3.0");
    EXPECT_EQ (knob.valueWindow.getDescription(), "Depth: 3.0");

    // The window is already open and gets no new hover, so the text has to follow the value change
    // itself: 6.28 becomes "6.3" with one decimal.
    knob.slider.setValue (6.28, juce::sendNotificationSync);
    EXPECT_EQ (knob.valueWindow.getText(), "6.3");

    // Leaving with no pointer over the knob hides it.
    leaveTo ({ -5.0f, -5.0f });
    EXPECT_FALSE (knob.valueWindow.isVisible());
}

TEST_F (KnobFixture, ForbiddingTheValueWindowHidesItAtOnceAndAllowingItWaitsForTheNextHover)
{
    knob.setArt (knobArt(), "knob");
    knob.setSize (100, 118);
    hover();
    ASSERT_TRUE (knob.valueWindow.isVisible());

    knob.setValueWindowEnabled (false);
    EXPECT_FALSE (knob.valueWindow.isVisible());
    hover();
    EXPECT_FALSE (knob.valueWindow.isVisible());

    knob.setValueWindowEnabled (true);
    // Allowing the window again does not reopen it, even though no exit event has come since the
    // last hover.
    EXPECT_FALSE (knob.valueWindow.isVisible());
    hover();
    EXPECT_TRUE (knob.valueWindow.isVisible());
}

TEST_F (KnobFixture, WithPanelArtTheLabelIsHiddenUntilAskedForAndThenTakesTheTop18Pixels)
{
    // Added before knobArt() builds the store, so that the finished kit art knows of the panel.
    art.image ("panel", solidImage (10, 10, juce::Colours::grey));
    knob.setArt (knobArt(), "knob");
    knob.setSize (100, 118);
    EXPECT_FALSE (knob.label.isVisible());
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 0, 100, 118));

    knob.setLabelVisible (true);
    EXPECT_EQ (knob.label.getBounds(), juce::Rectangle<int> (0, 0, 100, 18));
    // Without the label the slider fills the knob; with it the slider keeps 118 - 18 = 100 pixels
    // of height.
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 18, 100, 100));
}

// One knob size with the bounds expected in it, all in the knob's coordinates. The label rectangle
// is compared only when the label is visible, so the other cases leave it empty.
struct LayoutCase
{
    int width, height;
    bool labelVisible;
    juce::Rectangle<int> label, slider, valueWindow;
};

class KnobLayout : public KnobFixture, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (KnobLayout, TheLabelTakesTheTopAndTheValueWindowSitsLowInTheSlider)
{
    const auto& c = GetParam();
    knob.setArt (knobArt(), "knob");
    knob.setLabelVisible (c.labelVisible);
    knob.setSize (c.width, c.height);

    if (c.labelVisible)
    {
        EXPECT_EQ (knob.label.getBounds(), c.label);
    }

    EXPECT_EQ (knob.slider.getBounds(), c.slider);
    EXPECT_EQ (knob.valueWindow.getBounds(), c.valueWindow);
}

// The expected windows are 62% of the slider's width, centred, and 24% of its height, starting 60%
// down. For 50 x 40 the slider is 50 x 22 at y 18, so the window is 31 wide at x 9.5, rounded to
// 10, with y 18 + 13 = 31 and height 5. At a height of 10 the label is cut to 10 and both slider
// and window shrink to no height.
INSTANTIATE_TEST_SUITE_P (
    Sizes, KnobLayout,
    ::testing::Values (
        LayoutCase{ 100, 118, true, { 0, 0, 100, 18 }, { 0, 18, 100, 100 }, { 19, 78, 62, 24 } },
        LayoutCase{ 100, 100, false, {}, { 0, 0, 100, 100 }, { 19, 60, 62, 24 } },
        LayoutCase{ 50, 40, true, { 0, 0, 50, 18 }, { 0, 18, 50, 22 }, { 10, 31, 31, 5 } },
        LayoutCase{ 50, 10, true, { 0, 0, 50, 10 }, { 0, 10, 50, 0 }, { 10, 10, 31, 0 } },
        LayoutCase{ 99, 77, false, {}, { 0, 0, 99, 77 }, { 19, 46, 61, 18 } }));

TEST_F (KnobFixture, InAnEditorTheKnobIsDrawnFromItsPieceWithTheValueWindowOverIt)
{
    MemoryArt face;
    face.image ("knob", solidImage (20, 20, knobColour));
    TestEditor editor (processor, face);
    editor.setSize (560, 600);
    editor.addAndMakeVisible (knob);
    knob.setArt (&editor.getKitArt(), "knob");
    knob.setBounds (200, 200, 160, 178);

    const auto before = snapshot (editor);
    // The label takes 18 pixels, so the slider is 160 x 160 from y 218. The second point, at y
    // 330, lies where the value window will open (y 314 to 352), which shows that the picture is
    // uncovered before the hover.
    EXPECT_TRUE (pixelIs (before, 280, 250, knobColour));
    EXPECT_TRUE (pixelIs (before, 280, 330, knobColour));

    hover();
    const auto hovered = snapshot (editor);
    const auto window = knob.valueWindow.getBounds() + knob.getPosition();
    // Three pixels in from the left edge at mid-height is window background, clear of the centred
    // text that the next check counts.
    EXPECT_TRUE (
        pixelIs (hovered, window.getX() + 3, window.getCentreY(), kt::Palette::background.darker (0.4f)));
    EXPECT_GT (countPixels (hovered, window, kt::Palette::text), 5);
}

} // namespace
