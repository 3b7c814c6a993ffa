#pragma once

#include "ArtManifest.h"
#include "ArtPiece.h"
#include "ArtStore.h"

#include <juce_graphics/juce_graphics.h>

namespace kt
{

/** One editor's view of its art: the kit's own pieces looked up once, a copy of the manifests and
    the editor's current scale. The look-and-feel, the badge and the controls hold it by pointer.
    The pointers stay valid while the editor holds the art cache. */
struct KitArt
{
    /** No store: every piece is null and every manifest lookup falls back. */
    KitArt() = default;

    explicit KitArt (ArtStore& storeToUse);

    /** The store's piece of that stem, or null (also when there is no store). */
    ArtPiece* piece (const juce::String& stem) const;

    /** Device pixels per design pixel when painting into g: the context's physical pixel scale
        (2 on a 200 % display, 1 in an ordinary image) times the editor scale. */
    float displayScale (const juce::Graphics& g) const;

    ArtPiece* knob = nullptr;
    ArtPiece* toggle = nullptr;
    ArtPiece* button = nullptr;
    ArtPiece* lamp = nullptr;
    ArtPiece* bezel = nullptr;
    ArtPiece* glyphs = nullptr;
    ArtPiece* panel = nullptr;
    ArtPiece* lettering = nullptr;
    ArtPiece* selector = nullptr;

    ArtManifest manifest;
    ArtStore* store = nullptr;

    /** The design area's width in the window over the design width; kept up to date by the editor. */
    float scale = 1.0f;
};

} // namespace kt
