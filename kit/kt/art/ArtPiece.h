#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace kt
{

/** One named picture, embedded at up to three pixel densities (@1x, @2x, @3x). The encoded bytes
    stay where the embedding put them; each density is decoded the first time it is drawn and kept
    until the decoded images are released. */
class ArtPiece final
{
public:
    ArtPiece() = default;

    /** Registers the encoded image for density scale (1 to 3); a later call for the same density
        replaces the earlier one. The bytes are not copied and must outlive the piece. */
    void setSource (int scale, const void* data, int size);

    /** The largest density that has an image; 0 when the piece has none (it then counts as absent). */
    int getHighestScale() const noexcept { return highestScale; }

    /** The decoded image that suits a display scale (device pixels per design pixel): the density
        at or just above it, else the best one below. Empty when there is none or decoding fails. */
    juce::Image image (float displayScale) const;

    /** The size in design pixels, from the sharpest density. (0, 0) when there is none. */
    juce::Point<int> naturalSize() const;

    /** Draws the whole image into area with the given placement. */
    bool draw (juce::Graphics& g, juce::Rectangle<float> area, float displayScale,
               juce::RectanglePlacement placement) const;

    /** Draws frame number frame of a strip of frameCount equal frames laid side by side, stretched
        to fill area exactly. Frames outside the strip are clamped to it. */
    bool drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float displayScale, int frame,
                    int frameCount) const;

    /** Draws the image centred in area, turned clockwise by angle (radians); its width fills the
        area's width and it keeps its aspect. */
    bool drawRotated (juce::Graphics& g, juce::Rectangle<float> area, float displayScale, float angle) const;

    /** Forgets every decoded image and returns how many bytes of pixels that freed. The encoded
        bytes stay, so the next draw decodes again. */
    juce::int64 releaseDecodedImages();

private:
    struct Slot
    {
        const void* data = nullptr;
        int size = 0;
        mutable juce::Image decoded; // filled on first use
    };

    const juce::Image& decodedSlot (int scale) const;

    std::array<Slot, 4> entries; // index n holds @n x; index 0 is never used
    int highestScale = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtPiece)
};

} // namespace kt
