/*
 * Works on ARGB pixels in memory for effects that path fills alone do not give: noise, blurs, soft
 * shadows, masks and an embossed relief, along with path helpers and PNG output. Paths and
 * callbacks use design pixels while blurs and loops use image pixels, and the canvas's scale and
 * transform join the two. Layered effects follow one route: layerLike makes an empty twin, shapes
 * are filled into it, its pixels are blurred, and the result is drawn over the target. emboss
 * extends this by turning a blurred mask into a height field and lighting its slopes.
 */
#include "Raster.h"

namespace Raster
{

// The edges may be given in falling order for a ramp that grows as x drops: with edges -0.15 and
// -0.5, x = -0.5 gives 1 and x = -0.15 gives 0. They must differ, or the division is by zero.
float smoothstep (float edge0, float edge1, float x)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float hash (int x, int y, int seed)
{
    // Unsigned arithmetic wraps in a defined way on overflow, so negative lattice coordinates work
    // too.
    auto h =
        (juce::uint32) x * 374761393u + (juce::uint32) y * 668265263u + (juce::uint32) seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24 bits exactly, so the largest result, 16777215 / 16777216, stays below 1
    // instead of rounding up to it.
    return (float) (h & 0xffffffu) / 16777216.0f;
}

float noise (float x, float y, int seed)
{
    // floor, not a plain cast, which rounds towards zero: x = -0.25 belongs to cell -1 with tx =
    // 0.75, so the pattern crosses zero without a seam.
    const auto x0 = (int) std::floor (x);
    const auto y0 = (int) std::floor (y);
    const auto tx = x - (float) x0;
    const auto ty = y - (float) y0;
    // These eased weights have zero slope at both ends of a cell, so neighbouring cells join
    // without a crease.
    const auto sx = tx * tx * (3.0f - 2.0f * tx);
    const auto sy = ty * ty * (3.0f - 2.0f * ty);

    const auto a = hash (x0, y0, seed);
    const auto b = hash (x0 + 1, y0, seed);
    const auto c = hash (x0, y0 + 1, seed);
    const auto d = hash (x0 + 1, y0 + 1, seed);

    const auto top = a + (b - a) * sx;
    const auto bottom = c + (d - c) * sx;
    return 2.0f * (top + (bottom - top) * sy) - 1.0f;
}

float fractalNoise (float x, float y, int octaves, int seed)
{
    auto sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = 1.0f;

    for (auto i = 0; i < octaves; ++i)
    {
        sum += amplitude * noise (x * frequency, y * frequency, seed + i * 101);
        total += amplitude;
        amplitude *= 0.5f;
        // With a factor of exactly 2, every coarse lattice line would also be a line of the finer
        // octave; 2.03 lets them drift apart.
        frequency *= 2.03f;
    }

    // Dividing by the summed amplitudes, 1.75 for three octaves, keeps the result in the range of
    // a single noise call. octaves must be at least 1, or this is 0 / 0.
    return sum / total;
}

namespace
{
// Averages four-channel pixels along rows or columns, in place. A running sum gains one pixel and
// loses one per step, so the cost does not grow with the radius.
void boxPass (std::vector<float>& data, int width, int height, int radius, bool horizontal)
{
    if (radius <= 0)
        return;

    const auto lines = horizontal ? height : width;
    const auto length = horizontal ? width : height;
    std::vector<float> line ((size_t) length * 4);

    for (auto l = 0; l < lines; ++l)
    {
        const auto at = [&] (int i) -> float*
        {
            const auto x = horizontal ? i : l;
            const auto y = horizontal ? l : i;
            return &data[((size_t) y * (size_t) width + (size_t) x) * 4];
        };

        // The sums read from this copy, because the loop below overwrites the line while later
        // windows still need its old values.
        for (auto i = 0; i < length; ++i)
            std::copy (at (i), at (i) + 4, &line[(size_t) i * 4]);

        float sum[4] = { 0, 0, 0, 0 };
        const auto window = (float) (2 * radius + 1);

        // Pixels beyond the edges count as transparent.
        for (auto i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length)
                for (auto c = 0; c < 4; ++c)
                    sum[c] += line[(size_t) i * 4 + (size_t) c];

        for (auto i = 0; i < length; ++i)
        {
            auto* out = at (i);

            // The divisor is the full window even near an edge, so content fades out there: with
            // radius 1, an edge pixel of 3 beside a 0 becomes 1.
            for (auto c = 0; c < 4; ++c)
                out[c] = sum[c] / window;

            // The window for i spans i - radius to i + radius; moving on to i + 1 drops the first
            // of these and takes in the one after the last.
            const auto leaving = i - radius;
            const auto entering = i + radius + 1;

            for (auto c = 0; c < 4; ++c)
            {
                if (leaving >= 0)
                    sum[c] -= line[(size_t) leaving * 4 + (size_t) c];

                if (entering < length)
                    sum[c] += line[(size_t) entering * 4 + (size_t) c];
            }
        }
    }
}
// Three boxes of width w have a combined variance of (w * w - 1) / 4, hence w = sqrt (4 * sigma *
// sigma + 1) and a radius of (w - 1) / 2. Sigma 2 gives 1.56, rounded to 2. The floor of 1 means
// that even a tiny sigma blurs a little.
int boxRadiusFor (float sigmaPixels)
{
    // Three box passes of this width approximate a Gaussian of the given sigma.
    return juce::jmax (
        1, (int) std::round ((std::sqrt (4.0f * sigmaPixels * sigmaPixels + 1.0f) - 1.0f) * 0.5f));
}

// Carries the single values in the first of boxPass's four channels and leaves the others at zero.
// The field must hold width * height values, row by row.
void blurField (std::vector<float>& field, int width, int height, float sigmaPixels)
{
    std::vector<float> data (field.size() * 4, 0.0f);

    for (size_t i = 0; i < field.size(); ++i)
        data[i * 4] = field[i];

    const auto radius = boxRadiusFor (sigmaPixels);

    for (auto pass = 0; pass < 3; ++pass)
    {
        boxPass (data, width, height, radius, true);
        boxPass (data, width, height, radius, false);
    }

    for (size_t i = 0; i < field.size(); ++i)
        field[i] = data[i * 4];
}
} // namespace

void blur (juce::Image& image, float sigmaPixels)
{
    if (sigmaPixels < 0.3f)
        return;

    // The loops below read and write PixelARGB, so another format has to be converted first.
    image = image.convertedToFormat (juce::Image::ARGB);
    const auto width = image.getWidth();
    const auto height = image.getHeight();
    std::vector<float> data ((size_t) width * (size_t) height * 4);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        for (auto y = 0; y < height; ++y)
            for (auto x = 0; x < width; ++x)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                auto* d = &data[((size_t) y * (size_t) width + (size_t) x) * 4];
                // The channels are averaged as stored, already multiplied by alpha, so transparent
                // neighbours add no colour of their own to a soft edge.
                d[0] = p->getAlpha();
                d[1] = p->getRed();
                d[2] = p->getGreen();
                d[3] = p->getBlue();
            }
    }

    const auto radius = boxRadiusFor (sigmaPixels);

    for (auto pass = 0; pass < 3; ++pass)
    {
        boxPass (data, width, height, radius, true);
        boxPass (data, width, height, radius, false);
    }

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (auto y = 0; y < height; ++y)
        for (auto x = 0; x < width; ++x)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const auto* d = &data[((size_t) y * (size_t) width + (size_t) x) * 4];
            const auto clampByte = [] (float v)
            { return (juce::uint8) juce::jlimit (0, 255, (int) (v + 0.5f)); };
            // Each channel is rounded separately, and a premultiplied colour may not exceed its
            // alpha, so the colours are capped at a.
            const auto a = clampByte (d[0]);
            p->setARGB (a, juce::jmin (a, clampByte (d[1])), juce::jmin (a, clampByte (d[2])),
                        juce::jmin (a, clampByte (d[3])));
        }
}

