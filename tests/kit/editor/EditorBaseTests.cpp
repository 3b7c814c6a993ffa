/*
 * Checks how the editor base fits a scaled, centred design into a window, places the logo badge
 * and content in it, and paints backdrop, panel and header. A test fills a MemoryArt with flat
 * colours, hands its source to a TestEditor, sizes the editor and reads back rectangles or pixels
 * of a snapshot. Other tests cover the parameter index given to AAX hosts, the first window's size
 * on given screens, and the release of shared art. Most expected numbers come from a 560 x 600
 * design, the TestEditor default.
 */
#include "EditorTestSupport.h"

#include "kt/art/ArtStoreCache.h"
#include "kt/controls/Knob.h"
#include "kt/style/Palette.h"

#include <memory>

namespace
{
// One flat, opaque colour per image, all different, so a single pixel tells which piece was drawn
// there and which density of the panel was picked.
const auto panelAt1x = juce::Colour (0xffc03020);
const auto panelAt2x = juce::Colour (0xff20c030);
const auto logoColour = juce::Colour (0xff2040ff);
const auto backdropColour = juce::Colour (0xff808080);

// Rectangles are x, y, width, height in design units, not window pixels: the logo's 510 becomes
// 1020 in a window of twice the design size.
const char* const faceManifest = R"({
    "design": { "width": 560, "height": 600 },
    "layout": { "logo": [510, 550, 44, 44] }
})";

/** Art like a plug-in face: panel art at two densities, a logo and its place in the manifest. */
MemoryArt& faceArt (MemoryArt& art)
{
    return art.image ("panel", solidImage (56, 60, panelAt1x), 1)
        .image ("panel", solidImage (112, 120, panelAt2x), 2)
        .image ("logo", solidImage (44, 44, logoColour))
        .manifest (faceManifest);
}

// A call instead of a braced list, because the preprocessor splits macro arguments at commas that
// only braces enclose.
juce::Rectangle<int> rect (int x, int y, int w, int h)
{
    return { x, y, w, h };
}

//==============================================================================
struct WindowCase
{
    // The window's size goes in; design, logo and content are what must come out, in window
    // pixels.
    int width, height;
    juce::Rectangle<int> design, logo, content;
};

class ArtLayoutWindows : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (ArtLayoutWindows, TheDesignIsLetterboxedAndCentredAndItsRectanglesFollow)
{
    const auto& c = GetParam();
    EditorTestProcessor processor;
    MemoryArt art;
    TestEditor editor (processor, faceArt (art));
    editor.setSize (c.width, c.height);

    EXPECT_EQ (editor.designArea(), c.design);
    // The scale follows the rounded design width: 561 x 601 must give 561 / 560, although the
    // height alone would allow only 601 / 600.
    EXPECT_FLOAT_EQ (editor.designScale(), (float) c.design.getWidth() / 560.0f);
    EXPECT_EQ (editor.logoArea(), c.logo);
    EXPECT_EQ (editor.contentArea(), c.content);

    // A resize hands all of it on: the badge's bounds, the content area, and the scale first.
    EXPECT_TRUE (editor.getLogoBadge().isVisible());
    EXPECT_EQ (editor.getLogoBadge().getBounds(), c.logo);
    EXPECT_EQ (editor.lastContent, c.content);
    // scaleAtLayout is copied inside layoutContent, so a scale updated too late would show at 1120
    // x 1200, where 2 is right.
    EXPECT_FLOAT_EQ (editor.scaleAtLayout, editor.designScale());
}

