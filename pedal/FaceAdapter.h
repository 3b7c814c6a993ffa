#pragma once

#include "FaceLayout.h"

#include "kt/art/ArtManifest.h"

#include <juce_graphics/juce_graphics.h>

/** The face part's plain types in the framework's, and the kit's parsed manifests as the face
    part's: the one place the pedal turns one into the other. */
namespace faceAdapter
{
/** The manifests as the face reads them: the same values, key by key, in the same order. */
FaceManifest manifestOf (const kt::ArtManifest& manifest);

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
