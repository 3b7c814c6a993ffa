// LeverPainter against the straightforward computation: every device pixel mapped back through the
// turn and the stretch, the image sampled bilinearly with clear outside it, times the mask; and its
// eight-columns-at-a-time build against its column-by-column loop, bit for bit.

#include "LeverPainter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>

namespace
{
// A lever-like shape: a narrow stalk and a head reaching out to one side, smooth colours, soft edges
// and wide clear parts, so that most of the turned rect holds nothing.
juce::Image makeLever (int width, int height)
{
    // Starts cleared, so the pixels the loop skips stay fully transparent.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto u = ((float) x + 0.5f) / (float) width, v = ((float) y + 0.5f) / (float) height;
            // Falls from 0.5 on the stalk's centre line. After the threefold gain below, a 99
            // pixel wide image is opaque to about 1.4 pixels either side of that line and clear
            // from about 4.1.
            const auto stalk = 0.5f - std::abs (u - 0.2f) * 12.0f;
            // The head is a band round v = 0.12 that has faded out by v = 0.1825, well before the
            // cut at 0.25, so the cut leaves no hard edge. Past u = 0.9 it fades to nothing by
            // 0.925 at the latest.
            const auto head =
                v < 0.25f ? 0.5f - std::abs (v - 0.12f) * 8.0f - std::max (0.0f, u - 0.9f) * 20.0f : -1.0f;
            const auto alpha = juce::jlimit (0.0f, 1.0f, std::max (stalk, head) * 3.0f);

            if (alpha > 0.0f)
                image.setPixelAt (x, y,
                                  juce::Colour::fromFloatRGBA (0.6f + 0.4f * u, 0.5f + 0.3f * v,
                                                               0.2f + 0.2f * u * v, alpha));
        }

    return image;
}

// Premultiplied channels of the image at (u, v) in its pixels (centres at .5 - 0.5 = whole numbers),
// clear outside it.
std::array<float, 4> sample (const juce::Image& image, float u, float v)
{
    // Floor, not a cast, which would round towards zero: u = -0.3 must give x0 = -1 and fx = 0.7,
    // so that column 0 gets 0.7 of the weight and the clear column outside it 0.3.
    const auto x0 = (int) std::floor (u), y0 = (int) std::floor (v);
    const auto fx = u - (float) x0, fy = v - (float) y0;
    std::array<float, 4> sum{};

    for (const auto& [dx, dy, weight] :
         { std::tuple{ 0, 0, (1 - fx) * (1 - fy) }, std::tuple{ 1, 0, fx * (1 - fy) },
           std::tuple{ 0, 1, (1 - fx) * fy }, std::tuple{ 1, 1, fx * fy } })
    {
        const auto x = x0 + dx, y = y0 + dy;

        // A neighbour outside adds nothing and the other weights are not scaled up to make up for
        // it, so the image's border fades out.
        if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
            continue;

        const auto c = image.getPixelAt (x, y); // straight colour: premultiply it here
        const auto a = c.getFloatAlpha();
        // Alpha comes first, then red, green and blue, all on a scale of 0 to 255; the test lists
        // the painted channels in the same order.
        sum[0] += weight * 255.0f * a;
        sum[1] += weight * (float) c.getRed() * a;
        sum[2] += weight * (float) c.getGreen() * a;
        sum[3] += weight * (float) c.getBlue() * a;
    }

    return sum;
}

struct PainterCase
{
    float degrees;
    float deviceScale;
    bool bandedClip; // the paint's clip a list of bands, as a moving lever's repaint is (at whole
                     // device scales, where the bands' edges fall on pixel edges)
};

class LeverPainterAgainstReference : public ::testing::TestWithParam<PainterCase>
{
};