// The smaller of width / 560 and height / 600 wins and the spare space is halved: 1000 x 600 has
// scale 1 and (1000 - 560) / 2 = 220 at each side. Content keeps 30 units free at the top and 12
// at the other edges. At 679 x 728 the scale is 1.2125, and position and size are rounded
// separately: 12 becomes 14.55, so 15, and 536 becomes 649.9, so 650.
INSTANTIATE_TEST_SUITE_P (
    Sizes, ArtLayoutWindows,
    ::testing::Values (
        WindowCase{ 560, 600, rect (0, 0, 560, 600), rect (510, 550, 44, 44), rect (12, 30, 536, 558) },
        WindowCase{ 560, 700, rect (0, 50, 560, 600), rect (510, 600, 44, 44), rect (12, 80, 536, 558) },
        WindowCase{ 1120, 1200, rect (0, 0, 1120, 1200), rect (1020, 1100, 88, 88),
                    rect (24, 60, 1072, 1116) },
        WindowCase{ 1000, 600, rect (220, 0, 560, 600), rect (730, 550, 44, 44), rect (232, 30, 536, 558) },
        WindowCase{ 679, 728, rect (0, 0, 679, 728), rect (618, 667, 53, 53), rect (15, 36, 650, 677) },
        WindowCase{ 561, 601, rect (0, 0, 561, 601), rect (511, 551, 44, 44), rect (12, 30, 537, 559) }));

class HeaderLayoutWindows : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (HeaderLayoutWindows, WithoutPanelArtTheContentSitsUnderAHeaderWithTheBadgeAtItsRight)
{
    const auto& c = GetParam();
    EditorTestProcessor processor;
    MemoryArt art;
    // The manifest still puts the logo at 510, 550, but without panel art that place is not used
    // and the badge goes into the header.
    art.image ("logo", solidImage (44, 44, logoColour)).manifest (faceManifest);
    TestEditor editor (processor, art);
    editor.setSize (c.width, c.height);

    EXPECT_EQ (editor.designArea(), c.design);
    EXPECT_EQ (editor.logoArea(), c.logo);
    EXPECT_EQ (editor.contentArea(), c.content);
    EXPECT_EQ (editor.getLogoBadge().getBounds(), c.logo);
}

// At scale 1 the header is 30 high and the 24 pixel badge ends 12 from the right edge: 560 - 12 -
// 24 = 524. Content starts 12 below the header, at 42. The last case adds its 50 pixel band to
// each y.
INSTANTIATE_TEST_SUITE_P (Sizes, HeaderLayoutWindows,
                          ::testing::Values (WindowCase{ 560, 600, rect (0, 0, 560, 600),
                                                         rect (524, 3, 24, 24), rect (12, 42, 536, 546) },
                                             WindowCase{ 1120, 1200, rect (0, 0, 1120, 1200),
                                                         rect (1048, 6, 48, 48), rect (24, 84, 1072, 1092) },
                                             WindowCase{ 560, 700, rect (0, 50, 560, 600),
                                                         rect (524, 53, 24, 24), rect (12, 92, 536, 546) }));

TEST (EditorBase, AContentRectangleInTheManifestPlacesTheContentEvenWithoutPanelArt)
{
    EditorTestProcessor processor;
    MemoryArt art;
    // The manifest names no design size, so the constructor's 560 x 600 applies; the window is
    // twice that and each number doubles.
    art.manifest (R"({ "layout": { "content": [20, 40, 100, 50] } })");
    TestEditor editor (processor, art);
    editor.setSize (1120, 1200);

    EXPECT_EQ (editor.contentArea(), rect (40, 80, 200, 100));
}

TEST (EditorBase, WithoutLogoArtTheBadgeIsHidden)
{
    EditorTestProcessor processor;
    MemoryArt art;
    art.image ("panel", solidImage (56, 60, panelAt1x));
    TestEditor editor (processor, art);
    editor.setSize (560, 600);

    EXPECT_FALSE (editor.getLogoBadge().isVisible());
    // One resize means one layout: building the editor must not add a call.
    EXPECT_EQ (editor.layoutCalls, 1);
}

TEST (EditorBase, ADesignSizeOfZeroMakesTheDesignTheWholeWindowAtScaleOne)
{
    EditorTestProcessor processor;
    MemoryArt art;
    // One zero side is enough. The height of 600 is then ignored as well, both in the layout and
    // in the choice of the first window's scale.
    TestEditor editor (processor, art, 0, 600);
    editor.setSize (700, 500);

    EXPECT_EQ (editor.designArea(), rect (0, 0, 700, 500));
    EXPECT_FLOAT_EQ (editor.designScale(), 1.0f);
    EXPECT_FLOAT_EQ (editor.defaultWindowScale (0, 600, { rect (0, 0, 1920, 1040) }), 1.0f);
}

