/*
 * Draws a turning lever from kit art and answers where it lies, converting between design and
 * window pixels through a Frame. FaceLever does the geometry for hit tests and turned bounds. The
 * silhouette has to be found before turnArea can give narrow bands, and found again after the art
 * changes. A draw first gets the cached slot mask, then hands image, placement and mask to the
 * painter, or turns the art with the graphics context when either image can't be used.
 */
#include "Lever.h"

#include "FaceAdapter.h"
#include "FocusRing.h"

using faceAdapter::toFace;
using faceAdapter::toJuce;

namespace
{
// The lever's art at 1x as premultiplied ARGB, for the face to read.
juce::Image leverArt (const kt::KitArt& art)
{
    const auto* piece = art.piece ("lever");
    const auto image = piece != nullptr ? piece->image (1.0f) : juce::Image();
    // A fixed 32-bit format for the pixel readers; an invalid image goes back as it is, for the
    // callers to test.
    return image.isValid() ? image.convertedToFormat (juce::Image::ARGB) : image;
}
} // namespace

juce::Rectangle<float> Lever::Frame::toWindow (juce::Rectangle<float> design) const noexcept
{
    return { design.getX() * scale + origin.x, design.getY() * scale + origin.y, design.getWidth() * scale,
             design.getHeight() * scale };
}

juce::Point<float> Lever::Frame::toWindow (FacePoint design) const noexcept
{
    return toWindow (juce::Rectangle<float>{ design.x, design.y, 0.0f, 0.0f }).getPosition();
}

// Keeps a reference to the layout, so the layout must outlive this object.
Lever::Lever (const FaceLayout& layoutToUse, float rateMinimum, float rateMaximum)
    : layout (layoutToUse)
    , lever (layoutToUse, rateMinimum, rateMaximum)
{
}

void Lever::findSilhouette (const kt::KitArt& art)
{
    // Emptied first, so that art without a lever leaves no old bands behind and turnArea falls
    // back to the whole rect.
    silhouette.clear();
    const auto image = leverArt (art);

    if (! image.isValid())
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    silhouette = lever.silhouette (faceAdapter::pixelsOf (pixels));
}

bool Lever::hits (const kt::KitArt& art, const Frame& frame, juce::Point<float> window, float degrees) const
{
    const auto image = leverArt (art);

    // With no pixels to test, every point counts as a hit.
    if (! image.isValid())
        return true;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // The inverse of Frame::toWindow, so the scale must not be 0: with origin 10 and scale 2,
    // window 110 is design 50.
    const FacePoint design{ (window.x - frame.origin.x) / frame.scale,
                            (window.y - frame.origin.y) / frame.scale };
    return lever.hits (design, degrees, faceAdapter::pixelsOf (pixels));
}

juce::Rectangle<float> Lever::turned (juce::Rectangle<float> design, float degrees) const
{
    return toJuce (lever.turned (toFace (design), degrees));
}

std::vector<juce::Rectangle<float>> Lever::turnArea (float fromDegrees, float toDegrees, bool whole) const
{
    std::vector<juce::Rectangle<float>> areas;

    if (whole || silhouette.empty())
    {
        // Covers the two end positions only, not the angles passed between them.
        areas.push_back (toJuce (
            lever.turned (layout.lever, fromDegrees).getUnion (lever.turned (layout.lever, toDegrees))));
        return areas;
    }

    // One rect per band, joining where that band was with where it will be.
    for (const auto& band : silhouette)
        areas.push_back (toJuce (lever.turned (band, fromDegrees).getUnion (lever.turned (band, toDegrees))));

    return areas;
}

void Lever::draw (juce::Graphics& g, const kt::KitArt& art, const Frame& frame, float displayScale,
                  float degrees, float stemRadius, juce::Rectangle<float> windowBounds)
{
    const auto* piece = art.piece ("lever");

    if (piece == nullptr || layout.lever.isEmpty())
        return;

    const auto image = piece->image (displayScale);
    const auto deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pivot = frame.toWindow (layout.leverPivot);
    // Must come before the painter's call, since it also sets the maskOrigin passed there.
    const auto& clip = maskFor (art, frame, displayScale, deviceScale, stemRadius);

    if (image.isValid() && image.getFormat() == juce::Image::ARGB && clip.isValid())
    {
        painter.draw (g, image,
                      { frame.toWindow (toJuce (layout.lever)), pivot, FaceLever::toRadians (degrees) }, clip,
                      maskOrigin, deviceScale);
        return;
    }

    // Art without a slot mask: the framework turns the lever, kept out of the bristles' disc.
    const juce::Graphics::ScopedSaveState leverState (g);

    // Clipped before the rotation is added: afterwards the window's rect would turn along with the
    // lever.
    if (stemRadius > 0.0f)
        g.reduceClipRegion (outsideTheStem (frame, windowBounds, stemRadius));

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.addTransform (juce::AffineTransform::rotation (FaceLever::toRadians (degrees), pivot.x, pivot.y));

    if (layout.lever.getWidth() > 0.0f && layout.lever.getHeight() > 0.0f)
        piece->draw (g, frame.toWindow (toJuce (layout.lever)), displayScale,
                     juce::RectanglePlacement::stretchToFit);
}

