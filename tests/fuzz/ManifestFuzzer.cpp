// The art store reads two manifests, the kit's common.json and the plug-in's art.json, split from
// the input at its first zero byte. Whatever they hold, every lookup the editor makes gives either
// the value written (the plug-in's winning key by key) or, where the data is bad or missing, the
// caller's fallback.

#include "FuzzSupport.h"
#include "kt/art/ArtStore.h"

#include <cmath>
#include <cstring>

namespace
{
/** The value at a dotted key of one parsed manifest, walking objects only; void when missing. */
juce::var lookUp (const juce::var& root, const juce::String& dottedKey)
{
    juce::StringArray names;
    names.addTokens (dottedKey, ".", "");
    auto current = root;

    for (const auto& name : names)
    {
        auto* object = current.getDynamicObject();
        if (object == nullptr || current.isArray())
            return {};

        auto found = false;
        for (const auto& property : object->getProperties())
            if (property.name.toString() == name)
            {
                current = property.value;
                found = true;
                break;
            }

        if (! found)
            return {};
    }
    return current;
}

struct Manifests
{
    juce::var common, art; // void when the text is not a JSON object

    juce::var get (const juce::String& key) const
    {
        for (const auto* manifest : { &art, &common })
        {
            const auto value = lookUp (*manifest, key);
            if (! value.isVoid())
                return value;
        }
        return {};
    }
};

juce::var objectOrVoid (const juce::String& text)
{
    juce::var parsed;
    if (text.isEmpty() || juce::JSON::parse (text, parsed).failed() || ! parsed.isObject() ||
        parsed.isArray())
        return {};
    return parsed;
}

bool same (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0 || (std::isnan (a) && std::isnan (b));
}

bool same (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return same (a.getX(), b.getX()) && same (a.getY(), b.getY()) && same (a.getWidth(), b.getWidth()) &&
           same (a.getHeight(), b.getHeight());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    startJuceOnce();

    // common.json, a zero byte, then art.json (all of it art.json when there is no zero byte).
    const std::string input (reinterpret_cast<const char*> (data), size);
    const auto zero = input.find ('\0');
    const auto common = zero == std::string::npos ? std::string() : input.substr (0, zero);
    const auto art = zero == std::string::npos ? input : input.substr (zero + 1);

    static const char* const names[] = { "common_json", "art_json", "charset_json" };
    kt::ArtSource source;
    source.resourceNames = names;
    source.resourceCount = 3;
    source.getResource = [&] (const char* name, int& bytes) -> const char*
    {
        const auto& text = std::strcmp (name, "common_json") == 0 ? common : art;
        bytes = (int) text.size();
        return text.data();
    };

    const kt::ArtStore store (source);
    const auto& manifest = store.getManifest();
    const Manifests expected{ objectOrVoid (juce::String::fromUTF8 (common.data(), (int) common.size())),
                              objectOrVoid (juce::String::fromUTF8 (art.data(), (int) art.size())) };

    const juce::Rectangle<float> fallback (1.0f, 2.0f, 3.0f, 4.0f);
    for (const auto* name : { "lever", "leverPivot", "lamp", "logo", "footswitch" })
    {
        const auto value = expected.get (juce::String ("layout.") + name);
        const auto* array = value.getArray();
        const auto usable = array != nullptr && array->size() >= 4;
        FUZZ_CHECK (manifest.hasRect (name) == usable);
        const auto rect = manifest.rect (name, fallback);
        if (! usable)
            FUZZ_CHECK (same (rect, fallback));
        else
            FUZZ_CHECK (same (rect, { (float) (double) (*array)[0], (float) (double) (*array)[1],
                                      (float) (double) (*array)[2], (float) (double) (*array)[3] }));
    }

    for (const auto* name : { "lamp", "toggle", "knob" })
    {
        const auto count = manifest.frameCount (name, -7);
        FUZZ_CHECK (expected.get (juce::String ("frames.") + name).isVoid() ? count == -7 : count >= 1);
    }

    const auto glyphs = manifest.glyphOrder ("fallback");
    FUZZ_CHECK (expected.get ("glyphs.order").isVoid() ? glyphs == "fallback"
                                                       : glyphs == expected.get ("glyphs.order").toString());

    const std::pair<float, float> knobFallback (-1.0f, 1.0f);
    const auto range = manifest.knobRange (knobFallback);
    if (expected.get ("knob.startDegrees").isVoid() || expected.get ("knob.endDegrees").isVoid())
        FUZZ_CHECK (range == knobFallback);
    else if (! std::isnan (range.first) && ! std::isnan (range.second))
        FUZZ_CHECK (range.second >= range.first);

    const std::pair<int, int> designFallback (560, 600);
    const auto design = manifest.designSize (designFallback);
    if (expected.get ("design.width").isVoid() || expected.get ("design.height").isVoid())
        FUZZ_CHECK (design == designFallback);

    FUZZ_CHECK (store.find ("lever") == nullptr); // no images in this source
    return 0;
}