// Paints each case both ways and compares the two pictures first. Only the eight-column one is
// then held against the reference, which covers the other as well when they are equal.
TEST_P (LeverPainterAgainstReference, EveryPixelIsTheTurnedImageTimesTheMaskAndNothingOutsideIsTouched)
{
    const auto& c = GetParam();
    constexpr int windowWidth = 400, windowHeight = 300;
    // Drawn at device resolution, rounded to whole pixels: at 1.21 it is 120 by 143 for a rect of
    // 119.79 by 142.78 device pixels.
    const auto lever =
        makeLever (juce::roundToInt (99.0f * c.deviceScale), juce::roundToInt (118.0f * c.deviceScale));
    // The pivot lies far below the upright rect, whose bottom is at 128, so a turn swings the
    // lever sideways as well as tilting it.
    const LeverPainter::Placement placement{ { 150.0f, 10.0f, 99.0f, 118.0f },
                                             { 170.78f, 284.6f },
                                             c.degrees * juce::MathConstants<float>::pi / 180.0f };

    // The mask: opaque but for a soft-edged hole, in device pixels from window pixel (20, 5).
    const juce::Point<int> maskOrigin (20, 5);
    const auto deviceWidth = juce::roundToInt ((float) windowWidth * c.deviceScale);
    const auto deviceHeight = juce::roundToInt ((float) windowHeight * c.deviceScale);
    juce::Image mask (juce::Image::SingleChannel, deviceWidth - juce::roundToInt (20.0f * c.deviceScale),
                      deviceHeight - juce::roundToInt (5.0f * c.deviceScale), true,
                      juce::SoftwareImageType());
    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
        {
            // The hole is clear out to 12 window pixels from its centre and opaque 6 device pixels
            // further on: at scale 2, clear to 24 and opaque from 30.
            const auto d = juce::Point<float> ((float) x, (float) y)
                               .getDistanceFrom ({ 180.0f * c.deviceScale, 60.0f * c.deviceScale });
            mask.setPixelAt (x, y,
                             juce::Colour::greyLevel (0.0f).withAlpha (
                                 juce::jlimit (0.0f, 1.0f, (d - 12.0f * c.deviceScale) / 6.0f)));
        }

    // The bands are 11 high and start every 23 rows, with shifting left edges, so gaps of 12 rows
    // must stay untouched.
    juce::RectangleList<int> clip;
    if (c.bandedClip)
        for (int y = 0; y < windowHeight; y += 23)
            clip.add ({ 20 + y % 70, y, 330, 11 });
    else
        clip.add ({ 0, 0, windowWidth, windowHeight });

    // Only the flag differs between two calls, and each has its own painter and image, so no state
    // passes from one to the other.
    const auto paint = [&] (bool eightColumnsAtATime)
    {
        juce::Image image (juce::Image::ARGB, deviceWidth, deviceHeight, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // The scale goes on before the clip, because the clip is given in window pixels.
        g.addTransform (juce::AffineTransform::scale (c.deviceScale));
        g.reduceClipRegion (clip);
        LeverPainter painter;
        painter.eightColumnsAtATime = eightColumnsAtATime;
        painter.draw (g, lever, placement, mask, maskOrigin, c.deviceScale);
        return image;
    };
    const auto painted = paint (true);

    // The vector build, where the CPU has it, paints the very bits the column-by-column loop does.
    const auto oneAtATime = paint (false);
    int differing = 0;
    for (int y = 0; y < deviceHeight; ++y)
        for (int x = 0; x < deviceWidth; ++x)
            differing += painted.getPixelAt (x, y) != oneAtATime.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "pixels where eight columns at a time differ from one";

    const auto cosine = std::cos (placement.radians), sine = std::sin (placement.radians);
    // Taken from the image's real size, not from deviceScale, to allow for its rounding: at 1.21
    // the factor across is 120 / 99, about 1.212.
    const auto toImageX = (float) lever.getWidth() / placement.upright.getWidth();
    const auto toImageY = (float) lever.getHeight() / placement.upright.getHeight();
    int drawn = 0, misses = 0;
    float largest = 0.0f;

    for (int y = 0; y < deviceHeight; ++y)
        for (int x = 0; x < deviceWidth; ++x)
        {
            const juce::Point<float> window ((float) x + 0.5f, (float) y + 0.5f);
            // From the device pixel's centre to window units, measured from the pivot.
            const auto w = window / c.deviceScale - placement.pivot;
            // Turns the point back by the angle. With y pointing down, a positive angle leans the
            // lever to the right: at 90 degrees a point one to the right of the pivot comes from
            // one above it.
            const auto upright =
                placement.pivot + juce::Point<float> (w.x * cosine + w.y * sine, -w.x * sine + w.y * cosine);
            // The half taken off turns a position into a pixel index: at scale 1 an upright x of
            // 150.5 is the centre of column 0 and gives 0.
            auto expected = sample (lever, (upright.x - placement.upright.getX()) * toImageX - 0.5f,
                                    (upright.y - placement.upright.getY()) * toImageY - 0.5f);

            // The mask is read pixel for pixel, without blending, from its origin rounded to a
            // device pixel: at 1.21, (20, 5) becomes (24, 6).
            const auto mx = x - juce::roundToInt ((float) maskOrigin.x * c.deviceScale);
            const auto my = y - juce::roundToInt ((float) maskOrigin.y * c.deviceScale);
            // Beyond the mask the cover is zero, so nothing may be painted left of or above its
            // origin.
            const auto cover = (mx >= 0 && my >= 0 && mx < mask.getWidth() && my < mask.getHeight())
                                   ? (float) mask.getPixelAt (mx, my).getAlpha() / 255.0f
                                   : 0.0f;
            // The centre is cut down to its window pixel: at scale 2, column 47 has its centre at
            // 23.75 and belongs to window column 23.
            const auto inClip = clip.containsPoint ((window / c.deviceScale).toInt());

            for (auto& channel : expected)
                channel *= inClip ? cover : 0.0f;

            const auto got = painted.getPixelAt (x, y);
            // getPixelAt gives straight colour, so it is premultiplied again to compare with
            // sample.
            const std::array<float, 4> actual{ (float) got.getAlpha(),
                                               (float) got.getRed() * got.getFloatAlpha(),
                                               (float) got.getGreen() * got.getFloatAlpha(),
                                               (float) got.getBlue() * got.getFloatAlpha() };

            // Taken over all pixels, including those where clear is expected, so paint outside the
            // mask or the clip counts too.
            for (size_t k = 0; k < 4; ++k)
                largest = std::max (largest, std::abs (actual[k] - expected[k]));

            // Coverage of 8 or less is left out of both counts, so faint edges decide neither.
            drawn += expected[0] > 8.0f ? 1 : 0;
            misses += expected[0] > 8.0f && got.getAlpha() == 0 ? 1 : 0;
        }

    // Without this, a case whose lever fell outside the clip or the mask would pass with nothing
    // compared.
    EXPECT_GT (drawn, 200) << "the case draws something";
    EXPECT_EQ (misses, 0) << "pixels the lever covers left clear";
    EXPECT_LE (largest, 3.0f) << "premultiplied channels, of 255";
}

// Upright, leaning both ways, and at whole and fractional scales. Bands are used only at scales 1
// and 2, where the clip test above is exact.
INSTANTIATE_TEST_SUITE_P (
    Angles, LeverPainterAgainstReference,
    ::testing::Values (PainterCase{ 0.0f, 1.0f, false }, PainterCase{ -28.19f, 1.0f, false },
                       PainterCase{ 29.21f, 1.0f, true }, PainterCase{ 7.3f, 2.0f, false },
                       PainterCase{ -13.0f, 2.0f, true }, PainterCase{ 21.0f, 1.21f, false },
                       PainterCase{ -4.4f, 1.5f, false }));
} // namespace
