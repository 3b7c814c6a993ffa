#pragma once

#include "FaceJson.h"
#include "FaceRect.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/** The art manifests the face is read from, defaults first and the plug-in's own last. A value is
    found by a dotted key ("layout.lever", "design.width"); the last manifest that has the key wins,
    key by key, so a manifest overrides one default without repeating its siblings. A JSON null
    counts as missing. */
class FaceManifest final
{
public:
    /** Appends a manifest; anything but an object is ignored. */
    void add (FaceJson parsed);

    /** Parses the text and appends it; on failure nothing is added and `error` says why. */
    bool addText (std::string_view text, std::string& error);

    bool isEmpty() const noexcept { return manifests.empty(); }

    /** The value at a dotted key, or nullptr. */
    const FaceJson* get (std::string_view dottedKey) const noexcept;

    /** layout.<name> as [x, y, width, height]: an array of at least four numbers, or nothing. */
    std::optional<FaceRect> rect (std::string_view name) const;

    /** design.width and design.height, each a number, limited to the range of an int. */
    std::optional<std::pair<int, int>> designSize() const;

private:
    std::vector<FaceJson> manifests;
};
