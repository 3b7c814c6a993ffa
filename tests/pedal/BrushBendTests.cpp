// BrushBend against the straightforward per-pixel computation, its render cache and its spring.

#include "BrushBend.h"
#include "BrushReference.h"
#include "FaceAdapter.h"
#include "ShippedBrushGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;

// A bristle texture: streaks that wave a little, warm colours, a patch of partial alpha.
juce::Image makeBristles (int width, int height)
{
    // The image starts cleared and lives in main memory, where the tests can compare its bytes
    // directly.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto u = (float) x / (float) width, v = (float) y / (float) height;
            // The sine's argument runs through 190 radians across the width, about 30 streaks, and
            // the inner sine shifts them by up to 3 radians from row to row. Neighbouring pixels
            // therefore differ enough that a small error in the sampled position shows up as a
            // colour difference.
            const auto streak = 0.5f + 0.5f * std::sin (u * 190.0f + 3.0f * std::sin (v * 9.0f));
            const auto alpha = (u > 0.8f && v < 0.3f) ? 0.6f : 1.0f;
            image.setPixelAt (x, y,
                              juce::Colour::fromFloatRGBA (0.25f + 0.7f * streak, 0.2f + 0.5f * streak * v,
                                                           0.1f + 0.3f * u, alpha));
        }
    return image;
}

// The slot: an opaque band with soft ends and an empty top-left corner; pinned (red 0) along its
// left end and ever freer to the right.
juce::Image makeMask (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto u = (float) x / (float) width, v = (float) y / (float) height;
            // Skipped pixels stay fully transparent, because the image was created cleared. They
            // exercise the path where the mask has no alpha to divide by.
            if (u < 0.15f && v < 0.35f)
                continue;
            // Alpha climbs from 0 at either end to 1 at a twelfth of the width, about 33 pixels of
            // 401.
            const auto alpha = juce::jlimit (0.0f, 1.0f, std::min (u, 1.0f - u) * 12.0f);
            // Freedom is 0 up to u = 0.1 and reaches 1 at about u = 0.43; at u = 0.25 it is 0.45.
            // The colour is stored premultiplied, so a reader gets freedom back as red divided by
            // alpha.
            const auto freedom = u < 0.1f ? 0.0f : juce::jlimit (0.0f, 1.0f, (u - 0.1f) * 3.0f);
            image.setPixelAt (x, y, juce::Colour::fromFloatRGBA (freedom, 0.5f, 0.0f, alpha));
        }
    return image;
}

// Compares the stored premultiplied bytes, so no rounding from dividing by alpha enters the
// result. Both images must be ARGB, and b must be at least as large as a. When the images are
// identical, `where` keeps the value it came with.
int largestChannelDifference (const juce::Image& a, const juce::Image& b, juce::Point<int>& where)
{
    int largest = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto& pa = *reinterpret_cast<const juce::PixelARGB*> (da.getPixelPointer (x, y));
            const auto& pb = *reinterpret_cast<const juce::PixelARGB*> (db.getPixelPointer (x, y));
            const int diffs[]{ std::abs (pa.getAlpha() - pb.getAlpha()), std::abs (pa.getRed() - pb.getRed()),
                               std::abs (pa.getGreen() - pb.getGreen()),
                               std::abs (pa.getBlue() - pb.getBlue()) };
            // The strict comparison keeps the first pixel, in row order, that shows the largest
            // difference.
            for (auto d : diffs)
                if (d > largest)
                {
                    largest = d;
                    where = { x, y };
                }
        }
    return largest;
}

bool anyVisible (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}

// One point in the parameter space of the comparison. The gap between leverDegrees and
// shownDegrees is how far the bristles trail the stem; equal values mean the bristles are at rest.
struct RenderCase
{
    const char* name;
    float displayScale;
    int density; // which source images: 1 = 200 x 52, 2 = 401 x 104
    float leverDegrees;
    float shownDegrees;
};

// GoogleTest finds this overload through the type's namespace and prints the case by name in
// failure messages instead of dumping its bytes.
void PrintTo (const RenderCase& c, std::ostream* out)
{
    *out << c.name;
}

// The result becomes part of the test's name, so case names must be unique and free of spaces and
// punctuation; that is why 1.5 is spelled 1_5.
std::string caseName (const ::testing::TestParamInfo<RenderCase>& info)
{
    return info.param.name;
}

