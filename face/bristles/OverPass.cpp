#include "OverPass.h"

#include "BristleColours.h"
#include "BristleMath.h"
#include "BristleSampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using namespace bristleMath;

// The strip that can be painted: this many s beyond the stem's edges, and from `fringe` below the
// reference point up to this many s above it.
constexpr float stripMargin = 1.0f;
constexpr float stripTop = 12.0f;

// The contact shadow: it reaches this many s beyond the stem's edge, softened over this width; it
// starts this many s below the reference point and fades out over this height; at most this dark.
constexpr float contactBeyondEdge = 0.1f;
constexpr float contactSoftness = 0.5f;
constexpr float contactBelow = 0.6f;
constexpr float contactHeight = 3.0f;
constexpr float contactStrength = 0.85f;

// Bristles over the stem's edge: from this many s inside the edge to this many s outside it, copied
// from this many s further out, shaded to this share of their colour, at most this opaque; dark
// bristles lie over it less, down to this share.
constexpr float edgeInside = 1.2f;
constexpr float edgeOutside = 0.5f;
constexpr float edgeSource = 1.8f;
constexpr float edgeShade = 0.9f;
constexpr float edgeStrength = 0.9f;
constexpr float edgeDarkShare = 0.15f;
constexpr float edgeLightShare = 0.85f; // 1 - edgeDarkShare

// They rise in over this many s above the reference point, and only bristles freer than this lie
// over the edge at all, fully the freest.
constexpr float edgeRise = 1.0f;
constexpr float edgeLooseFrom = 0.5f;

// Bristle tips in front of the stem: this many s beyond its edges, up to this many s above the
// reference point. Their colour blends the bristles at the fringe with their neighbours this many s
// to either side. A tip of lightness β reaches (tipReachLight·β + tipReachBase)·tipReachUnit s
// above the reference point and fades out over the last tipFade s; across, it fades over
// tipAcrossFade s; it is at most tipStrength opaque, dark tips down to tipDarkShare of that.
constexpr float tipBeyondEdge = 0.5f;
constexpr float tipTop = 3.9f;
constexpr float tipNeighbour = 0.2f;
constexpr float tipCentreWeight = 0.5f;
constexpr float tipSideWeight = 0.25f;
constexpr float tipReachLight = 0.9f;
constexpr float tipReachBase = 0.3f;
constexpr float tipReachUnit = 2.5f;
constexpr float tipFade = 0.9f;
constexpr float tipAcrossFade = 0.8f;
constexpr float tipStrength = 0.95f;
constexpr float tipDarkShare = 0.35f;
constexpr float tipLightShare = 0.65f; // 1 - tipDarkShare

// How light a bristle looks: its luma, with 40 counting as black and 130 as fully light.
constexpr float lumaBlack = 40.0f;
constexpr float lumaRange = 90.0f;

float lightness (const BristleSample& c) noexcept
{
    return (0.299f * c.red + 0.587f * c.green + 0.114f * c.blue - lumaBlack) / lumaRange;
}
} // namespace

FaceRect OverPass::reach (const BrushGeometry& geometry, float targetAngle)
{
    const auto s = geometry.size;
    const auto t = BrushGeometry::across (targetAngle);
    const auto n = BrushGeometry::along (targetAngle);
    const auto pointT = geometry.onStem (targetAngle, geometry.tipDepth);
    const auto halfSpan = geometry.stalkHalfWidth + stripMargin * s;
    const auto bottom = -geometry.fringe * s;
    const auto top = stripTop * s;
    const FacePoint corners[]{ pointT - t * halfSpan + n * bottom, pointT + t * halfSpan + n * bottom,
                               pointT - t * halfSpan + n * top, pointT + t * halfSpan + n * top };
    return FaceRect::around (corners, 4).expanded (1.0f);
}

