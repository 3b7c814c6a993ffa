/*
 * Renders brush bristles parted by a leaning lever, as one layer to go under the stem and one over
 * it. The spring moves shownAngle after the target angle, and render compares both with the last
 * ones drawn. What does not depend on the angle (pixel centres, mask values, the unbent picture)
 * is prepared once and kept until an image or the layer size changes. From it bendPass fills the
 * under layer, and overPass then samples that layer for the bristles in front of the stem, so the
 * two must run in this order.
 */
#include "BrushBend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A fully open gap keeps about three quarters of the slot's opacity. The shadow colour is not
// premultiplied; the gap weight from bendRow includes this alpha and does that, so red 11 is
// stored as 8.
constexpr float shadowAlpha = 191.0f / 255.0f;
constexpr float shadowRed = 11.0f, shadowGreen = 8.0f, shadowBlue = 6.0f;

// Distances along the lever count this much more than across it, so the parting is an ellipse
// that is narrower up and down the stem.
constexpr float alongStretch = 1.35f;

// Below this displacement (in design pixels) a bristle counts as not moved: it changes a sample
// by far less than a unit of colour, so such pixels are copied from the rest layer.
constexpr float negligibleShift = 1.0e-4f;

float clamp01 (float x) noexcept
{
    // NaN gives 0: min hands back its first argument, the NaN, and max then keeps its own first
    // argument. Swapping arguments would lose that.
    return std::max (0.0f, std::min (x, 1.0f));
}

float smoothStep (float x) noexcept
{
    // Flat at both ends, so bands faded with it show no hard edge: 0.25 gives 0.0625 · 2.5 =
    // 0.156. Input outside 0 to 1 is clamped.
    const auto y = clamp01 (x);
    return y * y * (3.0f - 2.0f * y);
}

float luminance (const BrushBend::Sample& c) noexcept
{
    // Stretches the useful range of brightness: a grey of 40 gives 0, 85 gives 0.5 and 130 gives
    // 1. The result is not limited; the callers pass it through smoothStep, which does that.
    return (0.299f * c.red + 0.587f * c.green + 0.114f * c.blue - 40.0f) / 90.0f;
}