class BrushMatchesReference : public ::testing::TestWithParam<RenderCase>
{
protected:
    // The case's under layer, rendered by `brush` from bristles and a mask at the case's density.
    // Against the reference, the arithmetic at every pixel is judged (onGrid false).
    static juce::Image renderUnder (BrushBend& brush, const RenderCase& c, bool onGrid = false)
    {
        brush.spring.angle = c.shownDegrees * degrees;
        brush.fieldOnGrid = onGrid;
        const auto bw = c.density == 1 ? 200 : 401;
        const auto bh = c.density == 1 ? 52 : 104;
        return brush.render (makeBristles (bw, bh), makeMask (bw, bh), c.displayScale,
                             c.leverDegrees * degrees, BrushBend::Layer::under);
    }
};

TEST_P (BrushMatchesReference, BothLayersWithinOneUnitPerChannel)
{
    const auto& c = GetParam();
    auto brush = brushWithShippedGeometry();
    const auto under = renderUnder (brush, c);
    // Passing back the images the brush kept leaves the sources unchanged, so this call asks for
    // the over layer that belongs to the under layer above.
    const auto over = brush.render (brush.brushSource, brush.maskSource, c.displayScale,
                                    c.leverDegrees * degrees, BrushBend::Layer::over);
    ASSERT_TRUE (under.isValid());
    ASSERT_TRUE (over.isValid());

    // The reference takes its geometry and pixels from the same brush, so a difference can only
    // come from the arithmetic. It is given the layer's own size, so the two can be compared pixel
    // by pixel.
    const auto expectedUnder = brushReference::underLayer (
        brush, under.getWidth(), under.getHeight(), c.leverDegrees * degrees, c.shownDegrees * degrees);
    // The over layer reads the under layer; give the reference the one under test, so each pass is
    // judged on its own arithmetic.
    const auto expectedOver = brushReference::overLayer (brush, under, c.leverDegrees * degrees);

    juce::Point<int> where;
    // One unit allows for the rounding of a channel to a byte on each side.
    EXPECT_LE (largestChannelDifference (under, expectedUnder, where), 1)
        << "under layer at " << where.toString();
    EXPECT_LE (largestChannelDifference (over, expectedOver, where), 1)
        << "over layer at " << where.toString();
    // Two empty over layers would agree perfectly, so a case without any visible pixel would prove
    // nothing.
    EXPECT_TRUE (anyVisible (over)) << "the case must exercise the over layer";
}

// The under layer's alpha falls below the mask's only where the gap opens; that must be under the
// stem, never in the wake it leaves while it moves (where it showed as a dark spot).
TEST_P (BrushMatchesReference, TheGapOpensOnlyWhereTheStemStands)
{
    const auto& c = GetParam();
    auto brush = brushWithShippedGeometry();
    const auto under = renderUnder (brush, c, true); // as the editor renders it

    const auto& g = brush.geometry;
    const auto stem = faceAdapter::toJuce (g.onStem (c.leverDegrees * degrees, g.pushDepth));
    const auto across = faceAdapter::toJuce (BrushGeometry::across (c.leverDegrees * degrees));

    for (int y = 0; y < under.getHeight(); ++y)
        for (int x = 0; x < under.getWidth(); ++x)
        {
            const juce::Point<float> centre{
                g.area.getX() + ((float) x + 0.5f) * g.area.getWidth() / (float) under.getWidth(),
                g.area.getY() + ((float) y + 0.5f) * g.area.getHeight() / (float) under.getHeight()
            };
            const auto mask = brushReference::sample (brush.maskPixels, g.area, centre.x, centre.y);

            if (under.getPixelAt (x, y).getAlpha() >= mask.alpha - 1.5)
                continue;

            ASSERT_LE (std::abs ((centre - stem).getDotProduct (across)), g.stalkHalfWidth)
                << "opened at " << centre.toString() << ", outside the stem";
        }
}

// The cases cover rest, a small lag, a lag in either direction, the full 57.4 degree jump,
// fractional scale, and sources both at and above the layer's resolution.
INSTANTIATE_TEST_SUITE_P (AnglesAndScales, BrushMatchesReference,
                          ::testing::Values (RenderCase{ "AtRestRate3Scale1", 1.0f, 1, -10.97f, -10.97f },
                                             RenderCase{ "AtRestRate3Scale2", 2.0f, 2, -10.97f, -10.97f },
                                             RenderCase{ "JumpFrom0To10Scale2", 2.0f, 2, 29.21f, -28.19f },
                                             RenderCase{ "SmallLagScale2", 2.0f, 2, 0.0f, 1.5f },
                                             RenderCase{ "MovingLeftScale4", 4.0f, 2, -28.19f, -20.0f },
                                             RenderCase{ "OddScale1_5", 1.5f, 2, 12.0f, 14.0f },
                                             RenderCase{ "Scale1From2xImages", 1.0f, 2, 5.0f, 0.0f }),
                          caseName);

