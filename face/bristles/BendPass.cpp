#include "BendPass.h"

#include "BristleColours.h"
#include "BristleMath.h"
#include "BristleSampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Where a program can pick among builds of a function as it loads (ELF's ifunc), the row loops
// come built twice, the second for AVX2's wider vectors, taken on CPUs that have them. Both do the
// same arithmetic in the same order (no fused operations), so their pixels are the same.
// (Not under ThreadSanitizer, whose instrumented code cannot run while the loader picks a build.)
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BUILT_FOR_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define BUILT_FOR_THREAD_SANITIZER 1
#endif

#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) &&                  \
    ! defined(BUILT_FOR_THREAD_SANITIZER)
#define ROW_BUILDS __attribute__ ((target_clones ("avx2", "default")))
#else
#define ROW_BUILDS
#endif

namespace
{
using namespace bristleMath;

// Distances along the lever count this much more than across it, so the parting is an ellipse
// that is narrower up and down the stem.
constexpr float alongStretch = 1.35f;

// The bristles drag along at most this far behind the stem, in s.
constexpr float longestDrag = 4.5f;

// The trailing parting grows with the lag until the lag reaches this many s; at full strength it is
// this share of the stem's own parting.
constexpr float trailingFullLag = 3.0f;
constexpr float trailingShare = 0.7f;

// Near the stem the bristles darken down to this share of their colour, over this width in s.
constexpr float darkestShare = 0.55f;
constexpr float darkeningDepth = 0.45f; // 1 - darkestShare
constexpr float darkeningWidth = 2.5f;

// The gap opens where the parted distance falls below this many s, over this width in s.
constexpr float openingStart = 0.3f;
constexpr float openingWidth = 0.6f;

// A point nearer than this to a parting's centre is taken to be at it.
constexpr float atCentre = 1.0e-4f;

// Where the stem was, nothing stands to hold the bristles apart: the wake opens no gap, and it draws
// each bristle in to no less than this share of its distance from the wake's centre, so that they
// never gather to one point (which shows as a flat, dark spot beside the moving stem).
constexpr float wakeNarrowest = 0.7f;

// Below this displacement (in design pixels) a bristle counts as not moved: it changes a sample
// by far less than a unit of colour, so such pixels are copied from the rest layer.
constexpr float negligibleShift = 1.0e-4f;

// Computed pixels reach this many s beyond the farthest any influence can carry.
constexpr float reachMargin = 1.0f;

// The under layer's geometry for one render, in plain scalars.
struct BendGeometry
{
    float tx, ty, nx, ny; // across and along the lever
    float ax, ay, cx, cy; // where the stem parts the bristles, and the trailing centre
    float lagX, lagY;     // the drag
    float push, trail;    // parting strengths
    float inverseSigmaSquared, darkening, openingOffset, opening;
};

// One row of pixels in: their centres and the mask there. Out: where each reads the bristles, and
// how much of the bristle colour, the gap colour and alpha it gets. Plain arithmetic on arrays
// that do not overlap, with the trailing parting decided outside the loop, so that the compiler
// runs several pixels at a time. Always inlined, so that each build of the row loops below has its
// own.
template <bool trailing>
[[gnu::always_inline]] inline void
bendRow (const BendGeometry geometry, const float* __restrict xs, const float y,
         const float* __restrict alphas, const float* __restrict freedoms, float* __restrict readX,
         float* __restrict readY, float* __restrict lit, float* __restrict gap, float* __restrict alpha,
         const size_t count) noexcept
{
    using namespace bristleColours;
    const auto& g = geometry;

    for (size_t j = 0; j < count; ++j)
    {
        const auto x = xs[j];
        float qx, qy, brightness, cover;

        // The stem pushes the bristles out along rays from A.
        {
            const auto dx = x - g.ax, dy = y - g.ay;
            const auto acrossPart = dx * g.tx + dy * g.ty;
            const auto alongPart = alongStretch * (dx * g.nx + dy * g.ny);
            const auto rSquared = acrossPart * acrossPart + alongPart * alongPart;
            const auto r = std::sqrt (rSquared);
            const auto shrunk = r - g.push * expOfNegative (-rSquared * g.inverseSigmaSquared);
            brightness = std::min (1.0f, darkestShare + darkeningDepth * clamp01 (shrunk * g.darkening));
            const auto ratio = (shrunk > 0.0f && r >= atCentre) ? shrunk / r : 0.0f;
            qx = g.ax + dx * ratio;
            qy = g.ay + dy * ratio;
            cover = clamp01 ((shrunk + g.openingOffset) * g.opening);
        }

        // While the lever moves, a weaker parting trails where the bristles last saw the stem: its
        // wake, which darkens and spreads the bristles but opens nothing.
        if (trailing)
        {
            const auto dx = qx - g.cx, dy = qy - g.cy;
            const auto acrossPart = dx * g.tx + dy * g.ty;
            const auto alongPart = alongStretch * (dx * g.nx + dy * g.ny);
            const auto rSquared = acrossPart * acrossPart + alongPart * alongPart;
            const auto r = std::sqrt (rSquared);
            const auto shrunk = r - g.trail * expOfNegative (-rSquared * g.inverseSigmaSquared);
            brightness =
                std::min (brightness, darkestShare + darkeningDepth * clamp01 (shrunk * g.darkening));
            const auto ratio = r >= atCentre ? std::max (shrunk / r, wakeNarrowest) : wakeNarrowest;
            qx = g.cx + dx * ratio;
            qy = g.cy + dy * ratio;
        }

        // The bristles near the stem are dragged along from where it was.
        {
            const auto dx = qx - g.ax, dy = qy - g.ay;
            const auto pull = expOfNegative (-(dx * dx + dy * dy) * g.inverseSigmaSquared);
            qx -= g.lagX * pull;
            qy -= g.lagY * pull;
        }

        // The mask's red says how free each bristle is to move, darken and open.
        const auto f = freedoms[j];
        readX[j] = x + (qx - x) * f;
        readY[j] = y + (qy - y) * f;
        brightness = 1.0f - (1.0f - brightness) * f;
        cover = 1.0f - (1.0f - cover) * f;

        const auto a = alphas[j] * (1.0f / 255.0f);
        lit[j] = a * cover * brightness;
        gap[j] = a * (1.0f - cover) * gapAlpha;
        alpha[j] = 255.0f * a * (cover + (1.0f - cover) * gapAlpha);
    }
}
ROW_BUILDS void bendRowWithWake (const BendGeometry geometry, const float* __restrict xs, const float y,
                                 const float* __restrict alphas, const float* __restrict freedoms,
                                 float* __restrict readX, float* __restrict readY, float* __restrict lit,
                                 float* __restrict gap, float* __restrict alpha, const size_t count) noexcept
{
    bendRow<true> (geometry, xs, y, alphas, freedoms, readX, readY, lit, gap, alpha, count);
}

ROW_BUILDS void bendRowWithoutWake (const BendGeometry geometry, const float* __restrict xs, const float y,
                                    const float* __restrict alphas, const float* __restrict freedoms,
                                    float* __restrict readX, float* __restrict readY, float* __restrict lit,
                                    float* __restrict gap, float* __restrict alpha,
                                    const size_t count) noexcept
{
    bendRow<false> (geometry, xs, y, alphas, freedoms, readX, readY, lit, gap, alpha, count);
}

// The smooth part of the bend at points of a row, as for a fully free bristle: how far the two
// partings carry the point, and its parted distance from the stem and from the wake. Both distances are left
// unclamped, so that interpolating between points of this field and clamping afterwards keeps the
// gap's and the darkening's edges as sharp as computing them at every pixel does.
struct FieldRow
{
    float *shiftX, *shiftY, *stemDistance, *wakeDistance;
};

template <bool trailing>
[[gnu::always_inline]] inline void fieldRow (const BendGeometry geometry, const float* __restrict xs,
                                             const float y, float* __restrict shiftX,
                                             float* __restrict shiftY, float* __restrict stemDistance,
                                             float* __restrict wakeDistance, const size_t count) noexcept
{
    const auto& g = geometry;

    for (size_t j = 0; j < count; ++j)
    {
        const auto x = xs[j];
        float qx, qy, shrunkAtStem, shrunkAtWake = 0.0f;
        {
            const auto dx = x - g.ax, dy = y - g.ay;
            const auto acrossPart = dx * g.tx + dy * g.ty;
            const auto alongPart = alongStretch * (dx * g.nx + dy * g.ny);
            const auto rSquared = acrossPart * acrossPart + alongPart * alongPart;
            const auto r = std::sqrt (rSquared);
            shrunkAtStem = r - g.push * expOfNegative (-rSquared * g.inverseSigmaSquared);
            const auto ratio = (shrunkAtStem > 0.0f && r >= atCentre) ? shrunkAtStem / r : 0.0f;
            qx = g.ax + dx * ratio;
            qy = g.ay + dy * ratio;
        }
        if (trailing)
        {
            const auto dx = qx - g.cx, dy = qy - g.cy;
            const auto acrossPart = dx * g.tx + dy * g.ty;
            const auto alongPart = alongStretch * (dx * g.nx + dy * g.ny);
            const auto rSquared = acrossPart * acrossPart + alongPart * alongPart;
            const auto r = std::sqrt (rSquared);
            shrunkAtWake = r - g.trail * expOfNegative (-rSquared * g.inverseSigmaSquared);
            const auto ratio = r >= atCentre ? std::max (shrunkAtWake / r, wakeNarrowest) : wakeNarrowest;
            qx = g.cx + dx * ratio;
            qy = g.cy + dy * ratio;
        }
        shiftX[j] = qx - x;
        shiftY[j] = qy - y;
        stemDistance[j] = shrunkAtStem;
        wakeDistance[j] = shrunkAtWake;
    }
}

ROW_BUILDS void fieldRowWithWake (const BendGeometry geometry, const float* __restrict xs, const float y,
                                  FieldRow out, const size_t count) noexcept
{
    fieldRow<true> (geometry, xs, y, out.shiftX, out.shiftY, out.stemDistance, out.wakeDistance, count);
}

ROW_BUILDS void fieldRowWithoutWake (const BendGeometry geometry, const float* __restrict xs, const float y,
                                     FieldRow out, const size_t count) noexcept
{
    fieldRow<false> (geometry, xs, y, out.shiftX, out.shiftY, out.stemDistance, out.wakeDistance, count);
}

// One row of pixels from the field interpolated down between two rows of it: the same finishing
// steps as bendRow's.
template <bool trailing>
[[gnu::always_inline]] inline void
finishRow (const BendGeometry geometry, const float* __restrict xs, const float y,
           const float* __restrict alphas, const float* __restrict freedoms, const FieldRow upper,
           const FieldRow lower, const float down, float* __restrict readX, float* __restrict readY,
           float* __restrict lit, float* __restrict gap, float* __restrict alpha, const size_t count) noexcept
{
    using namespace bristleColours;
    const auto& g = geometry;
    const float* __restrict upperShiftX = upper.shiftX;
    const float* __restrict upperShiftY = upper.shiftY;
    const float* __restrict upperStem = upper.stemDistance;
    const float* __restrict upperWake = upper.wakeDistance;
    const float* __restrict lowerShiftX = lower.shiftX;
    const float* __restrict lowerShiftY = lower.shiftY;
    const float* __restrict lowerStem = lower.stemDistance;
    const float* __restrict lowerWake = lower.wakeDistance;

    for (size_t j = 0; j < count; ++j)
    {
        const auto shiftX = upperShiftX[j] + (lowerShiftX[j] - upperShiftX[j]) * down;
        const auto shiftY = upperShiftY[j] + (lowerShiftY[j] - upperShiftY[j]) * down;
        const auto stemDistance = upperStem[j] + (lowerStem[j] - upperStem[j]) * down;
        auto brightness =
            std::min (1.0f, darkestShare + darkeningDepth * clamp01 (stemDistance * g.darkening));
        if (trailing)
        {
            const auto wakeDistance = upperWake[j] + (lowerWake[j] - upperWake[j]) * down;
            brightness =
                std::min (brightness, darkestShare + darkeningDepth * clamp01 (wakeDistance * g.darkening));
        }
        auto cover = clamp01 ((stemDistance + g.openingOffset) * g.opening);

        // The drag carries a point farthest, so it is computed at every pixel from the point the
        // partings carried it to.
        auto qx = xs[j] + shiftX, qy = y + shiftY;
        {
            const auto dx = qx - g.ax, dy = qy - g.ay;
            const auto pull = expOfNegative (-(dx * dx + dy * dy) * g.inverseSigmaSquared);
            qx -= g.lagX * pull;
            qy -= g.lagY * pull;
        }

        const auto f = freedoms[j];
        readX[j] = xs[j] + (qx - xs[j]) * f;
        readY[j] = y + (qy - y) * f;
        brightness = 1.0f - (1.0f - brightness) * f;
        cover = 1.0f - (1.0f - cover) * f;

        const auto a = alphas[j] * (1.0f / 255.0f);
        lit[j] = a * cover * brightness;
        gap[j] = a * (1.0f - cover) * gapAlpha;
        alpha[j] = 255.0f * a * (cover + (1.0f - cover) * gapAlpha);
    }
}

ROW_BUILDS void finishRowWithWake (const BendGeometry geometry, const float* __restrict xs, const float y,
                                   const float* __restrict alphas, const float* __restrict freedoms,
                                   const FieldRow upper, const FieldRow lower, const float down,
                                   float* __restrict readX, float* __restrict readY, float* __restrict lit,
                                   float* __restrict gap, float* __restrict alpha,
                                   const size_t count) noexcept
{
    finishRow<true> (geometry, xs, y, alphas, freedoms, upper, lower, down, readX, readY, lit, gap, alpha,
                     count);
}

ROW_BUILDS void finishRowWithoutWake (const BendGeometry geometry, const float* __restrict xs, const float y,
                                      const float* __restrict alphas, const float* __restrict freedoms,
                                      const FieldRow upper, const FieldRow lower, const float down,
                                      float* __restrict readX, float* __restrict readY, float* __restrict lit,
                                      float* __restrict gap, float* __restrict alpha,
                                      const size_t count) noexcept
{
    finishRow<false> (geometry, xs, y, alphas, freedoms, upper, lower, down, readX, readY, lit, gap, alpha,
                      count);
}
} // namespace

