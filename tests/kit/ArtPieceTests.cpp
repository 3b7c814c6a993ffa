/*
 * Checks how an ArtPiece chooses among images of several densities, decodes them when needed and
 * draws them whole, as one frame of a strip, or turned. The fixture encodes small solid-coloured
 * images as PNG and hands the bytes to a piece; a test then asks for an image or draws into a
 * canvas and probes single pixels. Decoding happens after the bytes are handed over, so the
 * encoded blocks must outlive the pieces. The boolean result of a draw call tells whether there
 * was anything to draw.
 */
#include "KitTestSupport.h"

#include "kt/art/ArtPiece.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const auto red = juce::Colour (0xffff0000);
const auto green = juce::Colour (0xff00ff00);
const auto blue = juce::Colour (0xff0000ff);

/** Pieces whose encoded bytes live as long as the fixture. */
class PieceFixture : public ::testing::Test
{
protected:
    // The piece gets a bare pointer into a block that the fixture owns. A block must stay in place
    // until the test ends, because the piece may decode from it at any later call, even after its
    // decoded images were released.
    void give (kt::ArtPiece& piece, int scale, const juce::Image& image)
    {
        encoded.push_back (std::make_unique<juce::MemoryBlock> (pngBytes (image)));
        piece.setSource (scale, encoded.back()->getData(), (int) encoded.back()->getSize());
    }

    // Held through unique_ptr so that growth of the vector moves only the pointers, not the blocks
    // that the pieces refer to.
    std::vector<std::unique_ptr<juce::MemoryBlock>> encoded;
};

// List the available densities in ascending order: the test takes the last one as the highest.
struct DensityCase
{
    std::vector<int> available;
    float displayScale;
    int expected;
};

// GoogleTest prints the parameter of a failing case with this operator. It is found through the
// namespace of DensityCase, so it has to stay in the same one.
std::ostream& operator<< (std::ostream& os, const DensityCase& c)
{
    os << "densities";

    for (auto n : c.available)
        os << " " << n << "x";

    return os << " at display scale " << c.displayScale;
}

class DensityChoice : public PieceFixture, public ::testing::WithParamInterface<DensityCase>
{
};

// Each density's image is 4 pixels wide per unit of density, so the width tells which was chosen.
TEST_P (DensityChoice, PrefersTheDensityAtOrAboveTheDisplayScaleThenTheBestBelow)
{
    const auto& c = GetParam();
    kt::ArtPiece piece;

    for (auto n : c.available)
        give (piece, n, solidImage (4 * n, 2 * n, red));

    EXPECT_EQ (piece.getHighestScale(), c.available.back());
    const auto chosen = piece.image (c.displayScale);
    ASSERT_TRUE (chosen.isValid());
    // With densities 1 and 2 at display scale 1.25, density 2 is the lowest one that is large
    // enough, so the width must be 4 x 2 = 8.
    EXPECT_EQ (chosen.getWidth(), 4 * c.expected);
}

const auto nan = std::numeric_limits<float>::quiet_NaN();
const auto infinity = std::numeric_limits<float>::infinity();

// The cases cover exact matches, scales between two densities, and scales beyond both ends. With 1
// and 3, scale 2 takes 3, and scale 3.5 has nothing at or above it, so it takes 3 as the best
// below. Zero, negative and NaN scales must still choose an image, here density 1, and infinity
// takes the highest.
INSTANTIATE_TEST_SUITE_P (
    Scales, DensityChoice,
    ::testing::Values (DensityCase{ { 1, 2 }, 1.0f, 1 }, DensityCase{ { 1, 2 }, 1.25f, 2 },
                       DensityCase{ { 1, 2 }, 2.0f, 2 }, DensityCase{ { 1, 2 }, 3.5f, 2 },
                       DensityCase{ { 1, 2 }, 0.0f, 1 }, DensityCase{ { 1, 2 }, -2.0f, 1 },
                       DensityCase{ { 1, 2 }, nan, 1 }, DensityCase{ { 1, 2 }, 0.5f, 1 },
                       DensityCase{ { 1, 3 }, 2.0f, 3 }, DensityCase{ { 1, 3 }, 1.0f, 1 },
                       DensityCase{ { 1, 3 }, 3.5f, 3 }, DensityCase{ { 2 }, 1.0f, 2 },
                       DensityCase{ { 2 }, 2.0f, 2 }, DensityCase{ { 2 }, 3.0f, 2 },
                       DensityCase{ { 1, 2, 3 }, 1.5f, 2 }, DensityCase{ { 1, 2, 3 }, 2.5f, 3 },
                       DensityCase{ { 1, 2, 3 }, 3.0f, 3 }, DensityCase{ { 1, 2, 3 }, infinity, 3 },
                       DensityCase{ { 3 }, 1.0f, 3 }, DensityCase{ { 2, 3 }, 1.0f, 2 }));

