/*
 * Looks values up in a stack of parsed JSON objects. New text passes through addText and add onto
 * the end of the stack; rect and designSize read it back through get, which searches from the
 * newest down. Since get does not look at a value's type beyond null, both readers check types
 * themselves and return nothing rather than a partial result.
 */
#include "FaceManifest.h"

#include <cmath>
#include <limits>

namespace
{
// A manifest is hand-edited: a number too large for an int must not become undefined behaviour.
int toInt (double number) noexcept
{
    // Only NaN differs from itself. It would pass both comparisons below unclamped, and casting it
    // to int is undefined.
    if (! (number == number))
        return 0;

    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    return (int) (number < lowest ? lowest : (number > highest ? highest : number));
}
} // namespace

void FaceManifest::add (FaceJson parsed)
{
    if (parsed.isObject())
        manifests.push_back (std::move (parsed));
}

bool FaceManifest::addText (std::string_view text, std::string& error)
{
    auto parsed = FaceJson::parse (text, error);

    if (! error.empty())
        return false;

    if (! parsed.isObject())
    {
        error = "the manifest is not a JSON object";
        return false;
    }

    add (std::move (parsed));
    return true;
}

// The result points into the stored manifests, so it must not be kept across a later add, which
// may move them.
const FaceJson* FaceManifest::get (std::string_view dottedKey) const noexcept
{
    for (auto it = manifests.rbegin(); it != manifests.rend(); ++it)
    {
        const FaceJson* current = &*it;
        auto rest = dottedKey;

        // Split at every dot; an empty name between two dots is a name too, so "a..b" never finds "a.b".
        for (;;)
        {
            // For "layout.lever" this finds "layout", then "lever" inside it; with no dot left,
            // substr takes the whole rest.
            const auto dot = rest.find ('.');
            current = current->find (rest.substr (0, dot));

            if (current == nullptr || dot == std::string_view::npos)
                break;

            rest = rest.substr (dot + 1);
        }

        if (current != nullptr && ! current->isNull())
            return current;
    }

    return nullptr;
}

std::optional<FaceRect> FaceManifest::rect (std::string_view name) const
{
    const auto* value = get ("layout." + std::string (name));

    // A malformed entry in a later manifest still hides a good one in an earlier manifest, because
    // get has already settled on it.
    if (value == nullptr || ! value->isArray() || value->items().size() < 4)
        return {};

    const auto& items = value->items();

    for (size_t i = 0; i < 4; ++i)
        if (! items[i].isNumber())
            return {};

    return FaceRect{ (float) items[0].number(), (float) items[1].number(), (float) items[2].number(),
                     (float) items[3].number() };
}

std::optional<std::pair<int, int>> FaceManifest::designSize() const
{
    const auto* width = get ("design.width");
    const auto* height = get ("design.height");

    if (width == nullptr || height == nullptr || ! width->isNumber() || ! height->isNumber())
        return {};

    return std::pair<int, int> (toInt (width->number()), toInt (height->number()));
}
