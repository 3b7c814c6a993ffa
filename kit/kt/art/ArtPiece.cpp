/*
 * Chooses, decodes and draws one picture from its encoded densities. setSource fills a slot, and
 * the draw calls reach it through image, which picks the density, and decodedSlot, which decodes
 * on first use. That cache is mutable, so the const calls do write to the piece. Drawing returns
 * false when nothing could be drawn, which lets the caller draw something else.
 */
#include "ArtPiece.h"

#include <cmath>

namespace kt
{

namespace
{
// 1.0 wants @1x, anything up to 2.0 wants @2x, anything above wants @3x. The small allowance keeps
// a scale that is 1 or 2 give or take rounding on the lower density; NaN and non-positive scales
// fail both comparisons and want @1x.
int wantedScale (float displayScale) noexcept
{
    // 1.0005 gives ceil (0.9995) = 1, while 1.25 gives 2 and 2.5 gives 3.
    const auto wanted = std::ceil ((double) displayScale - 0.001);

    if (wanted >= 3.0)
        return 3;

    if (wanted >= 2.0)
        return 2;

    return 1;
}

bool isDrawableArea (juce::Rectangle<float> area) noexcept
{
    // A NaN width or height fails these tests too.
    return area.getWidth() > 0.0f && area.getHeight() > 0.0f;
}
} // namespace

void ArtPiece::setSource (int scale, const void* data, int size)
{
    if (scale < 1 || scale > 3 || data == nullptr || size <= 0)
        return;

    auto& slot = entries[(size_t) scale];
    slot.data = data;
    slot.size = size;
    // Without this, decodedSlot would go on returning the picture decoded from the earlier bytes.
    slot.decoded = {};
    highestScale = juce::jmax (highestScale, scale);
}

const juce::Image& ArtPiece::decodedSlot (int scale) const
{
    const auto& slot = entries[(size_t) scale];

    // Bytes that fail to decode leave the image invalid, so they are tried again on each call.
    if (! slot.decoded.isValid() && slot.data != nullptr && slot.size > 0)
        slot.decoded = juce::ImageFileFormat::loadFrom (slot.data, (size_t) slot.size);

    return slot.decoded;
}

juce::Image ArtPiece::image (float displayScale) const
{
    if (highestScale == 0)
        return {};

    const auto wanted = wantedScale (displayScale);
    // 0 means "none found yet" and keeps the loops going. With @1x and @3x present, a wanted 2
    // picks 3; with @1x alone, the first loop finds nothing and the second picks 1.
    auto chosen = 0;

    // A sharper image scaled down looks better than a blurrier one scaled up.
    for (auto n = wanted; n <= 3 && chosen == 0; ++n)
        if (entries[(size_t) n].data != nullptr)
            chosen = n;

    for (auto n = wanted - 1; n >= 1 && chosen == 0; --n)
        if (entries[(size_t) n].data != nullptr)
            chosen = n;

    if (chosen == 0)
        return {};

    // The choice rests on which bytes are registered; if these fail to decode, no other density is
    // tried.
    return decodedSlot (chosen);
}

juce::Point<int> ArtPiece::naturalSize() const
{
    if (highestScale == 0)
        return {};

    const auto& decoded = decodedSlot (highestScale);

    if (! decoded.isValid())
        return {};

    // Whole-number division: a @3x image 301 pixels wide counts as 100.
    return { decoded.getWidth() / highestScale, decoded.getHeight() / highestScale };
}

bool ArtPiece::draw (juce::Graphics& g, juce::Rectangle<float> area, float displayScale,
                     juce::RectanglePlacement placement) const
{
    if (! isDrawableArea (area))
        return false;

    const auto img = image (displayScale);

    if (! img.isValid())
        return false;

    g.drawImage (img, area, placement, false);
    return true;
}

bool ArtPiece::drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float displayScale, int frame,
                          int frameCount) const
{
    if (! isDrawableArea (area) || frameCount < 1)
        return false;

    const auto img = image (displayScale);

    if (! img.isValid())
        return false;

    // Any remainder is left unused at the right edge: 100 pixels in 3 frames give cells of 33.
    // More frames than pixels give 0, which is refused below.
    const auto cellWidth = img.getWidth() / frameCount;

    if (cellWidth <= 0)
        return false;

    const auto index = juce::jlimit (0, frameCount - 1, frame);
    const auto cell = img.getClippedImage ({ index * cellWidth, 0, cellWidth, img.getHeight() });
    g.drawImage (cell, area, juce::RectanglePlacement::stretchToFit, false);
    return true;
}

bool ArtPiece::drawRotated (juce::Graphics& g, juce::Rectangle<float> area, float displayScale,
                            float angle) const
{
    if (! isDrawableArea (area))
        return false;

    const auto img = image (displayScale);

    if (! img.isValid() || img.getWidth() <= 0)
        return false;

    const auto w = (float) img.getWidth();
    const auto h = (float) img.getHeight();
    const auto k = area.getWidth() / w;
    const auto centre = area.getCentre();

    // The image's centre is moved to the origin first, so that scaling and turning happen about
    // it. The one factor k comes from the width: a 200 x 100 image in an area 50 wide has k = 0.25
    // and is drawn 50 x 25, whatever the area's height.
    const auto transform = juce::AffineTransform::translation (-w * 0.5f, -h * 0.5f)
                               .scaled (k)
                               .rotated (angle)
                               .translated (centre.x, centre.y);

    // Puts the caller's resampling quality back on return.
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (img, transform, false);
    return true;
}

juce::int64 ArtPiece::releaseDecodedImages()
{
    juce::int64 freed = 0;

    for (auto& slot : entries)
    {
        // Counted at four bytes a pixel whatever the image's format, so 100 x 50 adds 20000. The
        // cast comes first so that the product is computed in 64 bits.
        if (slot.decoded.isValid())
            freed += (juce::int64) slot.decoded.getWidth() * slot.decoded.getHeight() * 4;

        slot.decoded = {};
    }

    return freed;
}

} // namespace kt