// While the bristles move, the smooth field is computed on a grid of about one point per design
// pixel and interpolated; the layers must stay close to the straightforward computation at every
// pixel, mid-flight of a throw from one end of the lever's swing to the other: no channel more
// than 16 levels off, and no more than 1 % of the pixels more than one level off. Below two pixels
// per design pixel there is no grid, and the layers are those computed at every pixel, bit for bit.
TEST (BrushBend, WhileMovingTheFieldOnAGridStaysCloseToEveryPixelComputed)
{
    struct Case
    {
        float displayScale;
        int density; // which source images: 1 = 200 x 52, 2 = 401 x 104
        bool exact;
    };
    const Case cases[]{ { 1.0f, 1, true }, { 1.5f, 2, true }, { 2.0f, 2, false }, { 4.0f, 2, false } };

    // Throws both ways; the spring advanced by 60 Hz ticks to early, middle and late in the flight.
    const float rate0 = -28.19f * degrees, rate10 = 29.21f * degrees;
    struct Throw
    {
        float from, to;
    };
    const Throw throws[]{ { rate0, rate10 }, { rate10, rate0 }, { 0.0f, 2.0f * degrees } };
    const int ticks[]{ 2, 5, 10, 20 };

    for (const auto& c : cases)
        for (const auto& t : throws)
            for (const auto tick : ticks)
            {
                BristleSpring spring;
                spring.angle = t.from;
                for (int i = 0; i < tick; ++i)
                    spring.advance (t.to, 1.0 / 60.0);

                const auto bw = c.density == 1 ? 200 : 401;
                const auto bh = c.density == 1 ? 52 : 104;
                const auto bristles = makeBristles (bw, bh);
                const auto mask = makeMask (bw, bh);
                const auto render = [&] (bool onGrid, BrushBend::Layer layer)
                {
                    auto brush = brushWithShippedGeometry();
                    brush.fieldOnGrid = onGrid;
                    brush.spring = spring;
                    return brush.render (bristles, mask, c.displayScale, t.to, layer);
                };
                const std::string where = "scale " + std::to_string (c.displayScale) + ", from " +
                                          std::to_string (t.from) + " to " + std::to_string (t.to) +
                                          " after " + std::to_string (tick) + " ticks";

                for (const auto layer : { BrushBend::Layer::under, BrushBend::Layer::over })
                {
                    const auto onGrid = render (true, layer);
                    const auto everyPixel = render (false, layer);
                    ASSERT_TRUE (onGrid.isValid());

                    juce::Point<int> at;
                    const auto largest = largestChannelDifference (onGrid, everyPixel, at);
                    int differing = 0;
                    for (int y = 0; y < onGrid.getHeight(); ++y)
                        for (int x = 0; x < onGrid.getWidth(); ++x)
                        {
                            const auto a = onGrid.getPixelAt (x, y), b = everyPixel.getPixelAt (x, y);
                            const int d = std::max ({ std::abs (a.getAlpha() - b.getAlpha()),
                                                      std::abs (a.getRed() - b.getRed()),
                                                      std::abs (a.getGreen() - b.getGreen()),
                                                      std::abs (a.getBlue() - b.getBlue()) });
                            differing += d > 1 ? 1 : 0;
                        }
                    const auto share = (double) differing / (double) (onGrid.getWidth() * onGrid.getHeight());
                    if (c.exact)
                    {
                        EXPECT_EQ (largest, 0) << where << " at " << at.toString();
                        continue;
                    }
                    // Measured when this was written: at most 13 levels, on at most 0.75 % of the
                    // layer's pixels.
                    EXPECT_LE (largest, 16) << where << " at " << at.toString();
                    EXPECT_LE (share, 0.01) << where;
                }
            }
}

TEST (BrushBend, LayersAreSizedByDisplayScaleAndCappedPerDimension)
{
    struct Case
    {
        float displayScale;
        int width, height;
    };
    // The expected sizes follow from an area of 200.5 by 52. At scale 12 the width would be 2406
    // and is capped at 2048, while the height of 624 stays; at scale 100 the height is capped as
    // well, at 1024. Scale 0 still gives one pixel, not an invalid image.
    const Case cases[]{
        { 1.0f, 201, 52 }, { 2.0f, 401, 104 }, { 12.0f, 2048, 624 }, { 0.0f, 1, 1 }, { 100.0f, 2048, 1024 }
    };

    const auto bristles = makeBristles (401, 104);
    const auto mask = makeMask (401, 104);
    for (const auto& c : cases)
    {
        auto brush = brushWithShippedGeometry();
        const auto layer = brush.render (bristles, mask, c.displayScale, 0.0f, BrushBend::Layer::under);
        EXPECT_EQ (layer.getWidth(), c.width) << c.displayScale;
        EXPECT_EQ (layer.getHeight(), c.height) << c.displayScale;
        // Only the under layer was requested, yet the over layer must already have the same size.
        EXPECT_EQ (brush.overLayer.getBounds(), layer.getBounds());
    }
}