//==============================================================================
struct HeaderCase
{
    int width, height;
    bool logo;
    // ruleY is also the height of the header above the rule, and the pixel counts use it as such.
    int ruleY, ruleLeft, ruleRight; // the rule covers [ruleLeft, ruleRight)
};

class HeaderPaint : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P (HeaderPaint, TheVersionAndTheRuleEndShortOfTheBadge)
{
    const auto& c = GetParam();
    EditorTestProcessor processor;
    MemoryArt art;

    if (c.logo)
        art.image ("logo", solidImage (44, 44, logoColour));

    TestEditor editor (processor, art);
    editor.setSize (c.width, c.height);
    const auto image = snapshot (editor);

    // Pixels on both sides of each end are checked, so the rule can be neither shorter nor longer
    // than expected.
    EXPECT_TRUE (pixelIs (image, c.ruleLeft, c.ruleY, kt::Palette::outline));
    EXPECT_TRUE (pixelIs (image, c.ruleRight - 1, c.ruleY, kt::Palette::outline));
    EXPECT_TRUE (pixelIs (image, c.ruleLeft - 1, c.ruleY, kt::Palette::background));
    EXPECT_TRUE (pixelIs (image, c.ruleRight, c.ruleY, kt::Palette::background));

    // The title at the left in the text colour, the version in the dim one, ending at the rule's end.
    const auto header = rect (0, 0, c.width, c.ruleY);
    // Letters are anti-aliased and depend on the font, so only a minimum of matching pixels is
    // asked for. The version is sought in the last fifth of the width before the rule's end, 406
    // to 518 in a 560 window.
    EXPECT_GT (countPixels (image, header.withRight (c.width / 3), kt::Palette::text), 10);
    EXPECT_GT (countPixels (image, header.withLeft (c.ruleRight - c.width / 5).withRight (c.ruleRight),
                            kt::Palette::textDim),
               5);

    const auto besideBadge = header.withLeft (c.ruleRight).withRight (editor.logoArea().getX());

    if (c.logo)
    {
        // With tolerance 0 the gap must be pure background: 524 - 518 = 6 columns by 30 rows is
        // 180 pixels. A version text running into it would lower the count.
        EXPECT_EQ (countPixels (image, besideBadge, kt::Palette::background, 0),
                   besideBadge.getWidth() * c.ruleY);
    }
}

// The rule stops 6 units before the badge, 524 - 6 = 518, or without a badge at the 12 unit
// margin, 560 - 12 = 548.
INSTANTIATE_TEST_SUITE_P (Sizes, HeaderPaint,
                          ::testing::Values (HeaderCase{ 560, 600, true, 30, 12, 518 },
                                             HeaderCase{ 1120, 1200, true, 60, 24, 1036 },
                                             HeaderCase{ 560, 600, false, 30, 12, 548 }));

//==============================================================================
struct DensityCase
{
    int width, height;
    float pixelScale;
    juce::Colour panel;
};

class PanelDensity : public ::testing::TestWithParam<DensityCase>
{
};

TEST_P (PanelDensity, ThePanelIsDrawnFromTheImageForTheDevicePixelDensity)
{
    const auto& c = GetParam();
    EditorTestProcessor processor;
    MemoryArt art;
    TestEditor editor (processor, faceArt (art));
    editor.setSize (c.width, c.height);

    const auto image = snapshot (editor, c.pixelScale);
    // The centre is taken from the image, so the check holds whatever size pixelScale gives the
    // snapshot.
    EXPECT_TRUE (pixelIs (image, image.getWidth() / 2, image.getHeight() / 2, c.panel));
}

