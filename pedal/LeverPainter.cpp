#include "LeverPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace
{
// The area is checked against the paint's clip in strips this many device pixels wide and high;
// wider areas take fewer, wider strips.
constexpr int stripWidth = 32;
constexpr int stripHeight = 16;
constexpr int maxStrips = 64;

// Premultiplied ARGB, two channels at a time: (a, g) and (r, b) in the even bytes.
constexpr juce::uint32 evenBytes = 0x00ff00ffu;

// The four pixels round a point mixed with weights in 1/256ths that add up to 256.
inline juce::uint32 mix (juce::uint32 p00, juce::uint32 p10, juce::uint32 p01, juce::uint32 p11,
                         juce::uint32 w00, juce::uint32 w10, juce::uint32 w01, juce::uint32 w11) noexcept
{
    const auto rb = ((p00 & evenBytes) * w00 + (p10 & evenBytes) * w10 + (p01 & evenBytes) * w01 +
                     (p11 & evenBytes) * w11 + 0x00800080u) >>
                    8;
    const auto ag = (((p00 >> 8) & evenBytes) * w00 + ((p10 >> 8) & evenBytes) * w10 +
                     ((p01 >> 8) & evenBytes) * w01 + ((p11 >> 8) & evenBytes) * w11 + 0x00800080u) >>
                    8;
    return (rb & evenBytes) | ((ag & evenBytes) << 8);
}

// A premultiplied pixel scaled by a coverage of 0 to 255.
inline juce::uint32 scaled (juce::uint32 pixel, juce::uint32 coverage) noexcept
{
    const auto k = coverage + (coverage >> 7); // 255 becomes 256
    const auto rb = ((pixel & evenBytes) * k >> 8) & evenBytes;
    const auto ag = (((pixel >> 8) & evenBytes) * k) & ~evenBytes;
    return rb | ag;
}

// The columns [first, last) of a row along which start + column * step stays inside (low, high).
juce::Range<int> inside (float start, float step, float low, float high, int columns) noexcept
{
    if (step == 0.0f)
        return start > low && start < high ? juce::Range<int> (0, columns) : juce::Range<int>();

    auto from = (low - start) / step;
    auto to = (high - start) / step;

    if (from > to)
        std::swap (from, to);

    const auto first = juce::jlimit (0, columns, (int) std::floor (from) + 1);
    const auto last = juce::jlimit (0, columns, (int) std::ceil (to));
    return { first, juce::jmax (first, last) };
}
} // namespace

void LeverPainter::findOccupiedBlocks()
{
    // A sample at (x0, y0) reads the padded pixels (x0 + 1, y0 + 1) to (x0 + 2, y0 + 2): a block
    // counts as occupied when any pixel of it or of the row and column after it is not clear.
    const juce::Image::BitmapData pixels (padded, juce::Image::BitmapData::readOnly);
    blocksAcross = (padded.getWidth() >> blockShift) + 1;
    const auto blocksDown = (padded.getHeight() >> blockShift) + 1;
    occupied.assign ((size_t) (blocksAcross * blocksDown), 0);

    for (int y = 0; y < padded.getHeight(); ++y)
        for (int x = 0; x < padded.getWidth(); ++x)
            if (*reinterpret_cast<const juce::uint32*> (pixels.getPixelPointer (x, y)) != 0)
                for (const auto by : { (y - 1) >> blockShift, y >> blockShift })
                    for (const auto bx : { (x - 1) >> blockShift, x >> blockShift })
                        if (by >= 0 && bx >= 0)
                            occupied[(size_t) (by * blocksAcross + bx)] = 1;

    occupiedInRow.assign ((size_t) blocksDown, {});

    for (int by = 0; by < blocksDown; ++by)
    {
        const auto* blocks = occupied.data() + by * blocksAcross;
        const auto* first = std::find (blocks, blocks + blocksAcross, 1);
        const auto* last = std::find (std::make_reverse_iterator (blocks + blocksAcross),
                                      std::make_reverse_iterator (blocks), 1)
                               .base();

        if (first < last)
            occupiedInRow[(size_t) by] = { (int) (first - blocks), (int) (last - blocks) };
    }
}

