#include "FaceLeverPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace
{
// The area is checked against the caller's clip in strips this many device pixels wide and high;
// wider areas take fewer, wider strips.
constexpr int stripWidth = 32;
constexpr int stripHeight = 16;
constexpr int maxStrips = 64;

// Premultiplied ARGB, two channels at a time: (a, g) and (r, b) in the even bytes.
constexpr std::uint32_t evenBytes = 0x00ff00ffu;

// The four pixels round a point mixed with weights in 1/256ths that add up to 256.
inline std::uint32_t mix (std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                          std::uint32_t w00, std::uint32_t w10, std::uint32_t w01, std::uint32_t w11) noexcept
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
inline std::uint32_t scaled (std::uint32_t pixel, std::uint32_t coverage) noexcept
{
    const auto k = coverage + (coverage >> 7); // 255 becomes 256
    const auto rb = ((pixel & evenBytes) * k >> 8) & evenBytes;
    const auto ag = (((pixel >> 8) & evenBytes) * k) & ~evenBytes;
    return rb | ag;
}

inline int limited (int low, int high, int value) noexcept
{
    return value < low ? low : (high < value ? high : value);
}

// The columns [first, last) of a row along which start + column * step stays inside (low, high).
FaceSpan inside (float start, float step, float low, float high, int columns) noexcept
{
    if (step == 0.0f)
        return start > low && start < high ? FaceSpan{ 0, columns } : FaceSpan{};

    auto from = (low - start) / step;
    auto to = (high - start) / step;

    if (from > to)
        std::swap (from, to);

    const auto first = limited (0, columns, (int) std::floor (from) + 1);
    const auto last = limited (0, columns, (int) std::ceil (to));
    return { first, std::max (first, last) };
}

// What two runs share; an empty run where they do not meet, at the later start.
FaceSpan common (FaceSpan a, FaceSpan b) noexcept
{
    const auto start = std::max (a.start, b.start);
    const auto end = std::min (a.end, b.end);
    return { start, std::max (start, end) };
}
} // namespace

void FaceLeverPainter::setImage (const FacePixels& image)
{
    width = image.width;
    height = image.height;
    padded.resize (width + 2, height + 2);
    std::fill (padded.words.begin(), padded.words.end(), 0u);

    for (int y = 0; y < height; ++y)
        std::copy (image.line (y), image.line (y) + width,
                   padded.words.begin() + (std::ptrdiff_t) (y + 1) * padded.width + 1);

    findOccupiedBlocks();
}

