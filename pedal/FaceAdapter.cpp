/*
 * Rebuilds the framework's JSON trees as the face's own values. manifestOf hands each parsed
 * manifest to jsonOf, which calls itself for array items and object properties, so the result
 * holds no reference to the framework's objects.
 */
#include "FaceAdapter.h"

namespace
{
// The framework's parsed JSON as the face's: a void (or anything JSON has no word for) is a null.
FaceJson jsonOf (const juce::var& value)
{
    if (value.isBool())
        return FaceJson::ofBoolean ((bool) value);

    // Integers become doubles as well, exact up to 2^53; a larger 64-bit value may be rounded, as
    // 9007199254740993 is to 9007199254740992.
    if (value.isInt() || value.isInt64() || value.isDouble())
        return FaceJson::ofNumber ((double) value);

    if (value.isString())
        return FaceJson::ofString (value.toString().toStdString());

    if (const auto* array = value.getArray())
    {
        std::vector<FaceJson> items;
        items.reserve ((size_t) array->size());

        for (const auto& item : *array)
            items.push_back (jsonOf (item));

        return FaceJson::ofArray (std::move (items));
    }

    if (auto* object = value.getDynamicObject())
    {
        std::vector<FaceJson::Member> members;

        for (const auto& property : object->getProperties())
            members.emplace_back (property.name.toString().toStdString(), jsonOf (property.value));

        return FaceJson::ofObject (std::move (members));
    }

    return {};
}
} // namespace

FaceManifest faceAdapter::manifestOf (const kt::ArtManifest& manifest)
{
    FaceManifest face;

    for (const auto& parsed : manifest.parsed())
        face.add (jsonOf (parsed));

    return face;
}
