#include "FaceLeverPainter.h"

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

__attribute__ ((target ("avx2"))) FaceSpan eightAtATime (int from, int to, float u0, float v0, float stepU,
                                                         float stepV, int lastColumn, int lastRow,
                                                         const std::uint32_t* origin, int stride,
                                                         const std::uint8_t* coverage, std::uint32_t* target)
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

    return first < 0 ? FaceSpan{} : FaceSpan{ first, last + 1 };
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports ("avx2");
    return has;
}
#endif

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

        const auto one = [&] (int column)
        {
            const auto cover = (std::uint32_t) coverage[column];

            if (cover == 0 || ! strip[(size_t) std::min (strips - 1, column / stripWidth)])
                return;

            const auto u = u0 + (float) column * stepU;
            const auto v = v0 + (float) column * stepV;
            // Both above -1 here, so truncating one more than them floors them.
            const auto x0 = limited (-1, lastColumn, (int) (u + 1.0f) - 1);
            const auto y0 = limited (-1, lastRow, (int) (v + 1.0f) - 1);
            const auto fx = (std::uint32_t) limited (0, 256, (int) ((u - (float) x0) * 256.0f));
            const auto fy = (std::uint32_t) limited (0, 256, (int) ((v - (float) y0) * 256.0f));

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
            firstWritten = std::min (firstWritten, column);
            lastWritten = std::max (lastWritten, column);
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
                if (! strip[(size_t) std::min (strips - 1, group / stripWidth)])
                    continue;

                const auto done = eightAtATime (group, group + 8, u0, v0, stepU, stepV, lastColumn, lastRow,
                                                origin, stride, coverage, target);

                if (! done.isEmpty())
                {
                    firstWritten = std::min (firstWritten, done.getStart());
                    lastWritten = std::max (lastWritten, done.getEnd() - 1);
                }
            }

            column += (columns.getEnd() - column) / 8 * 8;
        }
#endif
        for (; column < columns.getEnd(); ++column)
            one (column);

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