namespace
{
// A row of the field at the grid's columns interpolated across to every column, the grid's columns
// `pitch` apart; a pitch known when compiled, so that the steps between two columns unroll.
template <int pitch>
void acrossBetweenNodes (const float* atNodes, float* out, size_t count) noexcept
{
    const auto whole = count / (size_t) pitch;
    for (size_t k = 0; k < whole; ++k)
    {
        const auto low = atNodes[k], rise = atNodes[k + 1] - atNodes[k];
        for (int step = 0; step < pitch; ++step)
            out[k * (size_t) pitch + (size_t) step] = low + rise * ((float) step / (float) pitch);
    }
    for (size_t j = whole * (size_t) pitch; j < count; ++j)
        out[j] = atNodes[whole] + (atNodes[whole + 1] - atNodes[whole]) *
                                      ((float) (j - whole * (size_t) pitch) / (float) pitch);
}
} // namespace

namespace
{
// Where the stem parts the bristles, where it last did, and how strongly each parting and the
// drag act, for one pair of angles.
struct Parting
{
    FacePoint a, c, lag;
    float push, trail, sigma, lagLength, reach;
};

Parting partingFor (const BrushGeometry& geometry, float targetAngle, float shownAngle) noexcept
{
    const auto s = geometry.size;
    const auto pointA = geometry.onStem (targetAngle, geometry.pushDepth);
    const auto pointB = geometry.onStem (shownAngle, geometry.pushDepth);

    auto lag = pointA - pointB;
    const auto distance = lag.length();
    const auto maxLag = longestDrag * s;

    if (distance > maxLag)
        lag *= maxLag / distance;

    Parting p;
    p.a = pointA;
    p.c = pointA - lag;
    p.lag = lag;
    p.push = geometry.pushShare * geometry.stalkHalfWidth;
    p.trail = std::min (distance / (trailingFullLag * s), 1.0f) * trailingShare * p.push;
    p.sigma = geometry.spread * s;
    p.lagLength = lag.length();

    // How far from A anything moves, darkens or opens: beyond the reach of the strongest fall-off
    // (down to a negligible shift) and of the darkening, widened by how far the parting and the
    // trailing centre can carry a point.
    const auto strongest = std::max ({ p.push, p.trail, p.lagLength });
    const auto gaussReach =
        strongest > negligibleShift ? p.sigma * std::sqrt (std::log (strongest / negligibleShift)) : 0.0f;
    p.reach = std::max (gaussReach, darkeningWidth * s + std::max (p.push, p.trail)) + p.push + p.lagLength +
              reachMargin * s;
    return p;
}
} // namespace

