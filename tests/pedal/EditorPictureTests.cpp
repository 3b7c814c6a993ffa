// The face as a 200 % display shows it, mid-swing, left next to this test program as editor.png
// (docs/editor.png is a copy).

#include "EditorHarness.h"

#include "kt/style/Palette.h"

#include <algorithm>
#include <vector>

TEST (EditorPicture, FaceAtDoubleDensityCoversTheWholeOpaqueWindow)
{
    ShownEditor shown;
    setFromHost (shown.processor, QuenbyParameters::Rate::id, 6.5f);
    for (int i = 0; i < 12; ++i)
        TestAccess::animator (*shown.editor).onTick(); // a few ticks in: the bristles still trail the lever
    TestAccess::animator (*shown.editor).stopTimer();

    const auto image = snapshot (*shown.editor, 2.0f);
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 1120, 1200));

    // The editor says it is opaque, so it must paint every pixel.
    auto transparent = 0;
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            transparent += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
    EXPECT_EQ (transparent, 0);

    juce::File output (QUENBY_EDITOR_PICTURE);
    output.deleteFile();
    juce::FileOutputStream stream (output);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}

namespace
{
struct BandCase
{
    int width, height;
    float pixelScale;
};

class EditorBands : public ::testing::TestWithParam<BandCase>
{
};

// A window of another shape than the pedal's shows bands beside or above the design: the night
// scene goes on into them, the sky, the horizon and the water each carried on from the picture's
// edge, not a flat fill of one colour.
TEST_P (EditorBands, TheNightSceneGoesOnIntoTheBandsFromThePicturesEdge)
{
    const auto& c = GetParam();
    ShownEditor shown (nullptr, c.width, c.height);
    const auto image = snapshot (*shown.editor, c.pixelScale);
    const auto design = (shown.editor->designArea().toFloat() * c.pixelScale).toNearestInt();
    const auto sideBands = design.getX() > 0;
    ASSERT_TRUE (sideBands || design.getY() > 0) << "no band at this shape";

    // Along each seam, the band's pixel next to it and the picture's first pixel.
    std::vector<int> seamSteps;
    int darkest = 255, brightest = 0, flat = 0, samples = 0;
    const auto length = sideBands ? design.getHeight() : design.getWidth();

    for (int i = 2; i < length - 2; i += 4)
        for (const auto far : { false, true })
        {
            const auto band =
                sideBands
                    ? juce::Point<int> (far ? design.getRight() : design.getX() - 1, design.getY() + i)
                    : juce::Point<int> (design.getX() + i, far ? design.getBottom() : design.getY() - 1);
            const auto picture =
                sideBands ? band.translated (far ? -1 : 1, 0) : band.translated (0, far ? -1 : 1);
            const auto seen = image.getPixelAt (band.x, band.y);
            seamSteps.push_back (colourDistance (seen, image.getPixelAt (picture.x, picture.y)));
            darkest = std::min (darkest, (int) (seen.getBrightness() * 255.0f));
            brightest = std::max (brightest, (int) (seen.getBrightness() * 255.0f));
        }

    // Nowhere in the bands the plain background.
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            if (! design.contains (x, y))
            {
                ++samples;
                flat += colourDistance (image.getPixelAt (x, y), kt::Palette::background) <= 2 ? 1 : 0;
            }

    std::sort (seamSteps.begin(), seamSteps.end());
    EXPECT_EQ (flat, 0) << "of " << samples;
    EXPECT_LE (seamSteps[seamSteps.size() / 2], 6) << "the median step across the seam";
    EXPECT_LE (seamSteps[seamSteps.size() * 9 / 10], 16) << "the 90th percentile";
    EXPECT_GE (brightest - darkest, 12) << "the band has the picture's light and dark, not one colour";
}

INSTANTIATE_TEST_SUITE_P (Shapes, EditorBands,
                          ::testing::Values (BandCase{ 1000, 600, 1.0f }, BandCase{ 560, 1000, 1.0f },
                                             BandCase{ 1400, 700, 2.0f }, BandCase{ 700, 1500, 1.0f },
                                             BandCase{ 600, 600, 2.0f }));
} // namespace