TEST (BrushBend, InvalidSourceOrEmptyAreaRendersNothing)
{
    const auto bristles = makeBristles (200, 52);
    const auto mask = makeMask (200, 52);

    auto brush = brushWithShippedGeometry();
    EXPECT_FALSE (brush.render ({}, mask, 1.0f, 0.0f, BrushBend::Layer::under).isValid());
    EXPECT_FALSE (brush.render (bristles, {}, 1.0f, 0.0f, BrushBend::Layer::over).isValid());

    // The images are valid again here, so the refusal can only come from the area, which now has
    // no width to divide by.
    brush.geometry.area = { 175.5f, 113.5f, 0.0f, 52.0f };
    EXPECT_FALSE (brush.render (bristles, mask, 1.0f, 0.0f, BrushBend::Layer::under).isValid());
}

// A pixel written into a rendered layer survives exactly as long as nothing re-renders it.
TEST (BrushBend, RendersOnlyWhenTheKeyOrTheSourcesOrTheSizeChange)
{
    const auto bristles = makeBristles (401, 104);
    const auto mask = makeMask (401, 104);
    auto brush = brushWithShippedGeometry();
    const auto marker = juce::Colour (0xff123456);

    const auto mark = [&] { brush.underLayer.setPixelAt (0, 0, marker); };
    const auto stillMarked = [&] { return brush.underLayer.getPixelAt (0, 0) == marker; };
    const auto renderAt = [&] (const juce::Image& b, const juce::Image& m, float scale, float angle)
    { return brush.render (b, m, scale, angle, BrushBend::Layer::under); };

    renderAt (bristles, mask, 2.0f, 0.1f);
    // The mark has to be renewed after each render, because the render that was just proved has
    // overwritten it.
    mark();
    renderAt (bristles, mask, 2.0f, 0.1f);
    brush.render (bristles, mask, 2.0f, 0.1f, BrushBend::Layer::over);
    EXPECT_TRUE (stillMarked()) << "same key: no render";

    renderAt (bristles, mask, 2.2f, 0.1f); // a new scale that gives the same layer size
    EXPECT_FALSE (stillMarked()) << "new size: rendered";
    mark();
    // The arguments of the next call stay the same; only the spring's state differs, so this
    // proves that the shown angle belongs to the key.
    brush.spring.angle = 0.2f;
    renderAt (bristles, mask, 2.2f, 0.1f);
    EXPECT_FALSE (stillMarked()) << "new shown angle: rendered";
    mark();
    renderAt (bristles, mask, 2.2f, 0.15f);
    EXPECT_FALSE (stillMarked()) << "new lever angle: rendered";
    mark();
    // The copy holds identical pixels, so the cache has to go by the identity of the image, not by
    // its content.
    renderAt (bristles.createCopy(), mask, 2.2f, 0.15f);
    EXPECT_FALSE (stillMarked()) << "new bristle image: rendered";
    mark();
    // The bristles come from the brush itself, which leaves the mask as the only thing that
    // changed.
    renderAt (brush.brushSource, mask.createCopy(), 2.2f, 0.15f);
    EXPECT_FALSE (stillMarked()) << "new mask image: rendered";
}

TEST (BrushBend, BristlesAtRestAreTheSourcesUnderTheMaskAndNothingIsOpenedOrDarkened)
{
    // Away from the stem, and wherever the mask pins the bristles, the under layer is the bristle
    // image with the mask's alpha as its shape.
    const auto bristles = makeBristles (401, 104);
    const auto mask = makeMask (401, 104);
    auto brush = brushWithShippedGeometry();
    // The stem and the shown bristles stand at opposite ends of the travel, so a large lag is in
    // play and the pinned pixels must still not move.
    brush.spring.angle = 29.21f * degrees;
    // At scale 2 the layer is 401 by 104, the size of the sources, so the same x and y can be read
    // from all three images.
    const auto under = brush.render (bristles, mask, 2.0f, -28.19f * degrees, BrushBend::Layer::under);

    for (auto x : { 2, 10, 30, 400 })
        for (auto y : { 5, 50, 100 })
        {
            const auto m = mask.getPixelAt (x, y);
            const auto b = bristles.getPixelAt (x, y).withAlpha (m.getAlpha());
            const auto got = under.getPixelAt (x, y);
            EXPECT_NEAR (got.getAlpha(), b.getAlpha(), 1) << x << "," << y;
            // Red recovered from a low alpha is coarse: at alpha 8 one stored step is about 32
            // units. Of the points above, only x = 30 at y = 50 and y = 100 are opaque enough to
            // compare.
            if (b.getAlpha() > 100)
            {
                EXPECT_NEAR (got.getRed(), b.getRed(), 2) << x << "," << y;
            }
        }
}

