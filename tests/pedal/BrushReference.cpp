/*
 * Paints bristles around a tilted lever as two images, evaluating plain formulas at the middle of
 * each pixel. underLayer works backwards: for a pixel it finds the place in the resting picture
 * whose bristle now stands there, and reads the brush bitmap at that place. overLayer takes its
 * bristle colours from the finished under image, so underLayer has to run first, with the same
 * target angle. Positions are in design units, tied to bitmap pixels by centre and sample, and
 * colours stay premultiplied on a 0 to 255 scale.
 */
#include "BrushReference.h"

#include <algorithm>
#include <cmath>

namespace brushReference
{
namespace
{
double clamp01 (double x)
{
    return std::min (1.0, std::max (0.0, x));
}

// Smoothstep, flat at both ends, so weights built from it start and stop without a visible edge.
// Input is clamped first; 0.25 gives 0.0625 * 2.5 = 0.156.
double ss (double x)
{
    const auto y = clamp01 (x);
    return y * y * (3.0 - 2.0 * y);
}

// Shifts brightness so that 40 becomes 0 and 130 becomes 1. The result can leave that range;
// callers pass it through ss, which clamps it.
double lum (const Rgba& c)
{
    return (0.299 * c.red + 0.587 * c.green + 0.114 * c.blue - 40.0) / 90.0;
}

struct Vec
{
    double x = 0, y = 0;
    Vec operator+ (Vec o) const { return { x + o.x, y + o.y }; }
    Vec operator- (Vec o) const { return { x - o.x, y - o.y }; }
    Vec operator* (double k) const { return { x * k, y * k }; }
    double dot (Vec o) const { return x * o.x + y * o.y; }
    double length() const { return std::sqrt (x * x + y * y); }
};

// Image y grows downwards, so the minus sign makes angle 0 point up the screen and a positive
// angle lean to the right.
Vec up (double angle)
{
    return { std::sin (angle), -std::cos (angle) };
}

Vec right (double angle)
{
    return { std::cos (angle), std::sin (angle) };
}

// Adding 0.5 makes the truncating cast round to nearest: 7.6 becomes 8.1 and is stored as 8.
// Clamping comes before the cast, since converting an out-of-range double is undefined.
juce::uint8 channel (double v)
{
    return (juce::uint8) std::min (255.0, std::max (0.0, v + 0.5));
}

// setARGB stores the values as given, so callers must pass colours already multiplied by alpha.
void put (juce::Image& image, int x, int y, double a, double r, double g, double b)
{
    juce::Image::BitmapData data (image, x, y, 1, 1, juce::Image::BitmapData::writeOnly);
    reinterpret_cast<juce::PixelARGB*> (data.data)->setARGB (channel (a), channel (r), channel (g),
                                                             channel (b));
}

Vec centre (const BrushBend& brush, int j, int i, int width, int height)
{
    const auto& area = brush.geometry.area;
    return { area.getX() + (j + 0.5) * area.getWidth() / width,
             area.getY() + (i + 0.5) * area.getHeight() / height };
}

juce::Image blank (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}
} // namespace

Rgba sample (const juce::Image& bitmap, FaceRect area, double x, double y)
{
    const auto bw = bitmap.getWidth();
    const auto bh = bitmap.getHeight();
    auto fx = bw * (x - area.getX()) / area.getWidth() - 0.5;
    auto fy = bh * (y - area.getY()) / area.getHeight() - 0.5;
    // The limit keeps the next pixel inside the bitmap: a width of 10 allows at most 8.999, so x0
    // is 8 and x1 is 9. Points outside the area read its border pixels.
    fx = std::max (0.0, std::min (fx, bw - 1.001));
    fy = std::max (0.0, std::min (fy, bh - 1.001));
    const auto x0 = (int) fx;
    const auto y0 = (int) fy;
    const auto x1 = std::min (x0 + 1, bw - 1);
    const auto y1 = std::min (y0 + 1, bh - 1);
    const auto tx = fx - x0;
    const auto ty = fy - y0;

    const juce::Image::BitmapData data (bitmap, juce::Image::BitmapData::readOnly);
    const auto p = [&] (int px, int py)
    { return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (px, py)); };
    const auto a = p (x0, y0), b = p (x1, y0), c = p (x0, y1), d = p (x1, y1);
    const auto mix = [&] (double va, double vb, double vc, double vd)
    { return (1 - tx) * (1 - ty) * va + tx * (1 - ty) * vb + (1 - tx) * ty * vc + tx * ty * vd; };

