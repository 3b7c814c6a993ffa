/*
 * Sorts a table of embedded resources into one manifest and a map of pictures keyed by stem. The
 * constructor does the reading, and parseResourceName decides from each name what an entry is;
 * entries that do not fit or have no bytes are skipped without an error. PNG data is only
 * registered here and is decoded later by the pieces, so the source's bytes must outlive the
 * store.
 */
#include "ArtStore.h"

#include "ResourceName.h"

namespace kt
{

namespace
{
bool isUsable (const ArtSource& source) noexcept
{
    // An empty std::function compares equal to nullptr, and calling it would throw.
    return source.resourceNames != nullptr && source.resourceCount > 0 && source.getResource != nullptr;
}
} // namespace

ArtStore::ArtStore (const ArtSource& source)
{
    if (! isUsable (source))
        return;

    // The kit's defaults first, so that the plug-in's own manifest is searched before them.
    addManifests (source, "common");
    // One pass over the table per stem keeps the precedence independent of the order of the
    // entries.
    addManifests (source, "art");
    addImages (source);
}

void ArtStore::addManifests (const ArtSource& source, const juce::String& stem)
{
    for (auto i = 0; i < source.resourceCount; ++i)
    {
        const auto* rawName = source.resourceNames[i];

        if (rawName == nullptr)
            continue;

        const auto parsed = parseResourceName (juce::String::fromUTF8 (rawName));

        if (! parsed.isArt || parsed.extension != "json" || parsed.stem != stem)
            continue;

        auto size = 0;
        const auto* bytes = source.getResource (rawName, size);

        if (bytes == nullptr || size <= 0)
            continue;

        juce::var json;

        // The size is passed along, so the bytes need no terminating null. A manifest that does
        // not parse is left out and the others still count.
        if (juce::JSON::parse (juce::String::fromUTF8 (bytes, size), json).wasOk())
            manifest.add (json);
    }
}

void ArtStore::addImages (const ArtSource& source)
{
    for (auto i = 0; i < source.resourceCount; ++i)
    {
        const auto* rawName = source.resourceNames[i];

        if (rawName == nullptr)
            continue;

        const auto parsed = parseResourceName (juce::String::fromUTF8 (rawName));

        if (! parsed.isArt || parsed.extension != "png")
            continue;

        auto size = 0;
        const auto* bytes = source.getResource (rawName, size);

        if (bytes == nullptr || size <= 0)
            continue;

        // A new stem gets a null entry here, filled just below; the other densities of the same
        // stem then find that piece and join it.
        auto& piece = pieces[parsed.stem];

        if (piece == nullptr)
            piece = std::make_unique<ArtPiece>();

        piece->setSource (parsed.scale, bytes, size);
    }
}

ArtPiece* ArtStore::find (const juce::String& stem) const
{
    const auto found = pieces.find (stem);

    // A piece whose setSource calls were all refused, for instance for a scale outside 1 to 3, is
    // in the map but holds no image.
    if (found == pieces.end() || found->second->getHighestScale() == 0)
        return nullptr;

    // The store keeps ownership.
    return found->second.get();
}

juce::int64 ArtStore::releaseDecodedImages()
{
    juce::int64 freed = 0;

    for (auto& entry : pieces)
        freed += entry.second->releaseDecodedImages();

    return freed;
}

} // namespace kt