TEST (BrushBend, OutsideTheMaskTheUnderLayerIsClearAndTheOverLayerHoldsOnlyTheStemsShadow)
{
    auto brush = brushWithShippedGeometry();
    const auto empty = juce::Image (juce::Image::ARGB, 401, 104, true, juce::SoftwareImageType());
    const auto under = brush.render (makeBristles (401, 104), empty, 2.0f, 0.0f, BrushBend::Layer::under);
    const auto over = brush.render (brush.brushSource, empty, 2.0f, 0.0f, BrushBend::Layer::over);

    EXPECT_FALSE (anyVisible (under));
    // Without a visible pixel the loop below would pass on a blank image.
    ASSERT_TRUE (anyVisible (over)) << "the contact shadow stays";

    for (int y = 0; y < over.getHeight(); ++y)
        for (int x = 0; x < over.getWidth(); ++x)
        {
            // Premultiplied (11, 8, 6) per unit of weight, whatever the weight.
            const auto& p =
                *reinterpret_cast<const juce::PixelARGB*> (juce::Image::BitmapData (over, x, y, 1, 1).data);
            // At alpha 128 the weight is about 0.5, so red should be near 5.5.
            const auto weight = p.getAlpha() / 255.0f;
            ASSERT_NEAR (p.getRed(), 11.0f * weight, 1.0f) << x << "," << y;
            ASSERT_NEAR (p.getGreen(), 8.0f * weight, 1.0f) << x << "," << y;
            ASSERT_NEAR (p.getBlue(), 6.0f * weight, 1.0f) << x << "," << y;
        }
}

TEST (BrushBend, SpringFromRate0To10OvershootsAbout11DegreesAndSettlesInAbout70Ticks)
{
    auto brush = brushWithShippedGeometry();
    const auto from = -28.19f * degrees;
    const auto to = 29.21f * degrees;
    brush.spring.angle = from;

    auto largest = from;
    int ticks = 0;
    // The settling check runs before each step and, once it succeeds, puts the angle exactly on
    // the target with no velocity, which is why the last two checks compare for equality. The
    // limit of 1000 ends the loop if the spring never settles.
    while (! brush.spring.settleIfAtRest (to, brush.geometry.lipRadius, brush.geometry.size) && ticks < 1000)
    {
        brush.spring.advance (to, 0.016);
        largest = std::max (largest, brush.spring.angle);
        ++ticks;
    }

    EXPECT_NEAR ((largest - to) / degrees, 11.0f, 1.0f);
    // At 16 ms a tick, 60 to 80 ticks are about 0.96 to 1.28 s.
    EXPECT_GE (ticks, 60);
    EXPECT_LE (ticks, 80);
    EXPECT_EQ (brush.spring.angle, to);
    EXPECT_EQ (brush.spring.velocity, 0.0f);
}

TEST (BrushBend, SpringStepsAre1Over240SecondAndNothingForNoTime)
{
    auto brush = brushWithShippedGeometry();
    // No time must mean no movement; it also leaves this spring at its starting state for the
    // comparison below.
    brush.spring.advance (1.0f, 0.0);
    EXPECT_EQ (brush.spring.angle, 0.0f);

    // 0.05 s is exactly twelve full steps.
    auto stepped = brushWithShippedGeometry();
    for (int i = 0; i < 12; ++i)
        stepped.spring.advance (1.0f, 1.0 / 240.0);
    brush.spring.advance (1.0f, 0.05);
    EXPECT_NEAR (brush.spring.angle, stepped.spring.angle, 1.0e-6f);
    EXPECT_NEAR (brush.spring.velocity, stepped.spring.velocity, 1.0e-5f);
    // Two springs that never moved would also agree, so movement is checked separately.
    EXPECT_GT (brush.spring.angle, 0.0f);
}
} // namespace
