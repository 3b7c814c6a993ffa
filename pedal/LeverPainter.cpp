#include "LeverPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUENBY_LEVER_AVX2 1
#endif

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
#if QUENBY_LEVER_AVX2
// Eight columns of a row at a time, from `from` to `to` (a multiple of eight apart): the scalar
// loop's very arithmetic, lane by lane, in the same order (no fused multiply-adds), so the pixels
// are the same bits. A lane is written where the scalar loop writes: coverage, and a sample that
// touches the lever. Returns the first and last columns written, or an empty range.
// mix() for one pair of channels: four pixels' weighted sum in 1/256ths, rounded.
__attribute__ ((target ("avx2"))) inline __m256i weighed (__m256i w00, __m256i w10, __m256i w01, __m256i w11,
                                                          __m256i a, __m256i b, __m256i c, __m256i d) noexcept
{
    const auto sum =
        _mm256_add_epi32 (_mm256_add_epi32 (_mm256_mullo_epi32 (a, w00), _mm256_mullo_epi32 (b, w10)),
                          _mm256_add_epi32 (_mm256_mullo_epi32 (c, w01), _mm256_mullo_epi32 (d, w11)));
    return _mm256_srli_epi32 (_mm256_add_epi32 (sum, _mm256_set1_epi32 (0x00800080)), 8);
}

