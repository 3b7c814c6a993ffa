// parseResourceName reads stem, density and type back from an embedded resource's identifier. Any
// identifier: art exactly when something is left of the stem, and the parts put back together give
// the identifier again.

#include "FuzzSupport.h"
#include "kt/art/ResourceName.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Identifiers are text; bytes that are not UTF-8 are no identifier at all.
    const auto* text = reinterpret_cast<const char*> (data);
    if (! juce::CharPointer_UTF8::isValidString (text, (int) size))
        return 0;

    // Over-long forms (lead bytes 0xc0 and 0xc1, or 0xe0 and 0xf0 with a small second byte) decode
    // to characters the framework's strings do not count the way they store them.
    for (size_t i = 0; i < size; ++i)
        if (data[i] == 0xc0 || data[i] == 0xc1 || data[i] >= 0xf5 ||
            (i + 1 < size && data[i] == 0xe0 && data[i + 1] < 0xa0) ||
            (i + 1 < size && data[i] == 0xf0 && data[i + 1] < 0x90))
            return 0;

    const auto identifier = juce::String::fromUTF8 (text, (int) size);
    const auto parsed = kt::parseResourceName (identifier);
    const auto lastUnderscore = identifier.lastIndexOfChar ('_');

    FUZZ_CHECK (parsed.scale >= 1 && parsed.scale <= 3);

    if (lastUnderscore <= 0)
    {
        FUZZ_CHECK (! parsed.isArt);
        return 0;
    }

    const auto extension = identifier.substring (lastUnderscore + 1);
    FUZZ_CHECK (parsed.extension == extension.toLowerCase());
    FUZZ_CHECK (! parsed.extension.containsChar ('_'));
    FUZZ_CHECK (parsed.isArt == parsed.stem.isNotEmpty());

    // The stem, then the density as written ("_2x", "2x" or nothing at 1x), then the type.
    const auto beforeType = identifier.substring (0, lastUnderscore);
    const auto density = beforeType.substring (parsed.stem.length());
    FUZZ_CHECK (beforeType.startsWith (parsed.stem));

    if (parsed.scale == 1 && density.isEmpty())
        return 0;

    const auto digit = juce::String (parsed.scale) + "x";
    FUZZ_CHECK (density == digit || density == "_" + digit);
    return 0;
}
