/*
 * Caches the two rendered layers and redraws them when an input it tracks has changed. A new
 * source image or layer size discards both the remembered angle and the rest state; a new angle
 * alone keeps the rest state and repeats just the two passes. Asking for the under layer and then
 * the over layer with the same inputs therefore renders once.
 */
#include "BrushBend.h"

#include "OverPass.h"

#include <cmath>

namespace
{
// ceil (extent) limited to [1, limit]; NaN gives 1.
int layerExtent (float extent, int limit) noexcept
{
    // Negated so that NaN, which fails every comparison, also ends here.
    if (! (extent > 1.0f))
        return 1;

    // Tested before the cast, since converting a float too large for int is undefined.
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

    // Compares image identity, not pixels: drawing into the same image goes unnoticed.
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

    // Both layers are always created together, so checking one covers the other.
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

        if (! rest.valid)
            rest.prepare (brushPixels, maskPixels, area, width, height);

        bendPass.render (rest, brushPixels, geometry, targetAngle, spring.angle, underLayer);
        // Must follow the bend pass, because it samples the under layer just written.
        OverPass::render (rest, underLayer, maskPixels, geometry, targetAngle, overLayer);
    }

    // The returned image shares its pixels with the member, so a later render at the same size
    // overwrites them.
    return layer == Layer::under ? underLayer : overLayer;
}

juce::Rectangle<float> BrushBend::influence (float targetAngle, float shownAngle) const
{
    return BendPass::reach (geometry, targetAngle, shownAngle)
        .getUnion (OverPass::reach (geometry, targetAngle))
        .getIntersection (geometry.area);
}
