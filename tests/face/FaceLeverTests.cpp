// The face's lever on a small made-up layout and art: Rate to angle and back, the keys' steps,
// what a click takes at a turn, and the shape's bands.

#include "FaceLever.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A lever image 10 x 40 design pixels standing on the pivot at (100, 100), upright in its art,
// swinging from -60 to +60 degrees over Rate 0 to 10.
FaceLayout layout()
{
    FaceLayout face;
    face.lever = { 95.0f, 60.0f, 10.0f, 40.0f };
    face.leverPivot = { 100.0f, 100.0f };
    face.leverUpright = 0.0f;
    face.leverFrom = -60.0f;
    face.leverTo = 60.0f;
    return face;
}

// Its art at 2 pixels a design pixel: opaque in the top 20 design pixels (the head), clear below.
FaceImage art()
{
    FaceImage image;
    image.resize (20, 80);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.words[(size_t) (y * image.width + x)] = y < 40 ? 0xff808080u : 0u;
    return image;
}
} // namespace

TEST (FaceLever, RateAndAngleMapBothWaysWithinTheSwing)
{
    const FaceLever lever (layout(), 0.0f, 10.0f);
    const struct
    {
        float rate, degrees;
    } cases[] = { { 0.0f, -60.0f }, { 5.0f, 0.0f },    { 10.0f, 60.0f },
                  { 2.5f, -30.0f }, { -3.0f, -60.0f }, { 12.0f, 60.0f } };

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (lever.degreesAt (c.rate), c.degrees) << c.rate;
        EXPECT_FLOAT_EQ (lever.rateAt (c.degrees), std::fmin (10.0f, std::fmax (0.0f, c.rate))) << c.rate;
    }

    for (auto rate = 0.0f; rate <= 10.0f; rate += 0.01f)
        EXPECT_NEAR (lever.rateAt (lever.degreesAt (rate)), rate, 1.0e-5f);

    // An upright angle in the art shifts every angle the lever is turned by.
    auto tilted = layout();
    tilted.leverUpright = 15.0f;
    EXPECT_FLOAT_EQ (FaceLever (tilted, 0.0f, 10.0f).degreesAt (5.0f), -15.0f);
    EXPECT_FLOAT_EQ (FaceLever (tilted, 0.0f, 10.0f).rateAt (-15.0f), 5.0f);
}

TEST (FaceLever, KeysStepWithinTheRange)
{
    using Key = FaceLever::Key;
    const FaceLever lever (layout(), 0.0f, 10.0f);
    const struct
    {
        Key key;
        double from, to;
    } cases[] = {
        { Key::stepUp, 4.5, 4.6 },   { Key::stepDown, 4.5, 4.4 }, { Key::pageUp, 4.5, 5.5 },
        { Key::pageDown, 4.5, 3.5 }, { Key::lowest, 4.5, 0.0 },   { Key::highest, 4.5, 10.0 },
        { Key::stepUp, 9.95, 10.0 }, { Key::pageDown, 0.5, 0.0 }, { Key::stepDown, 0.0, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (lever.afterKey (c.key, c.from), c.to, 1.0e-12) << (int) c.key << " from " << c.from;
}

TEST (FaceLever, AClickTakesTheDrawnShapeAsTurnedAndNearItOnly)
{
    const FaceLever lever (layout(), 0.0f, 10.0f);
    const auto image = art();
    const auto pixels = image.pixels();

    const struct
    {
        float degrees, x, y;
        bool hits;
    } cases[] = {
        { 0.0f, 100.0f, 70.0f, true },   // on the head
        { 0.0f, 100.0f, 90.0f, false },  // the clear stem below it
        { 0.0f, 108.0f, 70.0f, true },   // 3 pixels beside it: within the tolerance
        { 0.0f, 112.0f, 70.0f, false },  // 7 pixels beside it
        { 0.0f, 100.0f, 83.0f, true },   // 3 pixels below the head
        { 90.0f, 130.0f, 100.0f, true }, // turned a quarter clockwise the head lies to the right
        { 90.0f, 100.0f, 70.0f, false },    { -90.0f, 70.0f, 100.0f, true },
        { 0.0f, 1.0e30f, -1.0e30f, false }, // far off: no overflow
    };

    for (const auto& c : cases)
        EXPECT_EQ (lever.hits ({ c.x, c.y }, c.degrees, pixels), c.hits)
            << c.degrees << " at " << c.x << ", " << c.y;

    EXPECT_TRUE (lever.hits ({ 0.0f, 0.0f }, 0.0f, FacePixels{})) << "without art everything hits";
}

TEST (FaceLever, TheShapeIsItsOpaqueBandsAndTurnsWithTheLever)
{
    const FaceLever lever (layout(), 0.0f, 10.0f);
    auto image = art();
    image.words[(size_t) (5 * image.width + 0)] = 0; // a clear corner changes nothing: the row is opaque
    const auto bands = lever.silhouette (image.pixels());

    // 80 rows in bands of 32: the first holds opaque rows, the second the last 8 of them, the third
    // none. Each a pixel wider every way, in design pixels.
    ASSERT_EQ (bands.size(), 2u);
    EXPECT_EQ (bands[0], (FaceRect{ 94.5f, 59.5f, 11.0f, 17.0f }));
    EXPECT_EQ (bands[1], (FaceRect{ 94.5f, 75.5f, 11.0f, 17.0f }));

    const auto quarter = lever.turned (layout().lever, 90.0f);
    EXPECT_NEAR (quarter.getX(), 100.0f, 1.0e-4f);
    EXPECT_NEAR (quarter.getY(), 95.0f, 1.0e-4f);
    EXPECT_NEAR (quarter.getWidth(), 40.0f, 1.0e-4f);
    EXPECT_NEAR (quarter.getHeight(), 10.0f, 1.0e-4f);
}
