// setStateInformation takes whatever a host hands back: a block that is not a valid saved state
// changes nothing; a valid one is taken, keeps every parameter finite and in range, and saves back
// to a block that restores to exactly the same values.

#include "FuzzSupport.h"
#include "QuenbyProcessor.h"

#include <cmath>
#include <cstring>
#include <regex>
#include <set>
#include <string>

namespace
{
float valueOf (QuenbyProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

void set (QuenbyProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Well-formed UTF-8, by the table of valid byte sequences in the Unicode standard: the ranges
    allowed for the byte after each lead byte rule out overlong forms, surrogates and code points
    past U+10FFFF. */
bool isWellFormedUtf8 (const uint8_t* text, size_t length)
{
    struct Row
    {
        uint8_t leadFrom, leadTo, secondFrom, secondTo;
        size_t length;
    };
    static constexpr Row rows[] = {
        { 0x00, 0x7f, 0, 0, 1 },       { 0xc2, 0xdf, 0x80, 0xbf, 2 }, { 0xe0, 0xe0, 0xa0, 0xbf, 3 },
        { 0xe1, 0xec, 0x80, 0xbf, 3 }, { 0xed, 0xed, 0x80, 0x9f, 3 }, { 0xee, 0xef, 0x80, 0xbf, 3 },
        { 0xf0, 0xf0, 0x90, 0xbf, 4 }, { 0xf1, 0xf3, 0x80, 0xbf, 4 }, { 0xf4, 0xf4, 0x80, 0x8f, 4 },
    };

    for (size_t i = 0; i < length;)
    {
        const Row* row = nullptr;
        for (const auto& r : rows)
            if (text[i] >= r.leadFrom && text[i] <= r.leadTo)
                row = &r;

        if (row == nullptr || length - i < row->length)
            return false;
        if (row->length > 1 && (text[i + 1] < row->secondFrom || text[i + 1] > row->secondTo))
            return false;
        for (size_t k = 2; k < row->length; ++k)
            if (text[i + k] < 0x80 || text[i + k] > 0xbf)
                return false;
        i += row->length;
    }
    return true;
}

/** The XML a block carries, read from the saved-state format directly: magic, a byte count with
    its top bit clear and not zero, then well-formed UTF-8 text with no processing instruction
    inside. */
std::unique_ptr<juce::XmlElement> xmlIn (const uint8_t* data, size_t size)
{
    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356u)
        return nullptr;

    const auto count = juce::ByteOrder::littleEndianInt (data + 4);
    if (count == 0 || (count & 0x80000000u) != 0)
        return nullptr;

    // Text that is not UTF-8, or that holds a processing instruction past the XML declaration, is
    // no saved state (and the framework's reader, which fails on both, must not see it).
    const auto length = (int) std::min ((size_t) count, size - 8);
    const auto* text = reinterpret_cast<const char*> (data + 8);
    const std::string content (text, strnlen (text, (size_t) length));
    if (! isWellFormedUtf8 (reinterpret_cast<const uint8_t*> (content.data()), content.size()))
        return nullptr;

    // Nor is text with a reference that is not whole (the framework's reader steps past the end).
    static const std::regex brokenReference ("&(?!(amp|lt|gt|quot|apos);|#[0-9]{1,8};|#x[0-9a-fA-F]{1,8};)");
    if (std::regex_search (content, brokenReference))
        return nullptr;

    std::size_t firstTag = 0;
    while (firstTag < content.size() && juce::CharacterFunctions::isWhitespace (content[firstTag]))
        ++firstTag;
    if (content.find ("<?", firstTag + 1) != std::string::npos)
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, length));
}

/** Whether some element names an attribute twice, which well-formed XML never does, or holds
    binary data (the framework's "base64:" attributes), which saved states never do. */
