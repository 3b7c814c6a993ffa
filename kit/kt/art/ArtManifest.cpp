/*
 * Answers typed questions about the art from a stack of parsed JSON objects. The getters look up
 * dotted keys through get, which searches the stack from the last object added to the first, so
 * the order of the add calls sets the precedence. A void result is the one sign of absence; the
 * getters that take a fallback then return it whole.
 */
#include "ArtManifest.h"

#include <limits>

namespace kt
{

namespace
{
constexpr float radiansPerDegree = 0.017453292f;

// Splits at every dot; an empty name between two dots is a name too, so "a..b" never finds "a.b".
juce::StringArray splitKey (const juce::String& dottedKey)
{
    juce::StringArray names;
    auto rest = dottedKey;

    for (;;)
    {
        const auto dot = rest.indexOfChar ('.');

        // The last name has no dot after it, so a key gives one more name than it has dots:
        // "frames.lamp" gives two, and an empty key gives one empty name.
        if (dot < 0)
        {
            names.add (rest);
            return names;
        }

        names.add (rest.substring (0, dot));
        rest = rest.substring (dot + 1);
    }
}

// Looked up by comparing names rather than through an Identifier, which may not be empty.
const juce::var* findProperty (const juce::var& value, const juce::String& name)
{
    auto* object = value.getDynamicObject();

    // Numbers, strings and arrays have no named properties, so a key that goes on below one of
    // them finds nothing.
    if (object == nullptr || value.isArray())
        return nullptr;

    for (const auto& property : object->getProperties())
        if (property.name.toString() == name)
            return &property.value;

    return nullptr;
}

// A manifest is hand-edited: a number too large for an int must not become undefined behaviour.
int toInt (const juce::var& value)
{
    const auto number = (double) value;

    // Only NaN differs from itself. It would pass through the clamp unchanged, and casting it to
    // int is undefined.
    if (! (number == number))
        return 0;

    // Clamped while still a double, then cut towards zero: 1e12 becomes 2147483647 and 3.9 becomes
    // 3.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                               (double) std::numeric_limits<int>::max(), number);
}

juce::var layoutArray (const ArtManifest& manifest, const juce::String& name)
{
    auto value = manifest.get ("layout." + name);
    const auto* array = value.getArray();
    // Only the winning value is measured: a three-element array in the last manifest gives void
    // rather than the longer array of an earlier one.
    return (array != nullptr && array->size() >= 4) ? value : juce::var();
}
} // namespace

void ArtManifest::add (const juce::var& parsed)
{
    if (parsed.isObject() && ! parsed.isArray())
        manifests.push_back (parsed);
}

juce::var ArtManifest::get (const juce::String& dottedKey) const
{
    const auto names = splitKey (dottedKey);

    // Each manifest is tried with the whole path. If the last one has only layout.lamp,
    // "layout.lever" fails there at its second name, and the search starts again from the top of
    // the one before.
    for (auto it = manifests.rbegin(); it != manifests.rend(); ++it)
    {
        const juce::var* current = &*it;

        for (const auto& name : names)
        {
            current = findProperty (*current, name);

            if (current == nullptr)
                break;
        }

        if (current != nullptr && ! current->isVoid())
            return *current;
    }

    return {};
}

juce::Rectangle<float> ArtManifest::rect (const juce::String& name, juce::Rectangle<float> fallback) const
{
    const auto value = layoutArray (*this, name);

    if (value.isVoid())
        return fallback;

    const auto& array = *value.getArray();
    return { (float) (double) array[0], (float) (double) array[1], (float) (double) array[2],
             (float) (double) array[3] };
}

bool ArtManifest::hasRect (const juce::String& name) const
{
    return ! layoutArray (*this, name).isVoid();
}

int ArtManifest::frameCount (const juce::String& name, int fallback) const
{
    const auto value = get ("frames." + name);

    if (value.isVoid())
        return fallback;

    // Zero, negative numbers and NaN become 1, so the count can be used as a divisor.
    return juce::jmax (1, toInt (value));
}

juce::String ArtManifest::glyphOrder (const juce::String& fallback) const
{
    const auto value = get ("glyphs.order");
    return value.isVoid() ? fallback : value.toString();
}

std::pair<float, float> ArtManifest::knobRange (std::pair<float, float> fallback) const
{
    const auto startValue = get ("knob.startDegrees");
    const auto endValue = get ("knob.endDegrees");

    // The two ends count only as a pair; one alone is never combined with an end of the fallback.
    if (startValue.isVoid() || endValue.isVoid())
        return fallback;

    const auto start = (float) (double) startValue * radiansPerDegree;
    // A start of 200 and an end of 100 degrees give 200 for both, an empty range rather than a
    // reversed one.
    const auto end = juce::jmax ((float) (double) endValue * radiansPerDegree, start);
    return { start, end };
}

std::pair<int, int> ArtManifest::designSize (std::pair<int, int> fallback) const
{
    const auto width = get ("design.width");
    const auto height = get ("design.height");

    if (width.isVoid() || height.isVoid())
        return fallback;

    return { toInt (width), toInt (height) };
}

} // namespace kt