    return { mix (a.getRed(), b.getRed(), c.getRed(), d.getRed()),
             mix (a.getGreen(), b.getGreen(), c.getGreen(), d.getGreen()),
             mix (a.getBlue(), b.getBlue(), c.getBlue(), d.getBlue()),
             mix (a.getAlpha(), b.getAlpha(), c.getAlpha(), d.getAlpha()) };
}

juce::Image underLayer (const BrushBend& brush, int width, int height, double targetAngle, double shownAngle)
{
    auto out = blank (width, height);
    const double s = brush.geometry.size;
    const double hw = brush.geometry.stalkHalfWidth;
    const Vec pivot{ brush.geometry.pivot.x, brush.geometry.pivot.y };
    const auto reach = brush.geometry.lipRadius + brush.geometry.pushDepth * s;
    const auto A = pivot + up (targetAngle) * reach;
    const auto B = pivot + up (shownAngle) * reach;
    auto lag = A - B;
    const auto D = lag.length();
    // Only lag is limited; D keeps its full length for trail below. With D at 9 s, lag is halved
    // to 4.5 s and C lies nearer to A than B does.
    if (D > 4.5 * s)
        lag = lag * (4.5 * s / D);
    const auto C = A - lag;
    const auto push = brush.geometry.pushShare * hw;
    // Zero when both angles agree, which switches the wake off, and at its full 0.7 of push once D
    // reaches 3 s.
    const auto trail = std::min (D / (3 * s), 1.0) * 0.7 * push;
    const auto sigma = brush.geometry.spread * s;
    const auto t = right (targetAngle);
    const auto n = up (targetAngle);
    const auto stretched = [&] (Vec d)
    { return std::sqrt (std::pow (d.dot (t), 2) + std::pow (1.35 * d.dot (n), 2)); };
    const auto alphaS = 191.0 / 255.0;

    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
        {
            const auto q0 = centre (brush, j, i, width, height);
            const auto m = sample (brush.maskPixels, brush.geometry.area, q0.x, q0.y);
            // Leaves the pixel transparent and keeps the later division by m.alpha away from zero.
            if (m.alpha <= 0)
                continue;

            auto q = q0;
            double k = 1, c = 1;

            {
                const auto d = q0 - A;
                const auto r = stretched (d);
                // A bristle seen at distance r rested at the smaller distance rp, so bristles
                // appear pushed outwards. Close to A rp turns negative and the reading point
                // simply stays at A.
                const auto rp = r - push * std::exp (-r * r / (sigma * sigma));
                k = std::min (1.0, 0.55 + 0.45 * clamp01 (rp / (2.5 * s)));
                q = (rp > 0 && r >= 0.0001) ? A + d * (rp / r) : A;
                // Bristle coverage: 0 up to rp = -0.3 s, a half at 0 and 1 from 0.3 s, which gives
                // the gap a soft rim.
                c = clamp01 ((rp + 0.3 * s) / (0.6 * s));
            }

            // The wake where the stem was: it darkens and spreads, but opens no gap and draws no
            // bristle in closer than 0.7 of its distance to C.
            if (trail > 0)
            {
                const auto d = q - C;
                const auto r = stretched (d);
                const auto rp = r - trail * std::exp (-r * r / (sigma * sigma));
                k = std::min (k, 0.55 + 0.45 * clamp01 (rp / (2.5 * s)));
                q = C + d * (r >= 0.0001 ? std::max (rp / r, 0.7) : 0.7);
            }

            const auto fromA = (q - A).length();
            q = q - lag * std::exp (-fromA * fromA / (sigma * sigma));

            // Dividing red by alpha undoes the premultiplication: 64 over 128 gives 0.5, so half
            // of each effect applies. At 0 the pixel keeps its resting bristle, unshaded and
            // without a gap.
            const auto f = clamp01 (m.red / m.alpha);
            q = q0 + (q - q0) * f;
            k = 1 - (1 - k) * f;
            c = 1 - (1 - c) * f;

            const auto b = sample (brush.brushPixels, brush.geometry.area, q.x, q.y);
            const auto a = m.alpha / 255;
            // Where bristles part, a dark tone of alpha 191 takes their place. With a = 1 and c =
            // 0, red is 11 * 191 / 255 = 8.2, stored as 8.
            put (out, j, i, 255 * a * (c + (1 - c) * alphaS), b.red * a * c * k + 11 * a * (1 - c) * alphaS,
                 b.green * a * c * k + 8 * a * (1 - c) * alphaS,
                 b.blue * a * c * k + 6 * a * (1 - c) * alphaS);
        }

    return out;
}