FaceRect BendPass::reach (const BrushGeometry& geometry, float targetAngle, float shownAngle)
{
    const auto p = partingFor (geometry, targetAngle, shownAngle);
    return { p.a.x - p.reach, p.a.y - p.reach, 2.0f * p.reach, 2.0f * p.reach };
}

void BendPass::render (const BristlesAtRest& rest, const FacePixels& brushPixels,
                       const BrushGeometry& geometry, float targetAngle, float shownAngle,
                       const FacePixels& under)
{
    using namespace bristleColours;

    const auto s = geometry.size;
    const auto t = BrushGeometry::across (targetAngle);
    const auto n = BrushGeometry::along (targetAngle);
    const auto parting = partingFor (geometry, targetAngle, shownAngle);
    const auto pointA = parting.a;
    const auto reach = parting.reach;

    const auto width = under.width;
    const auto height = under.height;

    const auto restData = rest.layer.pixels();
    const BristleSampler brushAt (brushPixels, geometry.area);

    for (int i = 0; i < height; ++i)
        std::memcpy (under.line (i), restData.line (i), (size_t) width * sizeof (std::uint32_t));

    const auto columns = rest.columnsWithin (pointA.x - reach, pointA.x + reach);
    const auto rows = rest.rowsWithin (pointA.y - reach, pointA.y + reach);
    const auto count = (size_t) columns.getLength();

    if (count == 0)
        return;

    row.x.resize (count);
    row.y.resize (count);
    row.lit.resize (count);
    row.gap.resize (count);
    row.alpha.resize (count);

    BendGeometry g;
    g.tx = t.x;
    g.ty = t.y;
    g.nx = n.x;
    g.ny = n.y;
    g.ax = pointA.x;
    g.ay = pointA.y;
    g.cx = parting.c.x;
    g.cy = parting.c.y;
    g.lagX = parting.lag.x;
    g.lagY = parting.lag.y;
    g.push = parting.push;
    g.trail = parting.trail;
    g.inverseSigmaSquared = 1.0f / (parting.sigma * parting.sigma);
    g.darkening = 1.0f / (darkeningWidth * s);
    g.openingOffset = openingStart * s;
    g.opening = 1.0f / (openingWidth * s);

    // While the bristles move, the smooth field is computed only at every pitch-th pixel across and
    // down (about one point per design pixel) and interpolated between; at rest, and where there is
    // not yet a second pixel per design pixel, it is computed at every pixel.
    const auto moving = parting.trail > 0.0f || parting.lagLength > 0.0f;
    const auto density = (float) width / geometry.area.getWidth();
    const auto pitch =
        (moving && fieldOnGrid) ? std::max (1, std::min ((int) (density + 0.01f), maxPitch)) : 1;
    const auto trailing = parting.trail > 0.0f;

    // The grid's points: columns.getStart() + k * pitch across, k = 0 .. nodes - 1, reaching at least
    // the last column; the same down from rows.getStart().
    const auto nodes = (count - 1) / (size_t) pitch + 2;
    const auto areaX = geometry.area.getX(), areaY = geometry.area.getY();

    if (pitch > 1)
    {
        grid.x.resize (nodes);
        for (size_t k = 0; k < nodes; ++k)
            grid.x[k] = areaX + ((float) (columns.getStart() + (int) k * pitch) + 0.5f) *
                                    geometry.area.getWidth() / (float) width;
        grid.atNodes.resize (4 * nodes);
        for (auto& fields : grid.rows)
            fields.resize (4 * count);
    }

    const auto fieldOf = [] (std::vector<float>& fields, size_t length)
    {
        return FieldRow{ fields.data(), fields.data() + length, fields.data() + 2 * length,
                         fields.data() + 3 * length };
    };

    // One grid row, computed at the grid's columns and interpolated across to every column.
    const auto computeGridRow = [&] (int m, std::vector<float>& fields)
    {
        const auto y = areaY + ((float) (rows.getStart() + m * pitch) + 0.5f) * geometry.area.getHeight() /
                                   (float) under.height;
        if (trailing)
            fieldRowWithWake (g, grid.x.data(), y, fieldOf (grid.atNodes, nodes), nodes);
        else
            fieldRowWithoutWake (g, grid.x.data(), y, fieldOf (grid.atNodes, nodes), nodes);

        for (size_t f = 0; f < 4; ++f)
        {
            const auto* atNodes = grid.atNodes.data() + f * nodes;
            auto* out = fields.data() + f * count;
            switch (pitch)
            {
                case 2:
                    acrossBetweenNodes<2> (atNodes, out, count);
                    break;
                case 3:
                    acrossBetweenNodes<3> (atNodes, out, count);
                    break;
                default:
                    acrossBetweenNodes<maxPitch> (atNodes, out, count);
                    break;
            }
        }
    };
    int upperRow = -1; // which grid row grid.rows[0] holds; grid.rows[1] holds the next

    for (int i = rows.getStart(); i < rows.getEnd(); ++i)
    {
        const auto first = (size_t) (i * width + columns.getStart());
        const auto* alphas = rest.maskAlpha.data() + first;
        const auto* xs = rest.columnX.data() + columns.getStart();
        const auto y = rest.rowY[(size_t) i];

        if (pitch > 1)
        {
            const auto m = (i - rows.getStart()) / pitch;
            if (m != upperRow)
            {
                if (m == upperRow + 1 && upperRow >= 0)
                    std::swap (grid.rows[0], grid.rows[1]);
                else
                    computeGridRow (m, grid.rows[0]);
                computeGridRow (m + 1, grid.rows[1]);
                upperRow = m;
            }

            // The rows between two grid rows take the field interpolated down between them.
            const auto down = (float) ((i - rows.getStart()) % pitch) / (float) pitch;
            const auto upper = fieldOf (grid.rows[0], count), lower = fieldOf (grid.rows[1], count);
            if (trailing)
                finishRowWithWake (g, xs, y, alphas, rest.freedom.data() + first, upper, lower, down,
                                   row.x.data(), row.y.data(), row.lit.data(), row.gap.data(),
                                   row.alpha.data(), count);
            else
                finishRowWithoutWake (g, xs, y, alphas, rest.freedom.data() + first, upper, lower, down,
                                      row.x.data(), row.y.data(), row.lit.data(), row.gap.data(),
                                      row.alpha.data(), count);
        }
        else if (trailing)
            bendRowWithWake (g, xs, y, alphas, rest.freedom.data() + first, row.x.data(), row.y.data(),
                             row.lit.data(), row.gap.data(), row.alpha.data(), count);
        else
            bendRowWithoutWake (g, xs, y, alphas, rest.freedom.data() + first, row.x.data(), row.y.data(),
                                row.lit.data(), row.gap.data(), row.alpha.data(), count);

        auto* out = under.line (i) + columns.getStart();

        for (size_t j = 0; j < count; ++j)
        {
            if (alphas[j] <= 0.0f)
                continue; // outside the slot: transparent in the rest layer already

            const auto lit = row.lit[j], gap = row.gap[j];

            if (gap <= 0.0f && lit == alphas[j] * (1.0f / 255.0f) &&
                std::abs (row.x[j] - xs[j]) < negligibleShift && std::abs (row.y[j] - y) < negligibleShift)
                continue; // neither moved, darkened nor opened: as in the rest layer

            const auto b = brushAt.at (row.x[j], row.y[j]);
            out[j] =
                pixel (toChannel (row.alpha[j]), toChannel (b.red * lit + gapRed * gap),
                       toChannel (b.green * lit + gapGreen * gap), toChannel (b.blue * lit + gapBlue * gap));
        }
    }
}