bool hasDuplicateOrBinaryAttribute (const juce::XmlElement& element)
{
    std::set<std::string> seen;
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto name = element.getAttributeName (i).toStdString();
        if (name.rfind ("base64:", 0) == 0 || ! seen.insert (name).second)
            return true;
    }

    for (auto* child : element.getChildIterator())
        if (hasDuplicateOrBinaryAttribute (*child))
            return true;
    return false;
}

/** Whether two children of the root give the same parameter. */
bool hasDuplicateParameter (const juce::XmlElement& root)
{
    int rates = 0, ons = 0;
    for (auto* child : root.getChildIterator())
    {
        const auto id = child->getStringAttribute ("id").toStdString();
        rates += id == QuenbyParameters::Rate::id ? 1 : 0;
        ons += id == "on" ? 1 : 0;
    }
    return rates > 1 || ons > 1;
}

/** The value a PARAM child of that id gives, when it gives a finite one. */
bool storedValue (const juce::XmlElement& root, const char* id, double& value)
{
    for (auto* child : root.getChildIterator())
        if (child->hasTagName ("PARAM") && child->getStringAttribute ("id") == id)
        {
            // Only a plain decimal, as saved states write them; the framework reads stranger text
            // in ways of its own.
            const auto text = child->getStringAttribute ("value");
            if (text.isEmpty() || ! text.containsOnly ("-0123456789.") || text.lastIndexOfChar ('-') > 0)
                return false;
            value = text.getDoubleValue();
            return std::isfinite (value);
        }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    startJuceOnce();

    QuenbyProcessor p;
    set (p, QuenbyParameters::Rate::id, 4.56f);
    set (p, "on", 0.0f);
    const auto rateBefore = valueOf (p, QuenbyParameters::Rate::id);
    juce::MemoryBlock before;
    p.getStateInformation (before);

    p.setStateInformation (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()));

    const auto xml = xmlIn (data, size);
    const auto rate = valueOf (p, QuenbyParameters::Rate::id), on = valueOf (p, "on");

    if (xml == nullptr || ! xml->hasTagName ("STATE") || hasDuplicateOrBinaryAttribute (*xml) ||
        hasDuplicateParameter (*xml))
    {
        FUZZ_CHECK (rate == rateBefore);
        FUZZ_CHECK (on == 0.0f);
        juce::MemoryBlock after;
        p.getStateInformation (after);
        FUZZ_CHECK (after == before);
        return 0;
    }

    FUZZ_CHECK (std::isfinite (rate) && rate >= 0.0f && rate <= 10.0f);
    FUZZ_CHECK (on == 0.0f || on == 1.0f);

    double stored = 0.0;
    if (storedValue (*xml, QuenbyParameters::Rate::id, stored) && stored >= 0.0 && stored <= 10.0)
        FUZZ_CHECK (std::abs (rate - stored) <= 0.005 + 1e-5); // snapped to Rate's 0.01 steps

    // Saved again and restored into a fresh instance, and once more: exactly the same values. (The
    // bytes need not repeat: the framework leaves a stored text such as "4.5592" in the tree when
    // the parameter, snapped to 4.56, did not change, and it restores to 4.56 all the same.)
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    QuenbyProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    FUZZ_CHECK (valueOf (reloaded, QuenbyParameters::Rate::id) == rate);
    FUZZ_CHECK (valueOf (reloaded, "on") == on);
    juce::MemoryBlock savedAgain;
    reloaded.getStateInformation (savedAgain);
    QuenbyProcessor reloadedAgain;
    reloadedAgain.setStateInformation (savedAgain.getData(), (int) savedAgain.getSize());
    FUZZ_CHECK (valueOf (reloadedAgain, QuenbyParameters::Rate::id) == rate);
    FUZZ_CHECK (valueOf (reloadedAgain, "on") == on);

    // And it plays: the restored values reach the engine and the output stays finite.
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    for (int i = 0; i < 256; ++i)
        audio.setSample (0, i, audio.getSample (1, i) + std::sin (0.05f * (float) i));
    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            FUZZ_CHECK (std::isfinite (audio.getSample (c, i)));
    return 0;
}