juce::Image overLayer (const BrushBend& brush, const juce::Image& under, double targetAngle)
{
    const auto width = under.getWidth();
    const auto height = under.getHeight();
    auto out = blank (width, height);
    const double s = brush.geometry.size;
    const double hw = brush.geometry.stalkHalfWidth;
    const double fringe = brush.geometry.fringe;
    const Vec pivot{ brush.geometry.pivot.x, brush.geometry.pivot.y };
    const auto t = right (targetAngle);
    const auto n = up (targetAngle);
    const auto T = pivot + n * (brush.geometry.lipRadius + brush.geometry.tipDepth * s);

    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
        {
            const auto q0 = centre (brush, j, i, width, height);
            const auto l = (q0 - T).dot (t);
            const auto h = (q0 - T).dot (n);
            const auto m = std::abs (l);

            // The limit of 12 s ends the side term below, which has no upper limit on h of its
            // own.
            if (m > hw + s || h < -fringe * s || h > 12 * s)
                continue;

            Rgba colour;
            double alpha = 0;
            // Lays a premultiplied colour over what is there: weight 0.5 over alpha 0.4 gives 0.7.
            // Later terms cover earlier ones, so the order of the calls matters.
            const auto term = [&] (double w, double r, double g, double b)
            {
                colour.red = (1 - w) * colour.red + w * r;
                colour.green = (1 - w) * colour.green + w * g;
                colour.blue = (1 - w) * colour.blue + w * b;
                alpha = (1 - w) * alpha + w;
            };

            if (m < hw + 0.1 * s && -0.6 * s <= h && h < 3 * s)
            {
                const auto w = ss ((hw + 0.1 * s - m) / (0.5 * s)) * 0.85 *
                               std::pow (1 - std::max (h, 0.0) / (3 * s), 2) * ss ((h + 0.6 * s) / (0.6 * s));
                term (w, 11, 8, 6);
            }

            const auto a = sample (brush.maskPixels, brush.geometry.area, q0.x, q0.y).alpha / 255;

            if (a > 0)
            {
                const auto e = m - hw;
                if (-1.2 * s < e && e < 0.5 * s && h >= 0)
                {
                    const auto sign = l < 0 ? -1.0 : 1.0;
                    const auto q1 = q0 + t * (sign * 1.8 * s);
                    const auto S = sample (under, brush.geometry.area, q1.x, q1.y);
                    const auto M = sample (brush.maskPixels, brush.geometry.area, q1.x, q1.y);
                    const auto Q = 0.15 + 0.85 * ss (lum (S));
                    // Bristles that are at most half free add nothing here; a freedom of 0.75
                    // gives 0.5.
                    const auto phi = M.alpha > 0 ? ss (2 * (M.red / M.alpha - 0.5)) : 0.0;
                    const auto w = ss ((e + 1.2 * s) / (1.2 * s)) * ss ((0.5 * s - e) / (0.5 * s)) *
                                   ss (h / s) * 0.9 * a * Q * phi;
                    term (w, 0.9 * S.red, 0.9 * S.green, 0.9 * S.blue);
                }

                if (m < hw + 0.5 * s && -fringe * s < h && h < 3.9 * s)
                {
                    // Whatever h is, q2 lands on the line h = -fringe * s, so pixels in line along
                    // the lever share one colour and form a strand.
                    const auto q2 = q0 - n * (h + fringe * s);
                    const auto s0 = sample (under, brush.geometry.area, q2.x, q2.y);
                    const auto qm = q2 - t * (0.2 * s);
                    const auto qp = q2 + t * (0.2 * s);
                    const auto sm = sample (under, brush.geometry.area, qm.x, qm.y);
                    const auto sp = sample (under, brush.geometry.area, qp.x, qp.y);
                    const auto beta = 0.5 * ss (lum (s0)) + 0.25 * (ss (lum (sm)) + ss (lum (sp)));
                    // Brighter strands reach higher: the weight ends at h = 3 s for beta 1 and at
                    // 0.75 s for beta 0, fading over the last 0.9 s.
                    const auto w = ss (((0.9 * beta + 0.3) * 2.5 * s - h) / (0.9 * s)) *
                                   ss ((h + fringe * s) / (fringe * s)) *
                                   ss ((hw + 0.5 * s - m) / (0.8 * s)) * 0.95 * a * (0.35 + 0.65 * beta);
                    term (w, 0.5 * s0.red + 0.25 * (sm.red + sp.red),
                          0.5 * s0.green + 0.25 * (sm.green + sp.green),
                          0.5 * s0.blue + 0.25 * (sm.blue + sp.blue));
                }
            }

            put (out, j, i, 255 * alpha, colour.red, colour.green, colour.blue);
        }

    return out;
}
} // namespace brushReference