const juce::Image& Lever::maskFor (const kt::KitArt& art, const Frame& frame, float displayScale,
                                   float deviceScale, float stemRadius)
{
    const auto area = frame.toWindow (toJuce (layout.leverClip)).getSmallestIntegerContainer();

    // The width is compared in device pixels: an area 100 wide at scale 1.5 needs a mask 150 wide.
    if (mask.isValid() && maskScale == deviceScale && maskOrigin == area.getPosition() &&
        mask.getWidth() == juce::roundToInt ((float) area.getWidth() * deviceScale))
        return mask;

    // Dropped before the early return below, so that a missing slot yields an invalid mask. That
    // sends draw to its fallback, and the next call tries again.
    mask = {};
    maskScale = deviceScale;
    maskOrigin = area.getPosition();

    const auto* clip = art.piece ("leverClip");
    const auto slot = clip != nullptr ? clip->image (displayScale) : juce::Image();
    const auto slotArea = frame.toWindow (toJuce (layout.leverClip));

    if (! slot.isValid() || slotArea.isEmpty())
        return mask;

    // The slot keeps the lever inside it, and the bristles' disc keeps it out: both held as one mask
    // in device pixels, so that a paint clips to it without resampling.
    mask = juce::Image (juce::Image::SingleChannel, juce::roundToInt ((float) area.getWidth() * deviceScale),
                        juce::roundToInt ((float) area.getHeight() * deviceScale), true,
                        juce::SoftwareImageType());
    juce::Graphics m (mask);
    // Window to mask pixels: with the area at x 40 and scale 2, window x 50 lands on mask x 20.
    m.addTransform (juce::AffineTransform::translation (-area.getPosition().toFloat()).scaled (deviceScale));

    // The mask starts clear, so the disc left out of this clip stays at zero coverage when the
    // slot is drawn.
    if (stemRadius > 0.0f)
        m.reduceClipRegion (outsideTheStem (frame, area.toFloat(), stemRadius));

    m.drawImage (slot, slotArea, juce::RectanglePlacement::stretchToFit);
    return mask;
}

juce::Path Lever::outsideTheStem (const Frame& frame, juce::Rectangle<float> within, float stemRadius) const
{
    const auto pivot = frame.toWindow (layout.leverPivot);
    juce::Path outside;
    outside.addRectangle (within);
    outside.addEllipse (pivot.x - stemRadius, pivot.y - stemRadius, 2.0f * stemRadius, 2.0f * stemRadius);
    // With the even-odd rule a point in both rect and disc is crossed twice and drops out. Disc
    // parts beyond the rect would count as inside, so `within` has to cover whatever is painted.
    outside.setUsingNonZeroWinding (false);
    return outside;
}

juce::Path Lever::outline (const Frame& frame, float degrees) const
{
    // The upright lever's rect down to the slot's lip, where the bristles take over from it.
    auto upright = toJuce (layout.lever);

    // With the pivot at y 200 and a lip radius of 30 the bottom moves up to 170. The inner limit
    // never lengthens the lever, the outer one keeps its height from going negative.
    if (layout.lipRadius > 0.0f)
        upright.setBottom (juce::jmax (
            upright.getY(), juce::jmin (upright.getBottom(), layout.leverPivot.y - layout.lipRadius)));

    const auto pivot = frame.toWindow (layout.leverPivot);
    // Built round the upright rect and turned afterwards, so the ring tilts with the lever instead
    // of boxing its turned bounds.
    auto ring = focusRing::around (frame.toWindow (upright));
    ring.applyTransform (juce::AffineTransform::rotation (FaceLever::toRadians (degrees), pivot.x, pivot.y));
    return ring;
}
