#include "BristleArt.h"

#include "Raster.h"

namespace
{
// Past this depth into the opening, bristles move freely.
constexpr float heldWidth = 5.5f;
} // namespace

BristleArt::BristleArt (const FaceGeometry& geometry)
    : geo (geometry)
{
}

float BristleArt::freedom (juce::Point<float> p) const
{
    return Raster::smoothstep (0.0f, heldWidth, -geo.slotDistance (p));
}

Canvas BristleArt::renderBristles (float density) const
{
    Canvas canvas (geo.bristles, density);
    {
        auto g = canvas.graphics();
        g->fillAll (juce::Colour (0xff140c07));

        // Soft fibres standing up out of the slot, drawn from the back of the slot to the front so
        // that nearer ones lie over farther ones. Each leans a little its own way; their tips catch
        // the light, some more than others.
        struct Fibre
        {
            float angle, root, lean, length, width, brightness;
        };

        std::vector<Fibre> fibres;
        const auto margin = 0.16f;
        const auto count = (int) (geo.bristles.getWidth() * geo.bristles.getHeight() * 0.42f);

        for (auto i = 0; i < count; ++i)
        {
            Fibre f;
            f.angle = geo.slotStart - margin +
                      (geo.slotEnd - geo.slotStart + 2.0f * margin) * Raster::hash (i, 1, 301);
            f.root = geo.slotInner - 8.0f + (geo.slotOuter - geo.slotInner + 6.0f) * Raster::hash (i, 2, 301);
            f.lean = (Raster::hash (i, 3, 301) - 0.5f) * 0.7f;
            f.length = 5.0f + 7.0f * Raster::hash (i, 4, 301);
            f.width = 0.45f + 0.55f * Raster::hash (i, 5, 301);
            f.brightness = std::pow (Raster::hash (i, 6, 301), 1.4f);
            fibres.push_back (f);
        }

        std::sort (fibres.begin(), fibres.end(),
                   [] (const Fibre& a, const Fibre& b) { return a.root > b.root; });

        for (const auto& f : fibres)
        {
            const auto rootPoint = geo.polar (f.angle, f.root);
            const auto direction = f.angle + f.lean;
            const auto tipPoint =
                rootPoint + juce::Point<float> (std::sin (direction), -std::cos (direction)) * f.length;
            const auto bend =
                juce::Point<float> (std::cos (direction), std::sin (direction)) * (f.lean * 2.0f);

            juce::Path fibre;
            fibre.startNewSubPath (rootPoint);
            fibre.quadraticTo ((rootPoint + tipPoint) * 0.5f + bend, tipPoint);

            // Fibres towards the moon, up and to the left, are lit a little more.
            const auto toLight = juce::jlimit (0.0f, 1.0f, 0.5f - (rootPoint.x - geo.leverPivot.x) / 260.0f);
            const auto b = juce::jlimit (0.0f, 1.0f, f.brightness * (0.75f + 0.5f * toLight));
            const auto tipColour = juce::Colour (0xff3a2414).interpolatedWith (juce::Colour (0xffd8aa6c), b);
            juce::ColourGradient shade (juce::Colour (0xff0e0805), rootPoint.x, rootPoint.y, tipColour,
                                        tipPoint.x, tipPoint.y, false);
            g->setGradientFill (shade);
            g->strokePath (fibre, juce::PathStrokeType (f.width, juce::PathStrokeType::curved,
                                                        juce::PathStrokeType::rounded));
        }
    }

    // Where the bristles meet the slot's edges they sink into the shade under the bezel.
    Raster::forEachPixel (
        canvas,
        [&] (juce::Point<float> p, juce::PixelARGB& pixel)
        {
            const auto d = geo.slotDistance (p);
            const auto shade = 0.5f + 0.5f * Raster::smoothstep (-0.5f, -6.0f, d);
            const auto r = p.getDistanceFrom (geo.leverPivot);
            // The far side of the slot is a little brighter: we look onto it.
            const auto far = 0.92f + 0.16f * Raster::smoothstep (geo.slotInner, geo.slotOuter, r);
            const auto k = shade * far;
            pixel.setARGB (pixel.getAlpha(), (juce::uint8) juce::jmin (255.0f, (float) pixel.getRed() * k),
                           (juce::uint8) juce::jmin (255.0f, (float) pixel.getGreen() * k),
                           (juce::uint8) juce::jmin (255.0f, (float) pixel.getBlue() * k));
        });

    return canvas;
}

Canvas BristleArt::renderMask (float density) const
{
    Canvas canvas (geo.bristles, density);
    const auto subStep = 0.25f / canvas.scaleX;

    Raster::forEachPixel (
        canvas,
        [&] (juce::Point<float> p, juce::PixelARGB& pixel)
        {
            // Alpha: how much of the pixel lies inside the opening, from 16 samples.
            auto inside = 0.0f;

            for (auto sy = -1.5f; sy <= 1.5f; sy += 1.0f)
                for (auto sx = -1.5f; sx <= 1.5f; sx += 1.0f)
                    inside += geo.slotDistance (p + juce::Point<float> (sx * subStep, sy * subStep)) < 0.0f
                                  ? 1.0f
                                  : 0.0f;

            const auto alpha = inside / 16.0f;
            const auto free = freedom (p);

            // Stored grey; the store reads red relative to alpha, which is freedom itself.
            const auto a = (juce::uint8) juce::jlimit (0, 255, (int) (alpha * 255.0f + 0.5f));
            const auto v = (juce::uint8) juce::jlimit (0, (int) a, (int) (free * alpha * 255.0f + 0.5f));
            pixel.setARGB (a, v, v, v);
        });

    return canvas;
}
