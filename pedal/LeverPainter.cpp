#include "LeverPainter.h"

#include "FaceAdapter.h"

void LeverPainter::draw (juce::Graphics& g, const juce::Image& image, const Placement& placement,
                         const juce::Image& mask, juce::Point<int> maskOrigin, float deviceScale)
{
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB || ! mask.isValid() ||
        placement.upright.isEmpty() || ! (deviceScale > 0.0f))
        return;

    if (image != source)
    {
        source = image;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        painter.setImage (faceAdapter::pixelsOf (pixels));
    }

    // The device pixels to fill: where the turned image, the mask and the paint's clip all meet.
    juce::Path turned;
    turned.addRectangle (placement.upright);
    turned.applyTransform (
        juce::AffineTransform::rotation (placement.radians, placement.pivot.x, placement.pivot.y));
    const auto inWindow = turned.getBounds().getIntersection (g.getClipBounds().toFloat());
    const auto maskOriginInDevice = (maskOrigin.toFloat() * deviceScale).roundToInt();
    const auto area = (inWindow * deviceScale)
                          .getSmallestIntegerContainer()
                          .getIntersection (mask.getBounds() + maskOriginInDevice);

    if (area.isEmpty())
        return;

    if (! scratch.isValid() || scratch.getWidth() < area.getWidth() || scratch.getHeight() < area.getHeight())
        scratch = juce::Image (juce::Image::ARGB, juce::jmax (area.getWidth(), scratch.getWidth()),
                               juce::jmax (area.getHeight(), scratch.getHeight()), false,
                               juce::SoftwareImageType());

    const juce::Image::BitmapData alpha (mask, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (scratch, juce::Image::BitmapData::writeOnly);

    // The paint's clip is a list of rects; strips of the area that miss all of them stay clear.
    const auto wanted = [&] (FaceLeverPainter::Area band)
    {
        const auto device = juce::Rectangle<int> (band.x, band.y, band.width, band.height).toFloat();
        return g.clipRegionIntersects ((device / deviceScale).getSmallestIntegerContainer());
    };

    painter.eightColumnsAtATime = eightColumnsAtATime;
    const auto written = painter.render (
        { faceAdapter::toFace (placement.upright), faceAdapter::toFace (placement.pivot), placement.radians },
        { alpha.data, alpha.width, alpha.height, alpha.lineStride }, maskOriginInDevice.x,
        maskOriginInDevice.y, deviceScale, { area.getX(), area.getY(), area.getWidth(), area.getHeight() },
        wanted, faceAdapter::pixelsOf (out));

    if (written.width <= 0 || written.height <= 0)
        return;

    g.drawImageTransformed (scratch.getClippedImage ({ written.x, written.y, written.width, written.height }),
                            juce::AffineTransform::translation (
                                (area.getPosition() + juce::Point<int> (written.x, written.y)).toFloat())
                                .scaled (1.0f / deviceScale));
}