// Design scale times pixel scale decides. 1 x 1 takes the first image; 840 / 560 = 1.5 and 1 x
// 1.25 both take the second, so the next density up is used even where the lower one is nearer.
INSTANTIATE_TEST_SUITE_P (Densities, PanelDensity,
                          ::testing::Values (DensityCase{ 560, 600, 1.0f, panelAt1x },
                                             DensityCase{ 1120, 1200, 1.0f, panelAt2x },
                                             DensityCase{ 840, 900, 1.0f, panelAt2x },
                                             DensityCase{ 560, 600, 2.0f, panelAt2x },
                                             DensityCase{ 560, 600, 1.25f, panelAt2x }));

TEST (EditorBase, TheBandsAroundTheDesignCarryThePanelOnAndTheLetteringLiesOverThePanel)
{
    EditorTestProcessor processor;
    MemoryArt art;
    auto lettering = juce::Image (juce::Image::ARGB, 56, 60, true, juce::SoftwareImageType());
    // Transparent but for one block. The image is a tenth of the design, so the block covers 200
    // to 360 across and 200 to 400 down, with the design's centre inside it.
    lettering.clear ({ 20, 20, 16, 20 }, logoColour);
    faceArt (art).image ("lettering", lettering);
    TestEditor editor (processor, art);
    editor.setSize (560, 700);

    const auto image = snapshot (editor);
    // The design spans y 50 to 650 here, so 25 and 675 lie in the bands. At 10, 60 the lettering
    // is transparent and the panel shows through.
    EXPECT_TRUE (pixelIs (image, 280, 25, panelAt1x, 1));
    EXPECT_TRUE (pixelIs (image, 280, 675, panelAt1x, 1));
    EXPECT_TRUE (pixelIs (image, 10, 60, panelAt1x));
    EXPECT_TRUE (pixelIs (image, 280, 50 + 300, logoColour));
}

//==============================================================================
class Backdrop : public ::testing::Test
{
protected:
    // The editor is built in the body, not in the initialiser list, so that the art is complete
    // when its source is handed over.
    Backdrop()
    {
        faceArt (art).image ("backdrop", solidImage (16, 16, backdropColour));
        editor = std::make_unique<TestEditor> (processor, art);
    }

    // Draws the backdrop alone on a blank canvas, since in a full snapshot the panel would cover
    // the middle. The editor keeps the size given here, which a later snapshot in the same test
    // relies on.
    juce::Image backdropOnly (int width, int height)
    {
        editor->setSize (width, height);
        auto image = canvas (width, height);
        juce::Graphics g (image);
        editor->drawBackdrop (g);
        return image;
    }

    // Declared before the editor and so destroyed after it, because an editor refers to its
    // processor for as long as it lives.
    EditorTestProcessor processor;
    MemoryArt art;
    std::unique_ptr<TestEditor> editor;
};

TEST_F (Backdrop, AWindowOfTheDesignsShapeGetsNoVignette)
{
    // 565 x 600 is five pixels wider than the design, which leaves bands of two or three pixels;
    // so near a match must stay undarkened too.
    for (const auto& size :
         { juce::Point<int> (560, 600), juce::Point<int> (1120, 1200), juce::Point<int> (565, 600) })
    {
        const auto image = backdropOnly (size.x, size.y);
        EXPECT_TRUE (pixelIs (image, 0, 0, backdropColour)) << size.toString();
        EXPECT_TRUE (pixelIs (image, size.x - 1, size.y - 1, backdropColour)) << size.toString();
    }
}

