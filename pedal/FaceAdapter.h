#pragma once

#include "FaceLayout.h"
#include "FacePixels.h"

#include "kt/art/ArtManifest.h"

#include <juce_graphics/juce_graphics.h>

/** The face part's plain types in the framework's, and the kit's parsed manifests as the face
    part's: the one place the pedal turns one into the other. */
namespace faceAdapter
{
/** The manifests as the face reads them: the same values, key by key, in the same order. */
FaceManifest manifestOf (const kt::ArtManifest& manifest);

/** An ARGB image's pixels, as the bitmap data holds them, for the face to read or write. */
inline FacePixels pixelsOf (const juce::Image::BitmapData& bitmap) noexcept
{
    jassert (bitmap.pixelFormat == juce::Image::ARGB && bitmap.pixelStride == 4 &&
             bitmap.lineStride % 4 == 0);
    return { reinterpret_cast<std::uint32_t*> (bitmap.data), bitmap.width, bitmap.height,
             bitmap.lineStride / 4 };
}

inline juce::Rectangle<float> toJuce (FaceRect rect) noexcept
{
    return { rect.x, rect.y, rect.width, rect.height };
}

inline juce::Point<float> toJuce (FacePoint point) noexcept
{
    return { point.x, point.y };
}

inline FaceRect toFace (juce::Rectangle<float> rect) noexcept
{
    return { rect.getX(), rect.getY(), rect.getWidth(), rect.getHeight() };
}

inline FacePoint toFace (juce::Point<float> point) noexcept
{
    return { point.x, point.y };
}
} // namespace faceAdapter