juce::Range<int> LeverPainter::columnsOnTheLever (juce::Range<int> columns, float u0, float v0, float stepU,
                                                  float stepV, int width) const noexcept
{
    if (columns.isEmpty())
        return columns;

    // A sample at (u, v) reads block ((floor (v) + 1) >> 3, (floor (u) + 1) >> 3): block row by takes
    // v in [8 by - 1, 8 by + 7), and within it u in [8 first - 1, 8 end - 1) can find anything. Each
    // bound is widened by an image pixel and the result by a column, against rounding.
    const auto block = (float) (1 << blockShift);
    const auto vFirst = v0 + (float) columns.getStart() * stepV;
    const auto vLast = v0 + (float) (columns.getEnd() - 1) * stepV;
    const auto lowest = juce::jmax (0, (int) std::floor ((juce::jmin (vFirst, vLast) + 1.0f) / block) - 1);
    const auto highest = juce::jmin ((int) occupiedInRow.size() - 1,
                                     (int) std::floor ((juce::jmax (vFirst, vLast) + 1.0f) / block) + 1);
    auto first = width, end = 0;

    for (int by = lowest; by <= highest; ++by)
    {
        const auto blocks = occupiedInRow[(size_t) by];

        if (blocks.isEmpty())
            continue;

        const auto top = (float) by * block - 1.0f;
        const auto left = (float) blocks.getStart() * block - 1.0f;
        const auto right = (float) blocks.getEnd() * block - 1.0f;
        const auto here = inside (v0, stepV, top - 1.0f, top + block + 1.0f, width)
                              .getIntersectionWith (inside (u0, stepU, left - 1.0f, right + 1.0f, width));

        if (! here.isEmpty())
        {
            first = juce::jmin (first, here.getStart());
            end = juce::jmax (end, here.getEnd());
        }
    }

    if (first >= end)
        return {};

    return columns.getIntersectionWith ({ first - 1, end + 1 });
}