void OverPass::render (const BristlesAtRest& rest, const FacePixels& under, const FacePixels& maskPixels,
                       const BrushGeometry& geometry, float targetAngle, const FacePixels& over)
{
    using namespace bristleColours;

    const auto s = geometry.size;
    const auto hw = geometry.stalkHalfWidth;
    const auto t = BrushGeometry::across (targetAngle);
    const auto n = BrushGeometry::along (targetAngle);
    const auto pointT = geometry.onStem (targetAngle, geometry.tipDepth);

    const auto width = over.width;
    const auto height = over.height;

    for (int i = 0; i < height; ++i)
        std::memset (over.line (i), 0, (size_t) width * sizeof (std::uint32_t));

    // Only the strip along the stem can be painted.
    const auto halfSpan = hw + stripMargin * s;
    const auto bottom = -geometry.fringe * s;
    const auto top = stripTop * s;
    const auto box = reach (geometry, targetAngle);

    const auto columns = rest.columnsWithin (box.getX(), box.getRight());
    const auto rows = rest.rowsWithin (box.getY(), box.getBottom());

    if (columns.isEmpty() || rows.isEmpty())
        return;

    const BristleSampler underAt (under, geometry.area);
    const BristleSampler maskAt (maskPixels, geometry.area);

    for (int i = rows.getStart(); i < rows.getEnd(); ++i)
    {
        auto* out = over.line (i);

        for (int j = columns.getStart(); j < columns.getEnd(); ++j)
        {
            const FacePoint q0{ rest.columnX[(size_t) j], rest.rowY[(size_t) i] };
            const auto d = q0 - pointT;
            const auto l = dot (d, t);
            const auto h = dot (d, n);
            const auto m = std::abs (l);

            if (m > halfSpan || h < bottom || h > top)
                continue;

            float red = 0.0f, green = 0.0f, blue = 0.0f, opacity = 0.0f;

            const auto blend = [&] (float w, float termRed, float termGreen, float termBlue)
            {
                red = (1.0f - w) * red + w * termRed;
                green = (1.0f - w) * green + w * termGreen;
                blue = (1.0f - w) * blue + w * termBlue;
                opacity = (1.0f - w) * opacity + w;
            };

            // The stem's shadow where it enters the bristles.
            if (m < hw + contactBeyondEdge * s && h >= -contactBelow * s && h < contactHeight * s)
            {
                const auto fade = 1.0f - std::max (h, 0.0f) / (contactHeight * s);
                const auto w = smoothStep ((hw + contactBeyondEdge * s - m) / (contactSoftness * s)) *
                               contactStrength * fade * fade *
                               smoothStep ((h + contactBelow * s) / (contactBelow * s));
                blend (w, contactRed, contactGreen, contactBlue);
            }

            const auto a = rest.maskAlpha[(size_t) (i * rest.width + j)] / 255.0f;

            if (a > 0.0f)
            {
                // Bristles from just outside the stem laid over its edge.
                const auto e = m - hw;

                if (e > -edgeInside * s && e < edgeOutside * s && h >= 0.0f)
                {
                    const auto side = l < 0.0f ? -1.0f : 1.0f;
                    const auto q1 = q0 + t * (side * edgeSource * s);
                    const auto beside = underAt.at (q1);
                    const auto maskThere = maskAt.at (q1);
                    const auto light = edgeDarkShare + edgeLightShare * smoothStep (lightness (beside));
                    const auto looseness =
                        maskThere.alpha > 0.0f
                            ? smoothStep ((maskThere.red / maskThere.alpha - edgeLooseFrom) /
                                          (1.0f - edgeLooseFrom))
                            : 0.0f;
                    const auto w = smoothStep ((e + edgeInside * s) / (edgeInside * s)) *
                                   smoothStep ((edgeOutside * s - e) / (edgeOutside * s)) *
                                   smoothStep (h / (edgeRise * s)) * edgeStrength * a * light * looseness;
                    blend (w, edgeShade * beside.red, edgeShade * beside.green, edgeShade * beside.blue);
                }

                // Bristle tips standing in front of the stem; brighter ones reach higher.
                if (m < hw + tipBeyondEdge * s && h > bottom && h < tipTop * s)
                {
                    const auto q2 = q0 - n * (h - bottom);
                    const auto middle = underAt.at (q2);
                    const auto left = underAt.at (q2 - t * (tipNeighbour * s));
                    const auto right = underAt.at (q2 + t * (tipNeighbour * s));
                    const auto beta =
                        tipCentreWeight * smoothStep (lightness (middle)) +
                        tipSideWeight * (smoothStep (lightness (left)) + smoothStep (lightness (right)));
                    const auto w =
                        smoothStep (((tipReachLight * beta + tipReachBase) * tipReachUnit * s - h) /
                                    (tipFade * s)) *
                        smoothStep ((h - bottom) / (-bottom)) *
                        smoothStep ((hw + tipBeyondEdge * s - m) / (tipAcrossFade * s)) * tipStrength * a *
                        (tipDarkShare + tipLightShare * beta);
                    blend (w, tipCentreWeight * middle.red + tipSideWeight * (left.red + right.red),
                           tipCentreWeight * middle.green + tipSideWeight * (left.green + right.green),
                           tipCentreWeight * middle.blue + tipSideWeight * (left.blue + right.blue));
                }
            }

            out[j] =
                pixel (toChannel (255.0f * opacity), toChannel (red), toChannel (green), toChannel (blue));
        }
    }
}
