#pragma once

#include "ArtManifest.h"
#include "ArtPiece.h"
#include "ArtSource.h"

#include <map>
#include <memory>

namespace kt
{

/** Everything loaded from one art source: its pieces by stem and its merged manifests. Built once;
    afterwards only the decoded images of the pieces fill in and empty out. */
class ArtStore final
{
public:
    /** An empty store: every piece is null and every lookup falls back. */
    ArtStore() = default;

    /** Registers every PNG of the source by stem and density and parses the "common" and then the
        "art" JSON manifests. Nothing is decoded yet, and no resource bytes are copied. */
    explicit ArtStore (const ArtSource& source);

    /** The piece of that stem, or null when there is none or it has no image. */
    ArtPiece* find (const juce::String& stem) const;

    const ArtManifest& getManifest() const noexcept { return manifest; }

    /** Forgets the decoded images of every piece; returns the bytes of pixels freed. */
    juce::int64 releaseDecodedImages();

private:
    void addManifests (const ArtSource& source, const juce::String& stem);
    void addImages (const ArtSource& source);

    std::map<juce::String, std::unique_ptr<ArtPiece>> pieces;
    ArtManifest manifest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtStore)
};

} // namespace kt