TEST_F (Backdrop, AWiderWindowDarkensItsCornersButNotTheCircleAroundTheDesign)
{
    const auto image = backdropOnly (1000, 600);

    // The corners lie on the gradient's outer radius: 30 % black.
    const auto corner = backdropColour.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x4d));
    // 0x4d is 77 of 255, so the backdrop's 128 comes out near 89. The tolerance leaves room for
    // rounding in the gradient.
    EXPECT_TRUE (pixelIs (image, 0, 0, corner, 4));
    EXPECT_TRUE (pixelIs (image, 999, 599, corner, 4));

    // Inside the circle through the design's corners nothing changes.
    EXPECT_TRUE (pixelIs (image, 210, 300, backdropColour));
    // The circle's radius is half the design's diagonal, the root of 280 x 280 + 300 x 300, about
    // 410. Seen from the centre at 500, 300 the two points are 290 and 300 away, the window's
    // corners about 583.
    EXPECT_TRUE (pixelIs (image, 500, 0, backdropColour));

    // And the editor paints it behind the panel.
    const auto painted = snapshot (*editor);
    // The window is still 1000 x 600. The design spans x 220 to 780, so 210 shows the backdrop and
    // 500 the panel.
    EXPECT_TRUE (pixelIs (painted, 0, 0, corner, 4));
    EXPECT_TRUE (pixelIs (painted, 210, 300, backdropColour));
    EXPECT_TRUE (pixelIs (painted, 500, 300, panelAt1x));
}

TEST (EditorBase, WithoutABackdropPieceThePanelsEdgesGoOnIntoTheBands)
{
    EditorTestProcessor processor;
    MemoryArt art;
    TestEditor editor (processor, faceArt (art));

    // Beside the design and above it, the panel's colour, darkened towards the window's corners.
    const auto corner = panelAt1x.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x4d));
    // The same editor is tried both ways: here the bands lie left and right of x 220 to 780, and
    // at 560 x 1000 above and below y 200 to 800. The points in the bands are 10 pixels outside
    // the design, well within the undarkened circle.
    editor.setSize (1000, 600);
    auto image = snapshot (editor);
    EXPECT_TRUE (pixelIs (image, 0, 0, corner, 4));
    EXPECT_TRUE (pixelIs (image, 210, 300, panelAt1x, 1));
    EXPECT_TRUE (pixelIs (image, 790, 300, panelAt1x, 1));

    editor.setSize (560, 1000);
    image = snapshot (editor);
    EXPECT_TRUE (pixelIs (image, 280, 190, panelAt1x, 1));
    EXPECT_TRUE (pixelIs (image, 280, 810, panelAt1x, 1));
    EXPECT_TRUE (pixelIs (image, 559, 999, corner, 4));
}

//==============================================================================
struct WrapperCase
{
    juce::AudioProcessor::WrapperType wrapper;
    // The index expected for the marked control and for a component two levels inside it; -1 means
    // no parameter.
    int nestedAnswer;
};

class ParameterIndex : public ::testing::TestWithParam<WrapperCase>
{
};

TEST_P (ParameterIndex, OnlyAnAaxHostLearnsTheParameterOfAControlFromInsideIt)
{
    // The processor's constructor copies this setting into wrapperType, and the setting stays
    // until changed. It goes back to undefined at once, so that processors built later do not
    // inherit the host type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (GetParam().wrapper);
    EditorTestProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (processor.wrapperType, GetParam().wrapper);

    MemoryArt art;
    TestEditor editor (processor, art);
    juce::Component control, inner, innermost, unmarked;
    control.getProperties().set ("ktControlParameterIndex", 0);
    editor.addAndMakeVisible (control);
    control.addAndMakeVisible (inner);
    inner.addAndMakeVisible (innermost);
    editor.addAndMakeVisible (unmarked);

    // The property sits two parents above innermost, so an answer of 0 shows that the search
    // climbs. Other wrappers get -1 even for the marked control itself.
    EXPECT_EQ (editor.getControlParameterIndex (innermost), GetParam().nestedAnswer);
    EXPECT_EQ (editor.getControlParameterIndex (control), GetParam().nestedAnswer);
    EXPECT_EQ (editor.getControlParameterIndex (unmarked), -1);

    // The editor itself controls nothing, even when it carries the property.
    editor.getProperties().set ("ktControlParameterIndex", 1);
    EXPECT_EQ (editor.getControlParameterIndex (editor), -1);
    // The parent of unmarked is the editor, which now holds 1, so the search has to stop before
    // the editor's own properties.
    EXPECT_EQ (editor.getControlParameterIndex (unmarked), -1);
}

