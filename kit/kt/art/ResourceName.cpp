/*
 * Splits an identifier from the right: the extension after the last underscore, then an optional
 * density suffix; what remains is the stem.
 */
#include "ResourceName.h"

namespace kt
{

namespace
{
bool isScaleDigit (juce::juce_wchar c) noexcept
{
    return c >= '1' && c <= '3';
}
} // namespace

ResourceName parseResourceName (const juce::String& identifier)
{
    ResourceName result;

    const auto lastUnderscore = identifier.lastIndexOfChar ('_');

    // Catches no underscore (-1) and a leading one (0), which would leave no stem.
    if (lastUnderscore <= 0)
        return result;

    result.extension = identifier.substring (lastUnderscore + 1).toLowerCase();
    auto stem = identifier.substring (0, lastUnderscore);
    const auto length = stem.length();

    // Tested first because "lever_2x" also fits the shorter form below, which would leave
    // "lever_".
    if (length >= 3 && stem[length - 3] == '_' && isScaleDigit (stem[length - 2]) && stem[length - 1] == 'x')
    {
        result.scale = (int) (stem[length - 2] - '0');
        stem = stem.dropLastCharacters (3);
    }
    else if (length > 2 && isScaleDigit (stem[length - 2]) && stem[length - 1] == 'x')
    {
        result.scale = (int) (stem[length - 2] - '0');
        stem = stem.dropLastCharacters (2);
    }

    result.stem = stem;
    result.isArt = stem.isNotEmpty();
    return result;
}

} // namespace kt
