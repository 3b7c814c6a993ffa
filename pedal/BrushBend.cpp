/*
 * Renders the bristles into two cached images, one drawn below the lever and one above it. Each
 * call to render first drops whatever a new source image or layer size has made stale, then runs
 * both passes if the angles differ from the last ones, and returns the requested layer. Asking for
 * the second layer with nothing changed therefore costs no further rendering.
 */
#include "BrushBend.h"

#include "FaceAdapter.h"
#include "OverPass.h"

#include <cmath>

namespace
{
// ceil (extent) limited to [1, limit]; NaN gives 1.
int layerExtent (float extent, int limit) noexcept
{
    // Negated so that NaN, which fails the comparison, leaves here too and never reaches the cast
    // to int.
    if (! (extent > 1.0f))
        return 1;

    if (extent >= (float) limit)
        return limit;

    return (int) std::ceil (extent);
}

juce::Image premultipliedCopy (const juce::Image& source)
{
    return juce::SoftwareImageType().convert (source).convertedToFormat (juce::Image::ARGB);
}
} // namespace

juce::Image BrushBend::render (const juce::Image& brush, const juce::Image& mask, float displayScale,
                               float targetAngle, Layer layer)
{
    const auto& area = geometry.area;

    if (! brush.isValid() || ! mask.isValid() || ! (area.getWidth() > 0.0f) || ! (area.getHeight() > 0.0f))
        return {};

    // Images compare by the pixel data they share, not by content: passing the same image again
    // skips the conversion, and pixels edited in place go unnoticed.
    if (brush != brushSource)
    {
        brushSource = brush;
        brushPixels = premultipliedCopy (brush);
        renderedAngle = notRendered;
        rest.valid = false;
    }

    if (mask != maskSource)
    {
        maskSource = mask;
        maskPixels = premultipliedCopy (mask);
        renderedAngle = notRendered;
        rest.valid = false;
    }

    const auto width = layerExtent (displayScale * area.getWidth(), maxLayerWidth);
    const auto height = layerExtent (displayScale * area.getHeight(), maxLayerHeight);

    if (! underLayer.isValid() || underLayer.getWidth() != width || underLayer.getHeight() != height)
    {
        // Not cleared: every pixel of both layers is written by each render.
        underLayer = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        overLayer = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        renderedAngle = notRendered;
        rest.valid = false;
    }

    if (renderedAngle != targetAngle || renderedShownAngle != spring.angle)
    {
        renderedAngle = targetAngle;
        renderedShownAngle = spring.angle;

        using faceAdapter::pixelsOf;
        const juce::Image::BitmapData brushData (brushPixels, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData maskData (maskPixels, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData underData (underLayer, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData overData (overLayer, juce::Image::BitmapData::writeOnly);
        const auto under = pixelsOf (underData);

        // The rest state depends on the sources and the layer size but not on the angles, so it
        // outlives a moving lever.
        if (! rest.valid)
            rest.prepare (pixelsOf (brushData), pixelsOf (maskData), area, width, height);

        bendPass.fieldOnGrid = fieldOnGrid;
        bendPass.render (rest, pixelsOf (brushData), geometry, targetAngle, spring.angle, under);
        // Must follow the bend pass, because it takes the under layer as input.
        OverPass::render (rest, under, pixelsOf (maskData), geometry, targetAngle, pixelsOf (overData));
    }

    // The returned image shares its pixels with the cached layer, so a later render at the same
    // size changes what the caller holds.
    return layer == Layer::under ? underLayer : overLayer;
}

FaceRect BrushBend::influence (float targetAngle, float shownAngle) const
{
    return BendPass::reach (geometry, targetAngle, shownAngle)
        .getUnion (OverPass::reach (geometry, targetAngle))
        .getIntersection (geometry.area);
}