INSTANTIATE_TEST_SUITE_P (Wrappers, ParameterIndex,
                          ::testing::Values (WrapperCase{ juce::AudioProcessor::wrapperType_AAX, 0 },
                                             WrapperCase{ juce::AudioProcessor::wrapperType_VST3, -1 },
                                             WrapperCase{ juce::AudioProcessor::wrapperType_LV2, -1 },
                                             WrapperCase{ juce::AudioProcessor::wrapperType_Standalone, -1 },
                                             WrapperCase{ juce::AudioProcessor::wrapperType_Undefined, -1 }));

TEST (EditorBase, AKnobTellsAnAaxHostItsParameterIndex)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    EditorTestProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    MemoryArt art;
    TestEditor editor (processor, art);
    kt::Knob depth (processor.state, "depth", "Depth");
    kt::Knob bright (processor.state, "bright", "Bright");
    editor.addAndMakeVisible (depth);
    editor.addAndMakeVisible (bright);

    // The slider inside the knob is asked, not the knob. The indices follow the order in which the
    // test processor adds its parameters.
    EXPECT_EQ (editor.getControlParameterIndex (depth.slider), 0);
    EXPECT_EQ (editor.getControlParameterIndex (bright.slider), 1);
}

//==============================================================================
struct ScaleCase
{
    std::vector<juce::Rectangle<int>> userAreas;
    float scale;
};

class DefaultWindowScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P (DefaultWindowScale, TheFirstWindowFillsPartOfTheSmallestScreenBetweenOneAndOneAndAHalfTimes)
{
    EXPECT_NEAR (kt::EditorBase::defaultWindowScale (560, 600, GetParam().userAreas), GetParam().scale,
                 1.0e-5f);
}

// Each screen allows the lesser of 0.9 x width / 560 and 0.7 x height / 600; the smallest result
// counts and is kept between 1 and 1.5. So 1920 x 1040 gives 1.213 by its height, 700 x 2000 gives
// 1.125 by its width, 3840 x 2100 is cut from 2.45 to 1.5 and 1280 x 800 raised from 0.933 to 1.
// Areas without width or height are skipped, and with none left the answer is 1.5.
INSTANTIATE_TEST_SUITE_P (
    Screens, DefaultWindowScale,
    ::testing::Values (
        ScaleCase{ { rect (0, 0, 1920, 1040) }, 0.7f * 1040.0f / 600.0f },
        ScaleCase{ { rect (0, 0, 1920, 1040), rect (0, 0, 1920, 1040) }, 0.7f * 1040.0f / 600.0f },
        ScaleCase{ { rect (0, 0, 2560, 1400), rect (2560, 0, 1280, 1024) }, 0.7f * 1024.0f / 600.0f },
        ScaleCase{ { rect (0, 0, 700, 2000) }, 0.9f * 700.0f / 560.0f },
        ScaleCase{ { rect (0, 0, 3840, 2100) }, 1.5f }, ScaleCase{ { rect (0, 0, 1280, 800) }, 1.0f },
        ScaleCase{ {}, 1.5f }, ScaleCase{ { rect (0, 0, 0, 1040), rect (0, 0, 1920, -1) }, 1.5f },
        ScaleCase{ { rect (0, 0, 0, 1040), rect (0, 0, 1920, 1040) }, 0.7f * 1040.0f / 600.0f }));

struct HostScaleCase
{
    int screenWidth, screenHeight;
    float hostScale;
};

class DefaultWindowScaleAtAHostScale : public ::testing::TestWithParam<HostScaleCase>
{
};