Canvas layerLike (const Canvas& canvas)
{
    auto layer = canvas;
    // Copies of a juce::Image share their pixels, so the layer needs an image of its own or
    // drawing into it would change the canvas. The copied scale and transform stay, which lines
    // the two up.
    layer.image = juce::Image (juce::Image::ARGB, canvas.image.getWidth(), canvas.image.getHeight(), true,
                               juce::SoftwareImageType());
    return layer;
}

// The shadow also covers the area under the path and lands on top of what is already there, so
// cast it before painting the shape that throws it.
void castShadow (Canvas& canvas, const juce::Path& path, juce::Point<float> offset, float blurDesign,
                 juce::Colour colour)
{
    auto layer = layerLike (canvas);
    {
        auto g = layer.graphics();
        g->setColour (colour);
        g->fillPath (path, juce::AffineTransform::translation (offset));
    }
    // Turns the design blur into a sigma in image pixels: 4 at a scale of 2 becomes 8. The
    // horizontal scale serves both directions.
    blur (layer.image, blurDesign * layer.scaleX);
    composite (canvas, layer);
}

void forEachPixel (Canvas& canvas, const std::function<void (juce::Point<float>, juce::PixelARGB&)>& visit)
{
    // The callback gets a reference into pixel memory as PixelARGB, so the conversion must come
    // before the BitmapData is opened. A callback that writes must keep each colour at or below
    // alpha.
    if (canvas.image.getFormat() != juce::Image::ARGB)
        canvas.image = canvas.image.convertedToFormat (juce::Image::ARGB);

    const juce::Image::BitmapData pixels (canvas.image, juce::Image::BitmapData::readWrite);

    for (auto y = 0; y < canvas.image.getHeight(); ++y)
        for (auto x = 0; x < canvas.image.getWidth(); ++x)
            visit (canvas.designPoint (x, y),
                   *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)));
}