TEST_F (PieceFixture, APieceWithoutImagesIsEmptyAndDrawsNothing)
{
    kt::ArtPiece piece;
    auto target = canvas (8, 8);
    juce::Graphics g (target);

    EXPECT_EQ (piece.getHighestScale(), 0);
    EXPECT_FALSE (piece.image (1.0f).isValid());
    EXPECT_EQ (piece.naturalSize(), juce::Point<int>());
    EXPECT_FALSE (piece.draw (g, { 0, 0, 8, 8 }, 1.0f, juce::RectanglePlacement::stretchToFit));
    EXPECT_FALSE (piece.drawFrame (g, { 0, 0, 8, 8 }, 1.0f, 0, 1));
    EXPECT_FALSE (piece.drawRotated (g, { 0, 0, 8, 8 }, 1.0f, 0.0f));
}

TEST_F (PieceFixture, UndecodableBytesDrawNothing)
{
    const char garbage[] = "not a png at all";
    kt::ArtPiece piece;
    // The size includes the terminating zero of the literal, 17 bytes in all; the bytes only have
    // to be something that no image format accepts.
    piece.setSource (1, garbage, (int) sizeof (garbage));
    auto target = canvas (8, 8);
    juce::Graphics g (target);

    // The density counts as present once its bytes are given, whether or not they decode. A
    // highest scale above zero is therefore no promise of a valid image.
    EXPECT_EQ (piece.getHighestScale(), 1);
    EXPECT_FALSE (piece.image (1.0f).isValid());
    EXPECT_EQ (piece.naturalSize(), juce::Point<int>());
    EXPECT_FALSE (piece.draw (g, { 0, 0, 8, 8 }, 1.0f, juce::RectanglePlacement::stretchToFit));
    EXPECT_FALSE (piece.drawFrame (g, { 0, 0, 8, 8 }, 1.0f, 0, 1));
    EXPECT_FALSE (piece.drawRotated (g, { 0, 0, 8, 8 }, 1.0f, 0.0f));
    // A failed decode leaves no pixels behind, so there is nothing to release.
    EXPECT_EQ (piece.releaseDecodedImages(), 0);
}

TEST_F (PieceFixture, NaturalSizeIsTheSharpestImageInDesignPixels)
{
    kt::ArtPiece onlyTwo, oneAndThree;
    give (onlyTwo, 2, solidImage (8, 6, red));
    give (oneAndThree, 1, solidImage (4, 4, red));
    give (oneAndThree, 3, solidImage (13, 7, red));

    // The only image is 8 x 6 at density 2, which makes 4 x 3 design pixels.
    EXPECT_EQ (onlyTwo.naturalSize(), juce::Point<int> (4, 3));
    // The density 3 image decides: 13 / 3 and 7 / 3 are cut down to 4 and 2. The density 1 image
    // would have given a height of 4.
    EXPECT_EQ (oneAndThree.naturalSize(), juce::Point<int> (4, 2)); // whole design pixels
}

TEST_F (PieceFixture, ImagesDecodeOnFirstUseAndDecodeAgainAfterRelease)
{
    kt::ArtPiece piece;
    give (piece, 1, solidImage (4, 4, red));
    give (piece, 2, solidImage (8, 8, red));

    EXPECT_EQ (piece.releaseDecodedImages(), 0); // nothing decoded yet

    EXPECT_TRUE (piece.image (1.0f).isValid());
    EXPECT_TRUE (piece.image (2.0f).isValid());
    // The result is in bytes, at four per pixel: (16 + 64) x 4 = 320.
    EXPECT_EQ (piece.releaseDecodedImages(), (4 * 4 + 8 * 8) * 4);
    EXPECT_EQ (piece.releaseDecodedImages(), 0);

    // Asking again after the release decodes from the encoded bytes once more, and the pixels are
    // the same as before.
    EXPECT_EQ (piece.image (2.0f).getPixelAt (3, 3), red);
}