TEST_P (DefaultWindowScaleAtAHostScale,
        TheMagnifiedWindowAndAHostBarFitTheScreenAndItIsTheDesignSizeWhereThatFits)
{
    const auto [screenWidth, screenHeight, hostScale] = GetParam();
    const auto scale =
        kt::EditorBase::defaultWindowScale (560, 600, { rect (0, 0, screenWidth, screenHeight) }, hostScale);
    // A window has whole logical pixels, so the size is rounded before it is magnified. That adds
    // at most half a logical pixel, one screen pixel at a host scale of 2, which is the 1.0
    // allowed below.
    const auto onScreenWidth = (float) juce::roundToInt (560.0f * scale) * hostScale;
    const auto onScreenHeight = (float) juce::roundToInt (600.0f * scale) * hostScale;

    // The whole face, its resize corner and a host's bar above it (15 % of the height) on screen.
    EXPECT_LE (onScreenWidth, (float) screenWidth + 1.0f);
    // This limit can push the scale below 1: a 1024 x 600 screen leaves 510 pixels for a design
    // 600 high, so about 0.85.
    EXPECT_LE (onScreenHeight, 0.85f * (float) screenHeight + 1.0f);
    EXPECT_LE (scale, 1.5f);

    // Never below the design size where the magnified design fits so.
    if (560.0f * hostScale <= (float) screenWidth && 600.0f * hostScale <= 0.85f * (float) screenHeight)
    {
        EXPECT_GE (scale, 1.0f);
    }

    // The host's scale magnifies: the window on screen is never smaller than without it.
    const auto unscaled =
        kt::EditorBase::defaultWindowScale (560, 600, { rect (0, 0, screenWidth, screenHeight) });
    // For 1920 x 1080 at 1.5 the choice without a host scale is 0.7 x 1080 / 600 = 1.26, while the
    // scaled one shows at 1.0 x 1.5 = 1.5.
    EXPECT_GE (scale * hostScale, juce::jmin (unscaled, 0.85f * (float) screenHeight / 600.0f) - 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (
    ScreensAndScales, DefaultWindowScaleAtAHostScale,
    ::testing::Values (HostScaleCase{ 1280, 800, 1.0f }, HostScaleCase{ 1280, 800, 1.5f },
                       HostScaleCase{ 1280, 800, 2.0f }, HostScaleCase{ 1366, 768, 1.25f },
                       HostScaleCase{ 1920, 1080, 1.0f }, HostScaleCase{ 1920, 1080, 1.25f },
                       HostScaleCase{ 1920, 1080, 1.5f }, HostScaleCase{ 1920, 1080, 2.0f },
                       HostScaleCase{ 2560, 1440, 1.5f }, HostScaleCase{ 2560, 1440, 2.0f },
                       HostScaleCase{ 3840, 2160, 1.5f }, HostScaleCase{ 3840, 2160, 2.0f },
                       HostScaleCase{ 1024, 600, 1.0f }));

TEST (EditorBase, AtOneAndAHalfTimesThePedalShowsAt840By900OnAScreenOf1080And941By1008OnOneOf1440)
{
    // Before, the host's scale came on top of a size chosen without it: 1260 x 1350 on both.
    const auto on1080 = kt::EditorBase::defaultWindowScale (560, 600, { rect (0, 0, 1920, 1080) }, 1.5f);
    // 1.26 / 1.5 would be 0.84, but the design size still fits, 900 against 0.85 x 1080 = 918, so
    // the scale is 1.
    EXPECT_EQ (juce::roundToInt (560.0f * on1080 * 1.5f), 840);
    EXPECT_EQ (juce::roundToInt (600.0f * on1080 * 1.5f), 900);

    const auto on1440 = kt::EditorBase::defaultWindowScale (560, 600, { rect (0, 0, 2560, 1440) }, 1.5f);
    // 627 x 672, magnified to 941 x 1008.
    EXPECT_EQ (juce::roundToInt (560.0f * on1440), 627);
    EXPECT_EQ (juce::roundToInt (600.0f * on1440), 672);
}

TEST (EditorBase, ADisplayOf1920By1040OpensThePedalAt679By728)
{
    const auto scale = kt::EditorBase::defaultWindowScale (560, 600, { rect (0, 0, 1920, 1040) });
    // 560 x 1.2133 is 679.47, which rounds down. The layout cases above include this window.
    EXPECT_EQ (juce::roundToInt (560.0f * scale), 679);
    EXPECT_EQ (juce::roundToInt (600.0f * scale), 728);

    const auto withoutDisplays = kt::EditorBase::defaultWindowScale (560, 600, {});
    EXPECT_EQ (juce::roundToInt (560.0f * withoutDisplays), 840);
    EXPECT_EQ (juce::roundToInt (600.0f * withoutDisplays), 900);
}

TEST (EditorBase, TheDefaultWindowIsResizableInAnyShapeBetweenTheDesignSizeAnd6000)
{
    EditorTestProcessor processor;
    MemoryArt art;
    TestEditor editor (processor, art);
    editor.applyDefaultWindowSize();

    // No screens are passed, so the expected size is computed at run time instead of being written
    // down for one display.
    const auto scale = kt::EditorBase::defaultWindowScale (560, 600);
    EXPECT_EQ (editor.getWidth(), juce::roundToInt (560.0f * scale));
    EXPECT_EQ (editor.getHeight(), juce::roundToInt (600.0f * scale));
    EXPECT_TRUE (editor.isResizable());

    editor.setBoundsConstrained ({ 0, 0, 100, 100 });
    EXPECT_EQ (editor.getBounds(), rect (0, 0, 560, 600));

    // Each side is limited on its own, with no fixed proportions, so 9000 x 7000 becomes a square.
    editor.setBoundsConstrained ({ 0, 0, 9000, 7000 });
    EXPECT_EQ (editor.getBounds(), rect (0, 0, 6000, 6000));

    editor.setBoundsConstrained ({ 0, 0, 2000, 640 });
    EXPECT_EQ (editor.getBounds(), rect (0, 0, 2000, 640));
    // 640 / 600 = 1.0667 makes the design 597.33 wide, rounded to 597; (2000 - 597) / 2 = 701.5
    // rounds to 702.
    EXPECT_EQ (editor.designArea(), rect (702, 0, 597, 640));
}

//==============================================================================
TEST (EditorBase, EditorsOpenAtOnceShareOneStoreAndTheLastToCloseFreesTheArt)
{
    EditorTestProcessor processor;
    MemoryArt art;
    std::weak_ptr<kt::ArtStoreCache> cache;

    {
        auto first = std::make_unique<TestEditor> (processor, art);
        // Kept as a weak pointer, because a shared one would itself hold the cache and the last
        // check could not pass.
        cache = kt::ArtStoreCache::shared();
        auto second = std::make_unique<TestEditor> (processor, art);
        EXPECT_EQ (first->getKitArt().store, second->getKitArt().store);

        first.reset();
        EXPECT_FALSE (cache.expired());
    }

    EXPECT_TRUE (cache.expired());
}

/** A plug-in editor as the catalogue writes them: a kit knob as a member, drawn from the art. */
class KnobEditor : public TestEditor
{
public:
    KnobEditor (EditorTestProcessor& processorToEdit, MemoryArt& art)
        : TestEditor (processorToEdit, art)
        , knob (processorToEdit.state, "depth", "Depth")
    {
        addAndMakeVisible (knob);
        // The knob is a member of the derived class and so is destroyed before the base's kitArt,
        // whose address it receives here.
        knob.setArt (&kitArt, "knob");
    }

    // Replaces TestEditor's version without calling it, so layoutCalls and lastContent record
    // nothing for this editor.
    void layoutContent (juce::Rectangle<int> content) override
    {
        knob.setBounds (content.withSizeKeepingCentre (120, 140));
    }

    kt::Knob knob;
};

TEST (EditorBase, AnEditorWithItsAboutPanelOpenAndKitControlsInsideClosesCleanly)
{
    EditorTestProcessor processor;
    MemoryArt art;
    faceArt (art).image ("knob", solidImage (20, 20, logoColour));

    auto editor = std::make_unique<KnobEditor> (processor, art);
    editor->setSize (560, 600);
    editor->showAboutPanel();
    // Painted once before closing, so that the knob and the open panel are destroyed after having
    // been drawn.
    snapshot (*editor);
    EXPECT_TRUE (editor->knob.hasKnobArt());

    editor.reset(); // with the sanitizer build this proves nothing outlives what it uses
}

} // namespace