void composite (Canvas& canvas, const Canvas& layer, float opacity)
{
    // A plain Graphics on the image works in image pixels, so the layer lands pixel for pixel with
    // no design transform applied.
    juce::Graphics g (canvas.image);
    g.setOpacity (opacity);
    g.drawImageAt (layer.image, 0, 0);
}

void maskBy (Canvas& canvas, const std::function<float (juce::Point<float>)>& coverage)
{
    forEachPixel (canvas,
                  [&] (juce::Point<float> p, juce::PixelARGB& pixel)
                  {
                      // Clamped, since a factor outside 0 to 1 does not fit the pixel's byte
                      // arithmetic.
                      const auto k = juce::jlimit (0.0f, 1.0f, coverage (p));
                      pixel.multiplyAlpha (k);
                  });
}

// left must hold at least one point. right is walked backwards so that the far ends meet; walking
// it forwards would make the outline cross itself like an hourglass.
juce::Path outlineBetween (const std::vector<juce::Point<float>>& left,
                           const std::vector<juce::Point<float>>& right)
{
    juce::Path path;
    path.startNewSubPath (left.front());

    for (const auto& p : left)
        path.lineTo (p);

    for (auto it = right.rbegin(); it != right.rend(); ++it)
        path.lineTo (*it);

    path.closeSubPath();
    return path;
}

// Flattens curves to short lines and gives every sub-path the same winding. This also applies to
// an inner contour meant as a hole: it is turned like the rest and comes out filled.
juce::Path unionOf (const std::vector<juce::Path>& parts)
{
    juce::Path result;

    for (const auto& part : parts)
    {
        juce::PathFlatteningIterator it (part, {}, 0.05f);
        std::vector<juce::Point<float>> polygon;

        const auto flush = [&]
        {
            if (polygon.size() < 3)
            {
                polygon.clear();
                return;
            }

            // The shoelace sum is twice the signed area, and its sign tells the direction. The
            // square (0,0), (2,0), (2,2), (0,2) gives 8 and is kept; traced the other way it gives
            // -8 and is reversed.
            auto area = 0.0f;

            for (size_t i = 0; i < polygon.size(); ++i)
            {
                const auto& a = polygon[i];
                const auto& b = polygon[(i + 1) % polygon.size()];
                area += a.x * b.y - b.x * a.y;
            }

            if (area < 0.0f)
                std::reverse (polygon.begin(), polygon.end());

            result.startNewSubPath (polygon.front());

            for (size_t i = 1; i < polygon.size(); ++i)
                result.lineTo (polygon[i]);

            result.closeSubPath();
            polygon.clear();
        };

        while (it.next())
        {
            // A sub-path's first line starts a new polygon; the closing line leads back to its start.
            if (it.subPathIndex == 0)
            {
                flush();
                polygon.emplace_back (it.x1, it.y1);
            }

            // The closing line's end is the start point, already stored, and closeSubPath draws
            // that side again.
            if (! it.closesSubPath)
                polygon.emplace_back (it.x2, it.y2);
        }

        // The loop flushes a polygon only when the next one starts, so the last one is still
        // waiting here.
        flush();
    }

    result.setUsingNonZeroWinding (true);
    return result;
}

bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    if (! file.getParentDirectory().createDirectory())
    {
        error = "cannot create " + file.getParentDirectory().getFullPathName();
        return false;
    }

    // A FileOutputStream on an existing file starts at its end, so the old picture has to go first
    // or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

} // namespace Raster

namespace Raster
{

namespace
{
// Reads the pixels as PixelARGB without converting, so the image must already be ARGB, as those
// from layerLike are.
std::vector<float> alphaOf (const juce::Image& image)
{
    std::vector<float> alpha ((size_t) image.getWidth() * (size_t) image.getHeight());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            alpha[(size_t) y * (size_t) image.getWidth() + (size_t) x] =
                (float) reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() /
                255.0f;

    return alpha;
}
} // namespace

// The blurred mask serves as a height field: flat inside, sloping near the outline. Each covered
// pixel gets a normal from the local slope and is shaded by it, while the unblurred mask decides
// which pixels are drawn.
void emboss (Canvas& target, const juce::Path& shape, const juce::Path& grooves, const Material& material,
             float grooveDepth)
{
    // Work on a canvas grown by the blur's reach, so that a shape running off the picture's edge
    // keeps its relief up to the edge instead of rounding off there.
    const auto pad = (int) std::ceil (3.0f * material.bevel * target.scaleX);
    auto canvas = target;
    canvas.area =
        target.area.withSizeKeepingCentre (target.area.getWidth() + 2.0f * (float) pad / target.scaleX,
                                           target.area.getHeight() + 2.0f * (float) pad / target.scaleY);
    canvas.image = juce::Image (juce::Image::ARGB, target.image.getWidth() + 2 * pad,
                                target.image.getHeight() + 2 * pad, true, juce::SoftwareImageType());
    // Shift first, then scale: the grown area's corner goes to pixel 0,0, which puts the target's
    // own corner at pixel pad,pad.
    canvas.toPixels = juce::AffineTransform::translation (-canvas.area.getX(), -canvas.area.getY())
                          .scaled (canvas.scaleX, canvas.scaleY);

    auto mask = layerLike (canvas);
    {
        auto g = mask.graphics();
        g->setColour (juce::Colours::white);
        g->fillPath (shape);
    }

    const auto width = canvas.image.getWidth();
    const auto rows = canvas.image.getHeight();
    const auto coverage = alphaOf (mask.image);
    auto h = coverage;
    blurField (h, width, rows, material.bevel * canvas.scaleX);

    if (! grooves.isEmpty())
    {
        auto cut = layerLike (canvas);
        {
            auto g = cut.graphics();
            g->setColour (juce::Colours::white);
            g->fillPath (grooves);
        }
        auto depth = alphaOf (cut.image);
        blurField (depth, width, rows, 0.45f * canvas.scaleX);

        // Grooves lower the surface, so their walls catch light and shade like any other slope.
        // Parts of a groove outside the shape are not drawn.
        for (size_t i = 0; i < h.size(); ++i)
            h[i] -= grooveDepth * depth[i];
    }

    // Light from the upper left and a little in front; the viewer looks straight at the face.
    const auto lx = -0.52f, ly = -0.62f, lz = 0.58f;
    // The halfway vector between the light and the viewer at (0, 0, 1), used for the highlight. y
    // grows downwards, so the negative ly means light from above.
    const auto hx = lx, hy = ly, hz = lz + 1.0f;
    const auto hl = std::sqrt (hx * hx + hy * hy + hz * hz);
    const auto flat = lz; // how a surface facing the viewer is lit

    auto lit = layerLike (canvas);
    {
        const juce::Image::BitmapData out (lit.image, juce::Image::BitmapData::writeOnly);
        const auto at = [&] (int x, int y)
        {
            // Neighbours beyond the border repeat the edge value, so no false slope appears there.
            return h[(size_t) juce::jlimit (0, rows - 1, y) * (size_t) width +
                     (size_t) juce::jlimit (0, width - 1, x)];
        };
        // A wider blur makes the same step gentler, so multiplying by its sigma keeps edges
        // equally steep at any bevel or scale. The 0.5 is there because the differences below span
        // two pixels.
        const auto slopeScale = material.steepness * material.bevel * canvas.scaleX * 0.5f;
        const auto bounds = shape.getBounds();

        for (auto y = 0; y < rows; ++y)
        {
            for (auto x = 0; x < width; ++x)
            {
                const auto a = coverage[(size_t) y * (size_t) width + (size_t) x];

                if (a <= 0.0f)
                    continue;

                const auto gx = (at (x + 1, y) - at (x - 1, y)) * slopeScale;
                const auto gy = (at (x, y + 1) - at (x, y - 1)) * slopeScale;
                const auto nl = std::sqrt (gx * gx + gy * gy + 1.0f);
                // The normal leans away from rising ground: on a left edge the height grows with
                // x, so nx is negative and faces the light.
                const auto nx = -gx / nl, ny = -gy / nl, nz = 1.0f / nl;
                const auto diffuse = juce::jmax (0.0f, nx * lx + ny * ly + nz * lz);
                const auto spec =
                    std::pow (juce::jmax (0.0f, (nx * hx + ny * hy + nz * hz) / hl), material.shininess);

                // A flat surface, at 0.58, gets exactly the base colour. A diffuse of 0.29 lies
                // halfway to dark, and 0.79 halfway to light.
                auto colour =
                    diffuse < flat
                        ? material.dark.interpolatedWith (material.base, diffuse / flat)
                        : material.base.interpolatedWith (material.light, (diffuse - flat) / (1.0f - flat));

                const auto p = canvas.designPoint (x, y);
                // Runs from 1 at the top of the shape to 0 at the bottom; the minimum height of 1
                // avoids dividing by zero for a flat shape.
                const auto up =
                    1.0f -
                    juce::jlimit (0.0f, 1.0f, (p.y - bounds.getY()) / juce::jmax (1.0f, bounds.getHeight()));
                colour = colour.interpolatedWith (material.light, material.sheen * up * nz);
                if (material.chrome > 0.0f)
                {
                    // Mirror metal: slopes facing up show the bright sky, slopes facing down the dark
                    // bank, with a sharp horizon between them.
                    const auto facingUp = -2.0f * nz * ny;
                    const auto sky = juce::Colour (0xffc9c2b5)
                                         .interpolatedWith (juce::Colour (0xfffbf5ea),
                                                            Raster::smoothstep (0.0f, 0.45f, facingUp));
                    const auto ground = juce::Colour (0xff2c2824)
                                            .interpolatedWith (juce::Colour (0xff7a736b),
                                                               Raster::smoothstep (-0.15f, -0.5f, facingUp));
                    const auto mirror =
                        ground.interpolatedWith (sky, Raster::smoothstep (-0.1f, -0.01f, facingUp));
                    colour = colour.interpolatedWith (mirror, material.chrome);
                }

                colour = colour.interpolatedWith (
                    material.specular, juce::jlimit (0.0f, 1.0f, spec * material.specularStrength));

                auto pixel = colour.withAlpha (a).getPixelARGB();
                pixel.premultiply();
                *reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y)) = pixel;
            }
        }
    }

    juce::Graphics g (target.image);
    // The negative offset undoes the padding, and the extra border falls outside the target and is
    // clipped.
    g.drawImageAt (lit.image, -pad, -pad);
}

} // namespace Raster