TEST_F (PieceFixture, ALaterImageForTheSameDensityReplacesTheEarlier)
{
    kt::ArtPiece piece;
    give (piece, 2, solidImage (8, 8, red));
    EXPECT_EQ (piece.image (2.0f).getPixelAt (0, 0), red);

    // The red image has already been decoded at this point, so the new source must also drop the
    // decoded copy, or red would still come back below.
    give (piece, 2, solidImage (8, 8, blue));
    EXPECT_EQ (piece.image (2.0f).getPixelAt (0, 0), blue);
}

TEST_F (PieceFixture, DrawPlacesTheWholeImageAndIgnoresTheCurrentColour)
{
    kt::ArtPiece piece;
    give (piece, 1, solidImage (4, 4, red));

    auto stretched = canvas (20, 10);
    auto centred = canvas (20, 10);
    {
        juce::Graphics g (stretched);
        // If drawing used the current colour as a brush, the probes below would find green in
        // place of red.
        g.setColour (green);
        EXPECT_TRUE (piece.draw (g, { 0, 0, 20, 10 }, 1.0f, juce::RectanglePlacement::stretchToFit));
        // An area without width, or with a negative height, is refused with false.
        EXPECT_FALSE (piece.draw (g, { 0, 0, 0, 10 }, 1.0f, juce::RectanglePlacement::stretchToFit));
        EXPECT_FALSE (piece.draw (g, { 0, 0, 20, -1 }, 1.0f, juce::RectanglePlacement::stretchToFit));
    }
    {
        juce::Graphics g (centred);
        EXPECT_TRUE (piece.draw (g, { 0, 0, 20, 10 }, 1.0f, juce::RectanglePlacement::centred));
    }

    EXPECT_TRUE (sameColour (stretched.getPixelAt (1, 5), red));
    EXPECT_TRUE (sameColour (stretched.getPixelAt (18, 1), red));
    // Centred keeps the square: a 10 x 10 square in the middle, nothing at the sides.
    EXPECT_TRUE (sameColour (centred.getPixelAt (10, 5), red));
    // The 4 x 4 image grows by 2.5 to 10 x 10 and covers x from 5 to 14, so columns 2 and 17 lie
    // clear of it.
    EXPECT_EQ (centred.getPixelAt (2, 5).getAlpha(), 0);
    EXPECT_EQ (centred.getPixelAt (17, 5).getAlpha(), 0);
}

// The frame may lie outside 0 to frameCount - 1; expected is the ARGB colour of the cell it is
// clamped to.
struct FrameCase
{
    int frame;
    int frameCount;
    juce::uint32 expected;
};

class FrameStrip : public PieceFixture, public ::testing::WithParamInterface<FrameCase>
{
};