// e^x for x <= 0, to within a few parts in ten million, in plain arithmetic that vectorises:
// 2^k by the exponent bits, 2^f for |f| <= 1/2 by its Taylor series.
inline float expOfNegative (float x) noexcept
{
    // For x = -1, y is -1.443, k is -1 and f is -0.307, so the series gives 0.736 and halving it
    // 0.368. The floor of -125 keeps the exponent bits positive; far below it the result stays at
    // a tiny positive number instead of reaching 0.
    const auto y = std::max (x * 1.44269504f, -125.0f);
    const auto k = (int) (y - 0.5f); // rounds to nearest, since y - 0.5 < 0
    const auto f = (y - (float) k) * 0.693147181f;
    const auto p =
        1.0f + f * (1.0f + f * (0.5f + f * (1.0f / 6.0f +
                                            f * (1.0f / 24.0f + f * (1.0f / 120.0f + f * (1.0f / 720.0f))))));
    const auto bits = (juce::uint32) (k + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

juce::uint8 toChannel (float value) noexcept
{
    // The cast cuts off decimals, so the added half makes it round: 127.6 becomes 128. The limits
    // come before the cast, which is undefined for values a byte cannot hold.
    return (juce::uint8) std::max (0.0f, std::min (value + 0.5f, 255.0f));
}

juce::Point<float> along (float angle) noexcept
{
    // The unit vector from the pivot out along the lever. Angle 0 points up, as y grows downwards,
    // and positive angles lean right.
    return { std::sin (angle), -std::cos (angle) };
}

juce::Point<float> across (float angle) noexcept
{
    // A quarter turn clockwise from along, so right at angle 0. The two form the lever's own axes,
    // in which both passes measure.
    return { std::cos (angle), std::sin (angle) };
}

float dot (juce::Point<float> a, juce::Point<float> b) noexcept
{
    return a.x * b.x + a.y * b.y;
}

// ceil (extent) limited to [1, limit]; NaN gives 1.
int layerExtent (float extent, int limit) noexcept
{
    // The negated test sends NaN here too. The limit is compared as a float, before the cast,
    // because an extent beyond the range of int could not be converted.
    if (! (extent > 1.0f))
        return 1;

    if (extent >= (float) limit)
        return limit;

    return (int) std::ceil (extent);
}

juce::Image premultipliedCopy (const juce::Image& source)
{
    // Sampler and line read the memory directly as PixelARGB, which needs a software image in
    // exactly this format. Its colours are premultiplied, so blending neighbours does not bleed
    // colour out of transparent pixels.
    return juce::SoftwareImageType().convert (source).convertedToFormat (juce::Image::ARGB);
}

// An ARGB bitmap stretched over a design-pixel rect, read with bilinear filtering.
class Sampler
{
public:
    // Keeps a pointer into the bitmap, so the BitmapData must outlive the sampler. The area must
    // not be empty, since at divides by its sides. With 100 columns maxX is 98.999, which leaves a
    // right-hand neighbour to blend with.
    Sampler (const juce::Image::BitmapData& bitmap, juce::Rectangle<float> area) noexcept
        : data (bitmap.data)
        , lineStride (bitmap.lineStride)
        , pixelStride (bitmap.pixelStride)
        , lastColumn (bitmap.width - 1)
        , lastRow (bitmap.height - 1)
        , areaX (area.getX())
        , areaY (area.getY())
        , areaWidth (area.getWidth())
        , areaHeight (area.getHeight())
        , bitmapWidth ((float) bitmap.width)
        , bitmapHeight ((float) bitmap.height)
        , maxX ((float) bitmap.width - 1.001f)
        , maxY ((float) bitmap.height - 1.001f)
    {
    }

    // Returns premultiplied channels from 0 to 255, not rounded. The half pixel subtracted puts
    // samples at pixel centres: with 100 columns over a width of 50, a point 10 from the left
    // gives 19.5, an equal mix of columns 19 and 20. Points outside the area read its nearest
    // edge.
    BrushBend::Sample at (float x, float y) const noexcept
    {
        // Written so that NaN lands on 0 and a one-pixel bitmap (maxX below 0) reads its pixel.
        const auto fx = std::max (0.0f, std::min (bitmapWidth * (x - areaX) / areaWidth - 0.5f, maxX));
        const auto fy = std::max (0.0f, std::min (bitmapHeight * (y - areaY) / areaHeight - 0.5f, maxY));
        const auto x0 = (int) fx;
        const auto y0 = (int) fy;
        const auto x1 = std::min (x0 + 1, lastColumn);
        const auto y1 = std::min (y0 + 1, lastRow);
        const auto tx = fx - (float) x0;
        const auto ty = fy - (float) y0;

        const auto& p00 = pixel (x0, y0);
        const auto& p10 = pixel (x1, y0);
        const auto& p01 = pixel (x0, y1);
        const auto& p11 = pixel (x1, y1);

        const auto w00 = (1.0f - tx) * (1.0f - ty);
        const auto w10 = tx * (1.0f - ty);
        const auto w01 = (1.0f - tx) * ty;
        const auto w11 = tx * ty;

        const auto mix = [&] (juce::uint8 a, juce::uint8 b, juce::uint8 c, juce::uint8 d)
        { return w00 * (float) a + w10 * (float) b + w01 * (float) c + w11 * (float) d; };

        return { mix (p00.getRed(), p10.getRed(), p01.getRed(), p11.getRed()),
                 mix (p00.getGreen(), p10.getGreen(), p01.getGreen(), p11.getGreen()),
                 mix (p00.getBlue(), p10.getBlue(), p01.getBlue(), p11.getBlue()),
                 mix (p00.getAlpha(), p10.getAlpha(), p01.getAlpha(), p11.getAlpha()) };
    }

    BrushBend::Sample at (juce::Point<float> p) const noexcept { return at (p.x, p.y); }

private:
    const juce::PixelARGB& pixel (int x, int y) const noexcept
    {
        // There is no range check here: at has already limited both coordinates.
        return *reinterpret_cast<const juce::PixelARGB*> (data + y * lineStride + x * pixelStride);
    }

    const juce::uint8* data;
    int lineStride, pixelStride, lastColumn, lastRow;
    float areaX, areaY, areaWidth, areaHeight, bitmapWidth, bitmapHeight, maxX, maxY;
};

juce::PixelARGB* line (const juce::Image::BitmapData& bitmap, int row) noexcept
{
    // Lets a row be indexed and copied as an array, which relies on its pixels lying side by side.
    return reinterpret_cast<juce::PixelARGB*> (bitmap.getLinePointer (row));
}

// The columns (or rows) whose pixel centres lie within [low, high].
juce::Range<int> centresWithin (const std::vector<float>& centres, float low, float high) noexcept
{
    // The centres must be in ascending order. Of 0.5, 1.5, 2.5 and 3.5, the span from 1 to 3 gives
    // the half-open range 1 to 3. Searching for the end from first onwards means an empty result
    // has length 0, not a negative one.
    const auto first = std::lower_bound (centres.begin(), centres.end(), low);
    const auto last = std::upper_bound (first, centres.end(), high);
    return { (int) (first - centres.begin()), (int) (last - centres.begin()) };
}
// The under layer's geometry for one render, in plain scalars.
struct BendGeometry
{
    float tx, ty, nx, ny; // across and along the lever
    float ax, ay, cx, cy; // where the stem parts the bristles, and the trailing centre
    float lagX, lagY;     // the drag
    float push, trail;    // parting strengths
    // The fall-off of parting and drag, the rate at which brightness returns away from the stem,
    // and where and how fast a gap closes. bendPass works them out once per render.
    float inverseSigmaSquared, darkening, openingStart, opening;
};

// One row of pixels in: their centres and the mask there. Out: where each reads the bristles, and
// how much of the bristle colour, the gap colour and alpha it gets. Plain arithmetic on arrays
// that do not overlap, with the trailing parting decided outside the loop, so that the compiler
// runs several pixels at a time.
template <bool trailing>
void bendRow (const BendGeometry geometry, const float* __restrict xs, const float y,
              const float* __restrict alphas, const float* __restrict freedoms, float* __restrict readX,
              float* __restrict readY, float* __restrict lit, float* __restrict gap, float* __restrict alpha,
              const size_t count) noexcept
{
    const auto& g = geometry;

    for (size_t j = 0; j < count; ++j)
    {
        const auto x = xs[j];
        float qx, qy, brightness, cover;

        // The stem pushes the bristles out along rays from A.
        {
            // This works backwards, from the pixel shown to the point to read. At distance r it
            // reads nearer to A, which looks as if the bristles had moved out: with push 3 and
            // sigma 10, a pixel 5 to the side has a fall-off of 0.779 and reads at 5 - 2.34 =
            // 2.66.
            const auto dx = x - g.ax, dy = y - g.ay;
            const auto acrossPart = dx * g.tx + dy * g.ty;
            const auto alongPart = alongStretch * (dx * g.nx + dy * g.ny);
            const auto rSquared = acrossPart * acrossPart + alongPart * alongPart;
            const auto r = std::sqrt (rSquared);
            const auto shrunk = r - g.push * expOfNegative (-rSquared * g.inverseSigmaSquared);
            // From 0.55 in the parting up to full brightness at 2.5 sizes away. The cap stops
            // rounding from lifting the sum above 1, which would defeat the test for untouched
            // pixels in bendPass.
            brightness = std::min (1.0f, 0.55f + 0.45f * clamp01 (shrunk * g.darkening));
            // Where the push exceeds the distance there is nothing left to read, so the point
            // collapses onto A; the test on r also avoids dividing by zero at A itself.
            const auto ratio = (shrunk > 0.0f && r >= 0.0001f) ? shrunk / r : 0.0f;
            qx = g.ax + dx * ratio;
            qy = g.ay + dy * ratio;
            // 0 is an open gap and 1 closed bristles. The change runs from -0.3 to 0.3 sizes of
            // shrunk distance and is half done at 0, which softens the rim.
            cover = clamp01 ((shrunk + g.openingStart) * g.opening);
        }

        // While the lever moves, a weaker parting trails where the bristles last saw it.
        if (trailing)
        {
            // Starts from the point found above, not from the pixel, so the two partings combine.
            // Of the two brightnesses the darker one counts, so shade does not add up, while the
            // covers multiply and either parting can open the gap.
            const auto dx = qx - g.cx, dy = qy - g.cy;
            const auto acrossPart = dx * g.tx + dy * g.ty;
            const auto alongPart = alongStretch * (dx * g.nx + dy * g.ny);
            const auto rSquared = acrossPart * acrossPart + alongPart * alongPart;
            const auto r = std::sqrt (rSquared);
            const auto shrunk = r - g.trail * expOfNegative (-rSquared * g.inverseSigmaSquared);
            brightness = std::min (brightness, 0.55f + 0.45f * clamp01 (shrunk * g.darkening));
            const auto ratio = (shrunk > 0.0f && r >= 0.0001f) ? shrunk / r : 0.0f;
            qx = g.cx + dx * ratio;
            qy = g.cy + dy * ratio;
            cover *= clamp01 ((shrunk + g.openingStart) * g.opening);
        }

        // The bristles near the stem are dragged along from where it was.
        {
            // Reading further back by the lag shows the bristles shifted forwards with the lever,
            // fully at A and by 37 % one sigma away. This fall-off is round, without the stretch
            // along the lever.
            const auto dx = qx - g.ax, dy = qy - g.ay;
            const auto pull = expOfNegative (-(dx * dx + dy * dy) * g.inverseSigmaSquared);
            qx -= g.lagX * pull;
            qy -= g.lagY * pull;
        }

        // The mask's red says how free each bristle is to move, darken and open.
        const auto f = freedoms[j];
        // Freedom 0 restores the pixel's own position, full brightness and full cover, exactly the
        // bristle at rest; 0.5 goes half the way.
        readX[j] = x + (qx - x) * f;
        readY[j] = y + (qy - y) * f;
        brightness = 1.0f - (1.0f - brightness) * f;
        cover = 1.0f - (1.0f - cover) * f;

        // The weights carry the mask's alpha, so the colours come out premultiplied. Half covered
        // at full mask and brightness, lit is 0.5, gap 0.375 and alpha 223.
        const auto a = alphas[j] * (1.0f / 255.0f);
        lit[j] = a * cover * brightness;
        gap[j] = a * (1.0f - cover) * shadowAlpha;
        alpha[j] = 255.0f * a * (cover + (1.0f - cover) * shadowAlpha);
    }
}
} // namespace

BrushBend::Sample BrushBend::sampleBilinear (const juce::Image::BitmapData& bitmap,
                                             juce::Rectangle<float> area, juce::Point<float> point)
{
    // For single points; the passes build one Sampler per bitmap and reuse it for all their
    // pixels.
    return Sampler (bitmap, area).at (point);
}

void BrushBend::advanceSpring (float targetAngle, double dt) noexcept
{
    // (6π)² and 2 · 0.45 · 6π: 3 Hz with a damping ratio of 0.45.
    constexpr double stiffness = 355.30576;
    // With this damping the shown angle overshoots its target by about a fifth before it settles.
    constexpr double damping = 16.9646;
    constexpr double step = 1.0 / 240.0;

    double angle = shownAngle;
    double velocity = shownVelocity;

    // Steps of at most 1/240 s keep the motion alike at different frame rates: a dt of 0.01 takes
    // two full steps and one of 0.00167. A dt of zero, below zero or NaN changes nothing, and the
    // work grows with dt.
    for (auto remaining = dt; remaining > 0.0; remaining -= step)
    {
        const auto h = std::min (step, remaining);
        // The velocity is updated first and the angle then uses the new one. The other order would
        // feed energy into the swing.
        velocity += ((targetAngle - angle) * stiffness - velocity * damping) * h;
        angle += velocity * h;
    }

    shownAngle = (float) angle;
    shownVelocity = (float) velocity;
}

bool BrushBend::settleIfAtRest (float targetAngle) noexcept
{
    // Angles times the lip radius become distances, so the limits are lengths: at size 10, 0.1 off
    // target and 0.2 per second. Both are needed, since a swinging lever passes its target at
    // speed.
    if (std::abs (targetAngle - shownAngle) * lipRadius < 0.01f * size &&
        std::abs (shownVelocity) * lipRadius < 0.02f * size)
    {
        // Landing exactly on the target makes the lag exactly zero, so the next bend has no
        // trailing part, and renders after it find equal angles and draw nothing.
        shownAngle = targetAngle;
        shownVelocity = 0.0f;
        return true;
    }

    return false;
}

juce::Image BrushBend::render (const juce::Image& brush, const juce::Image& mask, float displayScale,
                               float targetAngle, Layer layer)
{
    // The negated comparisons also turn away an area whose sides are NaN.
    if (! brush.isValid() || ! mask.isValid() || ! (area.getWidth() > 0.0f) || ! (area.getHeight() > 0.0f))
        return {};

    // Images compare by the pixel data they share, not by content, so painting into the same image
    // goes unnoticed. Keeping the source also holds that data alive, so a new image cannot turn up
    // at its address.
    if (brush != brushSource)
    {
        brushSource = brush;
        brushPixels = premultipliedCopy (brush);
        renderedAngle = notRendered;
        restStateValid = false;
    }

    if (mask != maskSource)
    {
        maskSource = mask;
        maskPixels = premultipliedCopy (mask);
        renderedAngle = notRendered;
        restStateValid = false;
    }

    // Limiting the layer size bounds the work of each render; past the limits the layer has fewer
    // pixels than the display.
    const auto width = layerExtent (displayScale * area.getWidth(), maxLayerWidth);
    const auto height = layerExtent (displayScale * area.getHeight(), maxLayerHeight);

    if (! underLayer.isValid() || underLayer.getWidth() != width || underLayer.getHeight() != height)
    {
        // Not cleared: every pixel of both layers is written by each render.
        underLayer = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        overLayer = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        renderedAngle = notRendered;
        restStateValid = false;
    }

    // Both angles count: while the spring swings, the target may stand still and the picture still
    // change. Asking for the second layer at the same angles costs no new pass.
    if (renderedAngle != targetAngle || renderedShownAngle != shownAngle)
    {
        renderedAngle = targetAngle;
        renderedShownAngle = shownAngle;
        bendPass (targetAngle);
        overPass (targetAngle);
    }

    // The image shares its pixels with the member, so a later render at the same size draws into
    // the image handed out here.
    return layer == Layer::under ? underLayer : overLayer;
}

void BrushBend::prepareRestState()
{
    // Needs the under layer to exist, since its size decides that of everything prepared here.
    const auto width = underLayer.getWidth();
    const auto height = underLayer.getHeight();

    columnX.resize ((size_t) width);
    rowY.resize ((size_t) height);

    // Design coordinates of the pixel centres: 80 columns over a width of 40 starting at 10 give
    // 10.25, 10.75 and so on. They ascend, as centresWithin requires.
    for (int j = 0; j < width; ++j)
        columnX[(size_t) j] = area.getX() + ((float) j + 0.5f) * area.getWidth() / (float) width;

    for (int i = 0; i < height; ++i)
        rowY[(size_t) i] = area.getY() + ((float) i + 0.5f) * area.getHeight() / (float) height;

    maskAlpha.resize ((size_t) (width * height));
    freedom.resize ((size_t) (width * height));

    if (! restLayer.isValid() || restLayer.getWidth() != width || restLayer.getHeight() != height)
        restLayer = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());

    const juce::Image::BitmapData maskData (maskPixels, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData brushData (brushPixels, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData restData (restLayer, juce::Image::BitmapData::writeOnly);
    const Sampler maskAt (maskData, area);
    const Sampler brushAt (brushData, area);

    for (int i = 0; i < height; ++i)
    {
        auto* out = line (restData, i);

        for (int j = 0; j < width; ++j)
        {
            const auto index = (size_t) (i * width + j);
            const auto m = maskAt.at (columnX[(size_t) j], rowY[(size_t) i]);
            maskAlpha[index] = m.alpha;
            // Divides the premultiplied red by alpha to recover the mask's own value: 64 at alpha
            // 128 is a freedom of 0.5. Where alpha is 0 there is nothing to divide, and the
            // bristle counts as fixed.
            freedom[index] = m.alpha > 0.0f ? clamp01 (m.red / m.alpha) : 0.0f;

            if (m.alpha <= 0.0f)
            {
                // The layer was created without clearing, so empty pixels have to be written too.
                out[j].setARGB (0, 0, 0, 0);
                continue;
            }

            // The same result as bendRow gives for a bristle that is neither moved nor opened, so
            // no seam shows where bendPass stops and the rest layer continues.
            const auto a = m.alpha / 255.0f;
            const auto b = brushAt.at (columnX[(size_t) j], rowY[(size_t) i]);
            out[j].setARGB (toChannel (255.0f * a), toChannel (b.red * a), toChannel (b.green * a),
                            toChannel (b.blue * a));
        }
    }

    restStateValid = true;
}

void BrushBend::bendPass (float targetAngle)
{
    if (! restStateValid)
        prepareRestState();

    // The distances below are multiples of size, so the effect keeps its proportions when that
    // changes.
    const auto s = size;
    const auto t = across (targetAngle);
    const auto n = along (targetAngle);
    const auto partingRadius = lipRadius + pushDepth * s;
    // A is where the stem parts the bristles now, B the same place for the angle the spring still
    // shows. Their difference is what the bristles lag behind.
    const auto pointA = pivot + n * partingRadius;
    const auto pointB = pivot + along (shownAngle) * partingRadius;

    auto lag = pointA - pointB;
    const auto distance = lag.getDistanceFromOrigin();
    const auto maxLag = 4.5f * s;

    // A fast throw must not tear the bristles too far: at size 2 a distance of 12 is cut to 9. The
    // direction stays, so C lies between B and A, and on B when nothing is cut.
    if (distance > maxLag)
        lag *= maxLag / distance;

    const auto pointC = pointA - lag;
    const auto push = pushShare * stalkHalfWidth;
    // Grows with the lag and levels off at three sizes: at 1.5 sizes it is 0.35 of the push, from
    // 3 on 0.7. At rest it is zero, which selects the cheaper row function below.
    const auto trail = std::min (distance / (3.0f * s), 1.0f) * 0.7f * push;
    const auto sigma = spread * s;
    const auto lagLength = lag.getDistanceFromOrigin();

    // How far from A anything moves, darkens or opens: beyond the reach of the strongest fall-off
    // (down to a negligible shift) and of the darkening, widened by how far the parting and the
    // trailing centre can carry a point.
    const auto strongest = std::max ({ push, trail, lagLength });
    // Solves strongest · e^(-r²/sigma²) = negligibleShift for r: 4 with a sigma of 10 gives 10 ·
    // √ln 40000, about 32.6. Without the test, a shift that is already negligible would put a
    // negative number under the root.
    const auto gaussReach =
        strongest > negligibleShift ? sigma * std::sqrt (std::log (strongest / negligibleShift)) : 0.0f;
    const auto reach = std::max (gaussReach, 2.5f * s + std::max (push, trail)) + push + lagLength + s;

    const auto width = underLayer.getWidth();
    const auto height = underLayer.getHeight();

    const juce::Image::BitmapData restData (restLayer, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData brushData (brushPixels, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData outData (underLayer, juce::Image::BitmapData::writeOnly);
    const Sampler brushAt (brushData, area);

    // The whole layer starts as the rest picture, which also removes the previous bend; the loops
    // below then replace just the pixels that changed.
    for (int i = 0; i < height; ++i)
        std::memcpy (line (outData, i), line (restData, i), (size_t) width * sizeof (juce::PixelARGB));

    // A square around A, cut to the layer. If it misses the layer, the copied rest picture is
    // already the answer.
    const auto columns = centresWithin (columnX, pointA.x - reach, pointA.x + reach);
    const auto rows = centresWithin (rowY, pointA.y - reach, pointA.y + reach);
    const auto count = (size_t) columns.getLength();

    if (count == 0)
        return;

    // The buffers are members, so once grown they are reused from frame to frame without
    // allocating.
    row.x.resize (count);
    row.y.resize (count);
    row.lit.resize (count);
    row.gap.resize (count);
    row.alpha.resize (count);

    BendGeometry geometry;
    geometry.tx = t.x;
    geometry.ty = t.y;
    geometry.nx = n.x;
    geometry.ny = n.y;
    geometry.ax = pointA.x;
    geometry.ay = pointA.y;
    geometry.cx = pointC.x;
    geometry.cy = pointC.y;
    geometry.lagX = lag.x;
    geometry.lagY = lag.y;
    geometry.push = push;
    geometry.trail = trail;
    geometry.inverseSigmaSquared = 1.0f / (sigma * sigma);
    geometry.darkening = 1.0f / (2.5f * s);
    geometry.openingStart = 0.3f * s;
    geometry.opening = 1.0f / (0.6f * s);

    for (int i = rows.getStart(); i < rows.getEnd(); ++i)
    {
        // Mask values are stored row after row over the full width, so the first column's offset
        // is added to start at the same pixel as xs.
        const auto first = (size_t) (i * width + columns.getStart());
        const auto* alphas = maskAlpha.data() + first;
        const auto* xs = columnX.data() + columns.getStart();
        const auto y = rowY[(size_t) i];

        if (trail > 0.0f)
            bendRow<true> (geometry, xs, y, alphas, freedom.data() + first, row.x.data(), row.y.data(),
                           row.lit.data(), row.gap.data(), row.alpha.data(), count);
        else
            bendRow<false> (geometry, xs, y, alphas, freedom.data() + first, row.x.data(), row.y.data(),
                            row.lit.data(), row.gap.data(), row.alpha.data(), count);

        auto* out = line (outData, i) + columns.getStart();

        for (size_t j = 0; j < count; ++j)
        {
            if (alphas[j] <= 0.0f)
                continue; // outside the slot: transparent in the rest layer already

            const auto lit = row.lit[j], gap = row.gap[j];

            // The comparison repeats bendRow's own multiplication by 1/255, so an untouched pixel
            // matches to the last bit; a division by 255 could differ and cause needless sampling.
            if (gap <= 0.0f && lit == alphas[j] * (1.0f / 255.0f) &&
                std::abs (row.x[j] - xs[j]) < negligibleShift && std::abs (row.y[j] - y) < negligibleShift)
                continue; // neither moved, darkened nor opened: as in the rest layer

            const auto b = brushAt.at (row.x[j], row.y[j]);
            out[j].setARGB (toChannel (row.alpha[j]), toChannel (b.red * lit + shadowRed * gap),
                            toChannel (b.green * lit + shadowGreen * gap),
                            toChannel (b.blue * lit + shadowBlue * gap));
        }
    }
}

void BrushBend::overPass (float targetAngle)
{
    if (! restStateValid)
        prepareRestState();

    const auto s = size;
    const auto hw = stalkHalfWidth;
    const auto t = across (targetAngle);
    const auto n = along (targetAngle);
    // T is where the stem enters the bristles. Below, l is a pixel's distance across the lever
    // from T and h its distance along it, growing away from the pivot.
    const auto pointT = pivot + n * (lipRadius + tipDepth * s);

    const auto width = overLayer.getWidth();
    const auto height = overLayer.getHeight();

    const juce::Image::BitmapData outData (overLayer, juce::Image::BitmapData::writeOnly);

    // Outside the strip the layer has to stay transparent, and the last render's stem must go.
    for (int i = 0; i < height; ++i)
        std::memset (line (outData, i), 0, (size_t) width * sizeof (juce::PixelARGB));

    // Only the strip along the stem can be painted; find its bounding box.
    const auto halfSpan = hw + s;
    // The strip starts a little below T, towards the pivot, and runs 12 sizes up the stem. bottom
    // is negative, and the fade of the tips divides by it, so fringe must not be zero.
    const auto bottom = -fringe * s;
    const auto top = 12.0f * s;
    const juce::Point<float> corners[]{ pointT - t * halfSpan + n * bottom,
                                        pointT + t * halfSpan + n * bottom, pointT - t * halfSpan + n * top,
                                        pointT + t * halfSpan + n * top };
    // The leaning strip becomes an upright box that holds its four corners, with a pixel of the
    // design to spare against rounding.
    const auto box = juce::Rectangle<float>::findAreaContainingPoints (corners, 4).expanded (1.0f);

    const auto columns = centresWithin (columnX, box.getX(), box.getRight());
    const auto rows = centresWithin (rowY, box.getY(), box.getBottom());

    if (columns.isEmpty() || rows.isEmpty())
        return;

    const juce::Image::BitmapData underData (underLayer, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData maskData (maskPixels, juce::Image::BitmapData::readOnly);
    const Sampler underAt (underData, area);
    const Sampler maskAt (maskData, area);

    for (int i = rows.getStart(); i < rows.getEnd(); ++i)
    {
        auto* out = line (outData, i);

        for (int j = columns.getStart(); j < columns.getEnd(); ++j)
        {
            const juce::Point<float> q0{ columnX[(size_t) j], rowY[(size_t) i] };
            const auto d = q0 - pointT;
            const auto l = dot (d, t);
            const auto h = dot (d, n);
            const auto m = std::abs (l);

            // A leaning strip fills just part of its box, so the corners are rejected here.
            if (m > halfSpan || h < bottom || h > top)
                continue;

            float red = 0.0f, green = 0.0f, blue = 0.0f, opacity = 0.0f;

            // Lays an opaque colour with weight w over what is there, keeping the sums
            // premultiplied: two layers of 0.5 give an opacity of 0.75. Later calls cover earlier
            // ones, hence shadow first, then side bristles, then tips.
            const auto blend = [&] (float w, float termRed, float termGreen, float termBlue)
            {
                red = (1.0f - w) * red + w * termRed;
                green = (1.0f - w) * green + w * termGreen;
                blue = (1.0f - w) * blue + w * termBlue;
                opacity = (1.0f - w) * opacity + w;
            };

            // The stem's shadow where it enters the bristles.
            if (m < hw + 0.1f * s && h >= -0.6f * s && h < 3.0f * s)
            {
                // Rises over the 0.6 sizes below T and fades out by the square over the 3 above.
                // Well inside the stem's edge, w is 0.85 at T and 0.21 at 1.5 sizes up.
                const auto fade = 1.0f - std::max (h, 0.0f) / (3.0f * s);
                const auto w = smoothStep ((hw + 0.1f * s - m) / (0.5f * s)) * 0.85f * fade * fade *
                               smoothStep ((h + 0.6f * s) / (0.6f * s));
                blend (w, contactRed, contactGreen, contactBlue);
            }

            // The bristles are limited to the slot by this alpha; the shadow above is not.
            const auto a = maskAlpha[(size_t) (i * underLayer.getWidth() + j)] / 255.0f;

            if (a > 0.0f)
            {
                // Bristles from just outside the stem laid over its edge.
                const auto e = m - hw;

                if (e > -1.2f * s && e < 0.5f * s && h >= 0.0f)
                {
                    // Reads 1.8 sizes further out on the pixel's own side, where the under layer
                    // shows bristles clear of the stem. Reading that layer, not the brush, keeps
                    // them bent like their surroundings.
                    const auto side = l < 0.0f ? -1.0f : 1.0f;
                    const auto q1 = q0 + t * (side * 1.8f * s);
                    const auto under = underAt.at (q1);
                    const auto maskThere = maskAt.at (q1);
                    // Dark bristles keep a small share, so mainly bright ones cross the stem.
                    // Looseness begins at a freedom of one half: 0.75 gives 0.5, and anything
                    // stiffer than one half stays off the stem.
                    const auto lightness = 0.15f + 0.85f * smoothStep (luminance (under));
                    const auto looseness = maskThere.alpha > 0.0f
                                               ? smoothStep (2.0f * (maskThere.red / maskThere.alpha - 0.5f))
                                               : 0.0f;
                    // Strongest right on the stem's edge, falling to nothing 1.2 sizes inside it
                    // and 0.5 outside, and fading in over the first size above T.
                    const auto w = smoothStep ((e + 1.2f * s) / (1.2f * s)) *
                                   smoothStep ((0.5f * s - e) / (0.5f * s)) * smoothStep (h / s) * 0.9f * a *
                                   lightness * looseness;
                    blend (w, 0.9f * under.red, 0.9f * under.green, 0.9f * under.blue);
                }

                // Bristle tips standing in front of the stem; brighter ones reach higher.
                if (m < hw + 0.5f * s && h > bottom && h < 3.9f * s)
                {
                    // The step back cancels h, so all pixels of a strand read the same spot on the
                    // strip's lower end. Each strand thus keeps one colour along its length.
                    const auto q2 = q0 - n * (h - bottom);
                    const auto middle = underAt.at (q2);
                    const auto left = underAt.at (q2 - t * (0.2f * s));
                    const auto right = underAt.at (q2 + t * (0.2f * s));
                    // Brightness from 0 to 1, averaged with the neighbours so that adjacent tips
                    // do not differ abruptly in height.
                    const auto beta =
                        0.5f * smoothStep (luminance (middle)) +
                        0.25f * (smoothStep (luminance (left)) + smoothStep (luminance (right)));
                    // The tip ends at 3 sizes for beta 1 and at 0.75 for beta 0, fading over its
                    // last 0.9. The next two factors fade it in between the strip's lower end and
                    // T, and out past the stem's edge.
                    const auto w = smoothStep (((0.9f * beta + 0.3f) * 2.5f * s - h) / (0.9f * s)) *
                                   smoothStep ((h - bottom) / (-bottom)) *
                                   smoothStep ((hw + 0.5f * s - m) / (0.8f * s)) * 0.95f * a *
                                   (0.35f + 0.65f * beta);
                    blend (w, 0.5f * middle.red + 0.25f * (left.red + right.red),
                           0.5f * middle.green + 0.25f * (left.green + right.green),
                           0.5f * middle.blue + 0.25f * (left.blue + right.blue));
                }
            }

            // The colours are already multiplied by the opacity, so they are stored as they are; a
            // pixel that nothing was blended into comes out transparent.
            out[j].setARGB (toChannel (255.0f * opacity), toChannel (red), toChannel (green),
                            toChannel (blue));
        }
    }
}
