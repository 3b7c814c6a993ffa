/*
 * Draws a square icon from the lever's silhouette standing in an arc-shaped slot on a rounded
 * tile. All shapes are set out in a 64-unit square, and the canvas density fits them to the
 * requested size. The tile and slot go straight onto the canvas, while the heron is drawn on a
 * layer of its own, cut off at the slot and composited last. From 32 pixels up the tile and heron
 * are embossed; below that they are plain fills.
 */
#include "IconArt.h"

#include "Raster.h"

IconArt::IconArt (const LeverArt& leverToUse)
    : lever (leverToUse)
{
}

juce::Image IconArt::render (int pixels) const
{
    // A 64-unit design square drawn at the icon's own resolution.
    Canvas canvas ({ 0.0f, 0.0f, 64.0f, 64.0f }, (float) pixels / 64.0f);
    const auto detailed = pixels >= 32;
    juce::Path tile;
    tile.addRoundedRectangle (juce::Rectangle<float> (2.0f, 2.0f, 60.0f, 60.0f), 13.0f);

    if (detailed)
    {
        const Material enamel{ juce::Colour (0xff4a1c0c),
                               juce::Colour (0xff93411e),
                               juce::Colour (0xffd27040),
                               juce::Colour (0xffffd8b0),
                               18.0f,
                               0.35f,
                               2.5f,
                               1.6f,
                               0.1f };
        Raster::emboss (canvas, tile, {}, enamel);
    }
    else
    {
        auto g = canvas.graphics();
        g->setGradientFill (juce::ColourGradient (juce::Colour (0xffb5582b), 0.0f, 0.0f,
                                                  juce::Colour (0xff6e2c13), 64.0f, 64.0f, false));
        g->fillPath (tile);
    }

    // The heron lever rising out of its slot, the slot an arc across the tile's lower part.
    auto heron = lever.silhouette();
    const auto bounds = heron.getBounds();
    // Fits the heron to 44 units across and lets its height follow. Moved to x = 16, it ends at x
    // = 60, just inside the tile's right edge at 62.
    const auto scale = 44.0f / bounds.getWidth();
    const auto place = juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                           .scaled (scale)
                           .translated (16.0f, 8.0f);
    heron.applyTransform (place);

    // The slot about the lever's own pivot, as on the pedal.
    const auto stemX = lever.stemAxis();
    // The stem's axis goes through the same shift and scale as the heron, so the slot's centre
    // stays under the stem. The pivot lies below the square: with a radius of 42 the slot's middle
    // line peaks at y = 94 - 42 = 52.
    const juce::Point<float> pivot ((stemX - bounds.getX()) * scale + 16.0f, 94.0f);
    const auto slotRadius = 42.0f;
    juce::Path slot;
    // The arc runs from about 17 degrees left of upright to about 32 degrees right of it.
    slot.addCentredArc (pivot.x, pivot.y, slotRadius, slotRadius, 0.0f, -0.3f, 0.55f, true);
    juce::Path slotShape;
    juce::PathStrokeType (detailed ? 7.0f : 9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (slotShape, slot);
    juce::Path above;
    above.addEllipse (pivot.x - slotRadius, pivot.y - slotRadius, 2.0f * slotRadius, 2.0f * slotRadius);

    {
        auto g = canvas.graphics();
        g->reduceClipRegion (tile);
        g->setColour (juce::Colour (0xff0b0604));
        g->fillPath (slotShape);

        if (detailed)
        {
            g->setColour (juce::Colour (0xffd9cfc0).withAlpha (0.8f));
            g->strokePath (slotShape, juce::PathStrokeType (pixels >= 128 ? 1.0f : 0.8f));
        }
    }

    // A separate layer lets the mask below cut the heron without touching the tile or slot already
    // drawn.
    auto layer = Raster::layerLike (canvas);

    if (detailed)
    {
        // This is a copy, so changing the bevel leaves the shared material that the lever itself
        // uses as it was.
        auto brass = LeverArt::brass();
        brass.bevel = pixels >= 128 ? 1.8f : 1.0f;
        Raster::emboss (layer, heron, {}, brass);
    }
    else
    {
        auto g = layer.graphics();
        g->setColour (juce::Colour (0xfff6dfa8));
        g->fillPath (heron);
    }

    // The stem goes into the slot: nothing of it below the slot's middle line.
    Raster::maskBy (layer, [&] (juce::Point<float> p)
                    { return p.getDistanceFrom (pivot) > slotRadius && tile.contains (p) ? 1.0f : 0.0f; });
    // On the stem's axis the mask keeps only what lies above y = 52, so the lower half of the slot
    // stays visible in front of the stem.
    Raster::composite (canvas, layer);
    return canvas.image;
}