// A strip of three 4 x 4 cells drawn into a 10 x 6 area: the chosen cell fills the area exactly,
// stretched, and nothing is drawn outside it.
TEST_P (FrameStrip, DrawsTheClampedFrameStretchedOverTheArea)
{
    const auto& c = GetParam();
    kt::ArtPiece piece;
    give (piece, 1, stripImage (4, 4, { red, green, blue }));

    auto target = canvas (14, 10);
    {
        juce::Graphics g (target);
        EXPECT_TRUE (piece.drawFrame (g, { 2, 2, 10, 6 }, 1.0f, c.frame, c.frameCount));
    }

    const auto expected = juce::Colour (c.expected);

    // The area covers x 2 to 11 and y 2 to 7, so these are its four corners and a point near the
    // middle. The corners matter most: if scaling sampled beyond the cut, a neighbouring cell's
    // colour would bleed in there.
    for (const auto& p : { juce::Point<int> (2, 2), juce::Point<int> (11, 2), juce::Point<int> (2, 7),
                           juce::Point<int> (11, 7), juce::Point<int> (7, 5) })
        EXPECT_TRUE (sameColour (target.getPixelAt (p.x, p.y), expected))
            << p.toString() << " is " << target.getPixelAt (p.x, p.y).toDisplayString (true);

    // One pixel beyond each of the four sides.
    for (const auto& p : { juce::Point<int> (1, 5), juce::Point<int> (12, 5), juce::Point<int> (7, 1),
                           juce::Point<int> (7, 8) })
        EXPECT_EQ (target.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
}

// Frame -1 is clamped to the first cell, red, and frame 7 to the last, blue.
INSTANTIATE_TEST_SUITE_P (Frames, FrameStrip,
                          ::testing::Values (FrameCase{ 0, 3, 0xffff0000 }, FrameCase{ 1, 3, 0xff00ff00 },
                                             FrameCase{ 2, 3, 0xff0000ff }, FrameCase{ -1, 3, 0xffff0000 },
                                             FrameCase{ 7, 3, 0xff0000ff }));

TEST_F (PieceFixture, FramesThatCannotBeCutDrawNothing)
{
    kt::ArtPiece narrow;
    // Two pixels shared among three frames leave less than one whole pixel for each, so no cell
    // can be cut. With a frame count of 1 the same image can be drawn, which is why the last call
    // below uses an empty area to fail.
    give (narrow, 1, solidImage (2, 4, red));
    auto target = canvas (8, 8);
    juce::Graphics g (target);

    EXPECT_FALSE (narrow.drawFrame (g, { 0, 0, 8, 8 }, 1.0f, 0, 3)); // narrower than its frame count
    EXPECT_FALSE (narrow.drawFrame (g, { 0, 0, 8, 8 }, 1.0f, 0, 0));
    EXPECT_FALSE (narrow.drawFrame (g, { 0, 0, 0, 8 }, 1.0f, 0, 1));
    EXPECT_EQ (target.getPixelAt (4, 4).getAlpha(), 0);
}

// A 20 x 10 image, red on its left half and blue on its right, drawn into a 40 x 40 area: its width
// fills the area, so it is drawn 40 x 20 about the area's centre, then turned.
TEST_F (PieceFixture, DrawRotatedTurnsClockwiseAboutTheAreaCentreKeepingTheAspect)
{
    kt::ArtPiece piece;
    auto halves = solidImage (20, 10, red);
    halves.clear ({ 10, 0, 10, 10 }, blue);
    give (piece, 1, halves);

    auto upright = canvas (40, 40);
    auto turned = canvas (40, 40);
    {
        juce::Graphics g (upright);
        EXPECT_TRUE (piece.drawRotated (g, { 0, 0, 40, 40 }, 1.0f, 0.0f));
    }
    {
        juce::Graphics g (turned);
        // The angle is in radians, and a positive one turns clockwise on screen.
        EXPECT_TRUE (piece.drawRotated (g, { 0, 0, 40, 40 }, 1.0f, juce::MathConstants<float>::halfPi));
    }

    EXPECT_TRUE (sameColour (upright.getPixelAt (5, 20), red));
    EXPECT_TRUE (sameColour (upright.getPixelAt (34, 20), blue));
    // The upright picture covers y from 10 to 29, so rows 5 and 34 must stay clear. An image
    // stretched over the whole area, without regard to its aspect, would fill them.
    EXPECT_EQ (upright.getPixelAt (20, 5).getAlpha(), 0);
    EXPECT_EQ (upright.getPixelAt (20, 34).getAlpha(), 0);

    // A quarter turn clockwise takes the left end to the top.
    EXPECT_TRUE (sameColour (turned.getPixelAt (20, 5), red));
    EXPECT_TRUE (sameColour (turned.getPixelAt (20, 34), blue));
    // After the turn the picture is 20 wide and 40 high and covers x from 10 to 29, so now columns
    // 5 and 34 are the clear ones.
    EXPECT_EQ (turned.getPixelAt (5, 20).getAlpha(), 0);
    EXPECT_EQ (turned.getPixelAt (34, 20).getAlpha(), 0);
}
} // namespace