__attribute__ ((target ("avx2"))) juce::Range<int>
eightAtATime (int from, int to, float u0, float v0, float stepU, float stepV, int lastColumn, int lastRow,
              const juce::uint32* origin, int stride, const juce::uint8* coverage, juce::uint32* target)
{
    const auto lanes = _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    const auto one = _mm256_set1_ps (1.0f), toFraction = _mm256_set1_ps (256.0f);
    const auto minusOne = _mm256_set1_epi32 (-1), zero = _mm256_setzero_si256();
    const auto full = _mm256_set1_epi32 (256), even = _mm256_set1_epi32 ((int) evenBytes);
    const auto lastX = _mm256_set1_epi32 (lastColumn), lastY = _mm256_set1_epi32 (lastRow);
    const auto strides = _mm256_set1_epi32 (stride);
    const auto* base = reinterpret_cast<const int*> (origin);
    int first = -1, last = -1;

    for (int column = from; column < to; column += 8)
    {
        const auto cover =
            _mm256_cvtepu8_epi32 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (coverage + column)));
        const auto c = _mm256_add_ps (_mm256_set1_ps ((float) column), lanes);
        const auto u = _mm256_add_ps (_mm256_set1_ps (u0), _mm256_mul_ps (c, _mm256_set1_ps (stepU)));
        const auto v = _mm256_add_ps (_mm256_set1_ps (v0), _mm256_mul_ps (c, _mm256_set1_ps (stepV)));
        const auto x0 = _mm256_min_epi32 (
            lastX, _mm256_max_epi32 (
                       minusOne, _mm256_add_epi32 (_mm256_cvttps_epi32 (_mm256_add_ps (u, one)), minusOne)));
        const auto y0 = _mm256_min_epi32 (
            lastY, _mm256_max_epi32 (
                       minusOne, _mm256_add_epi32 (_mm256_cvttps_epi32 (_mm256_add_ps (v, one)), minusOne)));
        const auto fx = _mm256_min_epi32 (
            full, _mm256_max_epi32 (zero, _mm256_cvttps_epi32 (_mm256_mul_ps (
                                              _mm256_sub_ps (u, _mm256_cvtepi32_ps (x0)), toFraction))));
        const auto fy = _mm256_min_epi32 (
            full, _mm256_max_epi32 (zero, _mm256_cvttps_epi32 (_mm256_mul_ps (
                                              _mm256_sub_ps (v, _mm256_cvtepi32_ps (y0)), toFraction))));

        const auto index = _mm256_add_epi32 (_mm256_mullo_epi32 (y0, strides), x0);
        const auto p00 = _mm256_i32gather_epi32 (base, index, 4);
        const auto p10 = _mm256_i32gather_epi32 (base + 1, index, 4);
        const auto p01 = _mm256_i32gather_epi32 (base + stride, index, 4);
        const auto p11 = _mm256_i32gather_epi32 (base + stride + 1, index, 4);

        const auto clear = _mm256_or_si256 (
            _mm256_cmpeq_epi32 (cover, zero),
            _mm256_cmpeq_epi32 (_mm256_or_si256 (_mm256_or_si256 (p00, p10), _mm256_or_si256 (p01, p11)),
                                zero));
        const auto written = (unsigned) _mm256_movemask_ps (_mm256_castsi256_ps (clear)) ^ 0xffu;

        if (written == 0)
            continue;

        const auto gx = _mm256_sub_epi32 (full, fx), gy = _mm256_sub_epi32 (full, fy);
        const auto w00 = _mm256_srli_epi32 (_mm256_mullo_epi32 (gx, gy), 8);
        const auto w10 = _mm256_srli_epi32 (_mm256_mullo_epi32 (fx, gy), 8);
        const auto w01 = _mm256_srli_epi32 (_mm256_mullo_epi32 (gx, fy), 8);
        const auto w11 = _mm256_sub_epi32 (_mm256_sub_epi32 (_mm256_sub_epi32 (full, w00), w10), w01);

        const auto rb =
            weighed (w00, w10, w01, w11, _mm256_and_si256 (p00, even), _mm256_and_si256 (p10, even),
                     _mm256_and_si256 (p01, even), _mm256_and_si256 (p11, even));
        const auto ag = weighed (w00, w10, w01, w11, _mm256_and_si256 (_mm256_srli_epi32 (p00, 8), even),
                                 _mm256_and_si256 (_mm256_srli_epi32 (p10, 8), even),
                                 _mm256_and_si256 (_mm256_srli_epi32 (p01, 8), even),
                                 _mm256_and_si256 (_mm256_srli_epi32 (p11, 8), even));
        const auto mixed =
            _mm256_or_si256 (_mm256_and_si256 (rb, even), _mm256_slli_epi32 (_mm256_and_si256 (ag, even), 8));

        // scaled(): the coverage 0 to 255 as 0 to 256, then both channel pairs.
        const auto k = _mm256_add_epi32 (cover, _mm256_srli_epi32 (cover, 7));
        const auto srb = _mm256_and_si256 (
            _mm256_srli_epi32 (_mm256_mullo_epi32 (_mm256_and_si256 (mixed, even), k), 8), even);
        const auto sag = _mm256_andnot_si256 (
            even, _mm256_mullo_epi32 (_mm256_and_si256 (_mm256_srli_epi32 (mixed, 8), even), k));
        const auto pixel = _mm256_andnot_si256 (clear, _mm256_or_si256 (srb, sag));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (target + column), pixel);

        if (first < 0)
            first = column + __builtin_ctz (written);

        last = column + 31 - __builtin_clz (written);
    }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports ("avx2");
    return has;
}
#endif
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

        const auto one = [&] (int column)
        {
            const auto cover = (juce::uint32) coverage[column];

            if (cover == 0 || ! wanted[(size_t) juce::jmin (strips - 1, column / stripWidth)])
                return;

            const auto u = u0 + (float) column * stepU;
            const auto v = v0 + (float) column * stepV;
            // Both above -1 here, so truncating one more than them floors them.
            const auto x0 = juce::jlimit (-1, lastColumn, (int) (u + 1.0f) - 1);
            const auto y0 = juce::jlimit (-1, lastRow, (int) (v + 1.0f) - 1);
            const auto fx = (juce::uint32) juce::jlimit (0, 256, (int) ((u - (float) x0) * 256.0f));
            const auto fy = (juce::uint32) juce::jlimit (0, 256, (int) ((v - (float) y0) * 256.0f));

            // Most of the turned rect is clear: a look at the block first spares reading it.
            if (occupied[(size_t) (((y0 + 1) >> blockShift) * blocksAcross + ((x0 + 1) >> blockShift))] == 0)
                return;

            const auto* p = origin + y0 * stride + x0;
            const auto p00 = p[0], p10 = p[1], p01 = p[stride], p11 = p[stride + 1];

            if ((p00 | p10 | p01 | p11) == 0)
                return;

            const auto w00 = (256 - fx) * (256 - fy) >> 8, w10 = fx * (256 - fy) >> 8;
            const auto w01 = (256 - fx) * fy >> 8, w11 = 256 - w00 - w10 - w01;
            target[column] = scaled (mix (p00, p10, p01, p11, w00, w10, w01, w11), cover);
            firstWritten = juce::jmin (firstWritten, column);
            lastWritten = juce::jmax (lastWritten, column);
        };

        auto column = columns.getStart();
#if QUENBY_LEVER_AVX2
        // Whole groups of eight columns, each inside one strip of the clip test, go eight at a time.
        if (eightColumnsAtATime && hasAvx2())
        {
            for (; column < columns.getEnd() && column % 8 != 0; ++column)
                one (column);

            for (auto group = column; group + 8 <= columns.getEnd(); group += 8)
            {
                if (! wanted[(size_t) juce::jmin (strips - 1, group / stripWidth)])
                    continue;

                const auto done = eightAtATime (group, group + 8, u0, v0, stepU, stepV, lastColumn, lastRow,
                                                origin, stride, coverage, target);

                if (! done.isEmpty())
                {
                    firstWritten = juce::jmin (firstWritten, done.getStart());
                    lastWritten = juce::jmax (lastWritten, done.getEnd() - 1);
                }
            }

            column += (columns.getEnd() - column) / 8 * 8;
        }
#endif
        for (; column < columns.getEnd(); ++column)
            one (column);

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
