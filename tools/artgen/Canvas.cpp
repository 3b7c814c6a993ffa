/*
 * Creates an image for a rectangle of design space and maps between the two. The pixel size is
 * settled first and the scales are taken from it, so drawing through graphics() and sampling
 * through designPoint() agree on where a pixel lies.
 */
#include "Canvas.h"

namespace
{
// The small addition keeps a product just under a whole number from losing a pixel.
int pixelsFor (float designLength, float density)
{
    // 200.5 design pixels are 200 pixels at 1x and 401 at 2x.
    return juce::jmax (1, (int) std::floor (designLength * density + 0.001f));
}
} // namespace

// 200.5 design pixels at density 1 give 200 pixels and a scaleX of about 0.9975, not 1.
Canvas::Canvas (juce::Rectangle<float> designArea, float densityToUse, juce::Image::PixelFormat format)
    : area (designArea)
    , density (densityToUse)
    , image (format, pixelsFor (designArea.getWidth(), densityToUse),
             pixelsFor (designArea.getHeight(), densityToUse), true, juce::SoftwareImageType())
    , scaleX ((float) image.getWidth() / designArea.getWidth())
    , scaleY ((float) image.getHeight() / designArea.getHeight())
    , toPixels (
          juce::AffineTransform::translation (-designArea.getX(), -designArea.getY()).scaled (scaleX, scaleY))
{
}

std::unique_ptr<juce::Graphics> Canvas::graphics()
{
    auto g = std::make_unique<juce::Graphics> (image);
    g->addTransform (toPixels);
    g->setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    return g;
}

juce::Point<float> Canvas::designPoint (int x, int y) const
{
    return { area.getX() + ((float) x + 0.5f) / scaleX, area.getY() + ((float) y + 0.5f) / scaleY };
}