void LeverPainter::draw (juce::Graphics& g, const juce::Image& image, const Placement& placement,
                         const juce::Image& mask, juce::Point<int> maskOrigin, float deviceScale)
{
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB || ! mask.isValid() ||
        placement.upright.isEmpty() || ! (deviceScale > 0.0f))
        return;

    // The image with a clear border a pixel wide, so that every sample reads four pixels without a
    // range check and the edge is smoothed like the rest.
    if (image != source)
    {
        source = image;
        padded = juce::Image (juce::Image::ARGB, image.getWidth() + 2, image.getHeight() + 2, true,
                              juce::SoftwareImageType());
        juce::Graphics (padded).drawImageAt (image, 1, 1);
        findOccupiedBlocks();
    }

    // The device pixels to fill: where the turned image, the mask and the paint's clip all meet.
    juce::Path turned;
    turned.addRectangle (placement.upright);
    turned.applyTransform (
        juce::AffineTransform::rotation (placement.radians, placement.pivot.x, placement.pivot.y));
    const auto inWindow = turned.getBounds().getIntersection (g.getClipBounds().toFloat());
    const auto maskOriginInDevice = (maskOrigin.toFloat() * deviceScale).roundToInt();
    const auto area = (inWindow * deviceScale)
                          .getSmallestIntegerContainer()
                          .getIntersection (mask.getBounds() + maskOriginInDevice);

    if (area.isEmpty())
        return;

    if (! scratch.isValid() || scratch.getWidth() < area.getWidth() || scratch.getHeight() < area.getHeight())
        scratch = juce::Image (juce::Image::ARGB, juce::jmax (area.getWidth(), scratch.getWidth()),
                               juce::jmax (area.getHeight(), scratch.getHeight()), false,
                               juce::SoftwareImageType());

    const juce::Image::BitmapData pixels (padded, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData alpha (mask, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (scratch, juce::Image::BitmapData::writeOnly);
    const auto stride = pixels.lineStride / 4;
    const auto* origin = reinterpret_cast<const juce::uint32*> (pixels.getLinePointer (1)) + 1;

    // From a device pixel's centre back to the upright image: undo the turn, then the stretch, in
    // image pixels whose centres sit at .5. One device pixel to the right moves (stepU, stepV).
    const auto cosine = std::cos (placement.radians);
    const auto sine = std::sin (placement.radians);
    const auto toImageX = (float) image.getWidth() / placement.upright.getWidth();
    const auto toImageY = (float) image.getHeight() / placement.upright.getHeight();
    const auto stepU = cosine / deviceScale * toImageX;
    const auto stepV = -sine / deviceScale * toImageY;
    const auto width = (float) image.getWidth(), height = (float) image.getHeight();

    const auto lastColumn = image.getWidth() - 1, lastRow = image.getHeight() - 1;

    // Only what the lever covers is blitted: most of the turned rect is clear.
    auto written = juce::Rectangle<int>();

    // The paint's clip is a list of rects; strips of the area that miss all of them stay clear.
    std::array<bool, maxStrips> wanted{};
    const auto strips = juce::jmin (maxStrips, (area.getWidth() + stripWidth - 1) / stripWidth);

    for (int row = 0; row < area.getHeight(); ++row)
    {
        auto* target = reinterpret_cast<juce::uint32*> (out.getLinePointer (row));
        std::fill (target, target + area.getWidth(), 0u);

        if (row % stripHeight == 0)
            for (int strip = 0; strip < strips; ++strip)
            {
                const auto band =
                    juce::Rectangle<int> (
                        area.getX() + strip * stripWidth, area.getY() + row,
                        strip == strips - 1 ? area.getWidth() - strip * stripWidth : stripWidth, stripHeight)
                        .toFloat();
                wanted[(size_t) strip] =
                    g.clipRegionIntersects ((band / deviceScale).getSmallestIntegerContainer());
            }

        const auto* coverage = alpha.getLinePointer (area.getY() + row - maskOriginInDevice.y) +
                               (area.getX() - maskOriginInDevice.x);
        const auto wy = ((float) (area.getY() + row) + 0.5f) / deviceScale - placement.pivot.y;
        const auto wx = ((float) area.getX() + 0.5f) / deviceScale - placement.pivot.x;
        const auto u0 =
            (wx * cosine + wy * sine + placement.pivot.x - placement.upright.getX()) * toImageX - 0.5f;
        const auto v0 =
            (-wx * sine + wy * cosine + placement.pivot.y - placement.upright.getY()) * toImageY - 0.5f;

        // Only where a sample can touch the lever.
        const auto columns =
            columnsOnTheLever (inside (u0, stepU, -1.0f, width, area.getWidth())
                                   .getIntersectionWith (inside (v0, stepV, -1.0f, height, area.getWidth())),
                               u0, v0, stepU, stepV, area.getWidth());

        int firstWritten = area.getWidth(), lastWritten = -1;

        for (int column = columns.getStart(); column < columns.getEnd(); ++column)
        {
            const auto cover = (juce::uint32) coverage[column];

            if (cover == 0 || ! wanted[(size_t) juce::jmin (strips - 1, column / stripWidth)])
                continue;

            const auto u = u0 + (float) column * stepU;
            const auto v = v0 + (float) column * stepV;
            // Both above -1 here, so truncating one more than them floors them.
            const auto x0 = juce::jlimit (-1, lastColumn, (int) (u + 1.0f) - 1);
            const auto y0 = juce::jlimit (-1, lastRow, (int) (v + 1.0f) - 1);
            const auto fx = (juce::uint32) juce::jlimit (0, 256, (int) ((u - (float) x0) * 256.0f));
            const auto fy = (juce::uint32) juce::jlimit (0, 256, (int) ((v - (float) y0) * 256.0f));

            // Most of the turned rect is clear: a look at the block first spares reading it.
            if (occupied[(size_t) (((y0 + 1) >> blockShift) * blocksAcross + ((x0 + 1) >> blockShift))] == 0)
                continue;

            const auto* p = origin + y0 * stride + x0;
            const auto p00 = p[0], p10 = p[1], p01 = p[stride], p11 = p[stride + 1];

            if ((p00 | p10 | p01 | p11) == 0)
                continue;

            const auto w00 = (256 - fx) * (256 - fy) >> 8, w10 = fx * (256 - fy) >> 8;
            const auto w01 = (256 - fx) * fy >> 8, w11 = 256 - w00 - w10 - w01;
            target[column] = scaled (mix (p00, p10, p01, p11, w00, w10, w01, w11), cover);
            firstWritten = juce::jmin (firstWritten, column);
            lastWritten = column;
        }

        if (lastWritten >= 0)
            written = written.getUnion ({ firstWritten, row, lastWritten + 1 - firstWritten, 1 });
    }

    if (written.isEmpty())
        return;

    g.drawImageTransformed (
        scratch.getClippedImage (written),
        juce::AffineTransform::translation ((area.getPosition() + written.getPosition()).toFloat())
            .scaled (1.0f / deviceScale));
}
