#include "SavedStateGuard.h"

#include <cstring>

namespace
{
// UTF-8 as the standard defines it: every sequence complete, in its shortest form, no surrogate and
// nothing above U+10FFFF. The framework's reader also takes overlong forms, but its writer then
// counts the bytes of the shortest form while it copies the stored ones, so a name spelled that way
// saves cut in two, as a block no later load accepts. Worse, the framework keeps the first spelling
// of every name it meets for the life of the process and hands it to every later block naming the
// same thing: one such block, even one turned away, would spoil the saves of well-formed ones.
bool isWellFormedUtf8 (const juce::uint8* text, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const auto lead = text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const size_t extra = lead < 0xc2 ? 0 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : lead < 0xf5 ? 3 : 0;

        if (extra == 0 || extra >= length - i)
            return false;

        juce::uint32 code = lead & (0x7fu >> extra);
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (text[i + k] & 0x3fu);
        }

        const juce::uint32 smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (code < smallest[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}

/** Whether every '&' in the text starts one of XML's five named references or a character reference
    of a few digits, each closed by its ';'. */
bool hasOnlyWholeReferences (const char* text, const char* end)
{
    const auto startsWith = [end] (const char* at, const char* word)
    { return (size_t) (end - at) >= std::strlen (word) && std::memcmp (at, word, std::strlen (word)) == 0; };

    for (const auto* c = text; c < end; ++c)
    {
        if (*c != '&')
            continue;

        if (startsWith (c, "&amp;") || startsWith (c, "&lt;") || startsWith (c, "&gt;") ||
            startsWith (c, "&quot;") || startsWith (c, "&apos;"))
            continue;

        const auto hex = startsWith (c, "&#x");
        if (! hex && ! startsWith (c, "&#"))
            return false;

        const auto* digits = c + (hex ? 3 : 2);
        const auto* d = digits;
        while (d < end && d - digits < 8 &&
               (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) *d) >= 0
                    : juce::CharacterFunctions::isDigit (*d)))
            ++d;

        if (d == digits || d == end || *d != ';')
            return false;
    }

    return true;
}

// Faults of the framework's XML reader are kept away from it, so a corrupt project can neither crash
// nor freeze the host: it trusts the length that each UTF-8 lead byte claims and runs past the end
// of the text when a byte lies; it never returns from a processing instruction inside an element
// whose text then runs to the end; and a character reference whose digits stop short of a ';' makes
// it step over the next character, past the end when that is the last. Our blocks are well-formed
// UTF-8, with whole references only and no processing instruction but the XML declaration.
bool isSafeToParse (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return false;

    if (sizeInBytes <= 8)
        return true; // too short to hold any text: the framework refuses it by itself

    const auto* bytes = static_cast<const char*> (data);
    const auto count =
        juce::jmin ((juce::uint32) sizeInBytes - 8u, juce::ByteOrder::littleEndianInt (bytes + 4));
    const auto* text = bytes + 8;

    // The framework reads the text up to its first zero byte.
    const auto* end = text;
    while (end < text + count && *end != 0)
        ++end;

    if (! isWellFormedUtf8 (reinterpret_cast<const juce::uint8*> (text), (size_t) (end - text)))
        return false;

    const auto* start = text;
    while (start < end && juce::CharacterFunctions::isWhitespace (*start))
        ++start;

    for (const auto* c = start + 1; c + 1 < end; ++c)
        if (c[0] == '<' && c[1] == '?')
            return false;

    return hasOnlyWholeReferences (text, end);
}

// XML allows an attribute only once per element, but the framework's reader keeps every copy, and
// a value tree built from them plays the first while it saves the last: such a block is malformed.
// An attribute named "base64:..." becomes binary data of the size its text claims, allocated before
// a byte is read (a few characters claimed gigabytes, or a size that cannot be allocated at all);
// we never save binary data.
bool repeatsAnAttributeOrHoldsBinary (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (element.getAttributeName (i).startsWith ("base64:"))
            return true;

        for (int j = 0; j < i; ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;
    }

    for (auto* child : element.getChildIterator())
        if (repeatsAnAttributeOrHoldsBinary (*child))
            return true;

    return false;
}

// We save one child per parameter. The framework takes a parameter's value from the last child
// naming it, whatever the child's tag, so a block naming one twice says two things at once.
bool namesAParameterTwice (const juce::XmlElement& state,
                           const juce::AudioProcessorValueTreeState& parameters)
{
    juce::StringArray named;

    for (auto* child : state.getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");

        if (parameters.getParameter (id) != nullptr && ! named.addIfNotAlreadyThere (id))
            return true;
    }

    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> SavedStateGuard::read (const void* data, int sizeInBytes,
                                                         const juce::AudioProcessorValueTreeState& parameters)
{
    if (! isSafeToParse (data, sizeInBytes))
        return nullptr;

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()) ||
        repeatsAnAttributeOrHoldsBinary (*xml) || namesAParameterTwice (*xml, parameters))
        return nullptr;

    return xml;
}