void FaceLeverPainter::findOccupiedBlocks()
{
    // A sample at (x0, y0) reads the padded pixels (x0 + 1, y0 + 1) to (x0 + 2, y0 + 2): a block
    // counts as occupied when any pixel of it or of the row and column after it is not clear.
    const auto pixels = padded.pixels();
    blocksAcross = (padded.width >> blockShift) + 1;
    const auto blocksDown = (padded.height >> blockShift) + 1;
    occupied.assign ((size_t) (blocksAcross * blocksDown), 0);

    for (int y = 0; y < padded.height; ++y)
        for (int x = 0; x < padded.width; ++x)
            if (pixels.line (y)[x] != 0)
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

FaceSpan FaceLeverPainter::columnsOnTheLever (FaceSpan columns, float u0, float v0, float stepU, float stepV,
                                              int count) const noexcept
{
    if (columns.isEmpty())
        return columns;

    // A sample at (u, v) reads block ((floor (v) + 1) >> 3, (floor (u) + 1) >> 3): block row by takes
    // v in [8 by - 1, 8 by + 7), and within it u in [8 first - 1, 8 end - 1) can find anything. Each
    // bound is widened by an image pixel and the result by a column, against rounding.
    const auto block = (float) (1 << blockShift);
    const auto vFirst = v0 + (float) columns.getStart() * stepV;
    const auto vLast = v0 + (float) (columns.getEnd() - 1) * stepV;
    const auto lowest = std::max (0, (int) std::floor ((std::min (vFirst, vLast) + 1.0f) / block) - 1);
    const auto highest = std::min ((int) occupiedInRow.size() - 1,
                                   (int) std::floor ((std::max (vFirst, vLast) + 1.0f) / block) + 1);
    auto first = count, end = 0;

    for (int by = lowest; by <= highest; ++by)
    {
        const auto blocks = occupiedInRow[(size_t) by];

        if (blocks.isEmpty())
            continue;

        const auto top = (float) by * block - 1.0f;
        const auto left = (float) blocks.getStart() * block - 1.0f;
        const auto right = (float) blocks.getEnd() * block - 1.0f;
        const auto here = common (inside (v0, stepV, top - 1.0f, top + block + 1.0f, count),
                                  inside (u0, stepU, left - 1.0f, right + 1.0f, count));

        if (! here.isEmpty())
        {
            first = std::min (first, here.getStart());
            end = std::max (end, here.getEnd());
        }
    }

    if (first >= end)
        return {};

    return common (columns, { first - 1, end + 1 });
}

FaceLeverPainter::Area FaceLeverPainter::render (const Placement& placement, const Mask& mask,
                                                 int maskOriginX, int maskOriginY, float deviceScale,
                                                 Area area, const std::function<bool (Area)>& wanted,
                                                 const FacePixels& scratch) const
{
    const auto stride = padded.width;
    const auto* origin = padded.words.data() + stride + 1;

    // From a device pixel's centre back to the upright image: undo the turn, then the stretch, in
    // image pixels whose centres sit at .5. One device pixel to the right moves (stepU, stepV).
    const auto cosine = std::cos (placement.radians);
    const auto sine = std::sin (placement.radians);
    const auto toImageX = (float) width / placement.upright.getWidth();
    const auto toImageY = (float) height / placement.upright.getHeight();
    const auto stepU = cosine / deviceScale * toImageX;
    const auto stepV = -sine / deviceScale * toImageY;
    const auto imageWidth = (float) width, imageHeight = (float) height;

    const auto lastColumn = width - 1, lastRow = height - 1;

    // Only what the lever covers is written: most of the turned rect is clear.
    int writtenLeft = area.width, writtenRight = 0, writtenTop = -1, writtenBottom = -1;

    // The caller's clip may be a list of rects; strips of the area that miss all of them stay clear.
    std::array<bool, maxStrips> strip{};
    const auto strips = std::min (maxStrips, (area.width + stripWidth - 1) / stripWidth);

    for (int row = 0; row < area.height; ++row)
    {
        auto* target = scratch.line (row);
        std::fill (target, target + area.width, 0u);

        if (row % stripHeight == 0)
            for (int s = 0; s < strips; ++s)
                strip[(size_t) s] =
                    wanted ({ area.x + s * stripWidth, area.y + row,
                              s == strips - 1 ? area.width - s * stripWidth : stripWidth, stripHeight });

        const auto* coverage =
            mask.data + (std::ptrdiff_t) (area.y + row - maskOriginY) * mask.stride + (area.x - maskOriginX);
        const auto wy = ((float) (area.y + row) + 0.5f) / deviceScale - placement.pivot.y;
        const auto wx = ((float) area.x + 0.5f) / deviceScale - placement.pivot.x;
        const auto u0 =
            (wx * cosine + wy * sine + placement.pivot.x - placement.upright.getX()) * toImageX - 0.5f;
        const auto v0 =
            (-wx * sine + wy * cosine + placement.pivot.y - placement.upright.getY()) * toImageY - 0.5f;

        // Only where a sample can touch the lever.
        const auto columns = columnsOnTheLever (common (inside (u0, stepU, -1.0f, imageWidth, area.width),
                                                        inside (v0, stepV, -1.0f, imageHeight, area.width)),
                                                u0, v0, stepU, stepV, area.width);

        int firstWritten = area.width, lastWritten = -1;

        for (int column = columns.getStart(); column < columns.getEnd(); ++column)
        {
            const auto cover = (std::uint32_t) coverage[column];

            if (cover == 0 || ! strip[(size_t) std::min (strips - 1, column / stripWidth)])
                continue;

            const auto u = u0 + (float) column * stepU;
            const auto v = v0 + (float) column * stepV;
            // Both above -1 here, so truncating one more than them floors them.
            const auto x0 = limited (-1, lastColumn, (int) (u + 1.0f) - 1);
            const auto y0 = limited (-1, lastRow, (int) (v + 1.0f) - 1);
            const auto fx = (std::uint32_t) limited (0, 256, (int) ((u - (float) x0) * 256.0f));
            const auto fy = (std::uint32_t) limited (0, 256, (int) ((v - (float) y0) * 256.0f));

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
            firstWritten = std::min (firstWritten, column);
            lastWritten = column;
        }

        if (lastWritten >= 0)
        {
            writtenLeft = std::min (writtenLeft, firstWritten);
            writtenRight = std::max (writtenRight, lastWritten + 1);
            writtenTop = writtenTop < 0 ? row : writtenTop;
            writtenBottom = row + 1;
        }
    }

    if (writtenTop < 0)
        return {};

    return { writtenLeft, writtenTop, writtenRight - writtenLeft, writtenBottom - writtenTop };
}
