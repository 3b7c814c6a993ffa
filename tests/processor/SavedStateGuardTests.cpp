#include "QuenbyProcessor.h"
#include "SavedStateGuard.h"
#include "TestHelpers.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
/** A state block around the given XML text, byte for byte: magic, byte count, text, zero. */
juce::MemoryBlock stateBlockOf (const char* xmlText)
{
    juce::MemoryBlock block;
    const uint32_t magic = 0x21324356, count = (uint32_t) std::strlen (xmlText);
    block.append (&magic, 4);
    block.append (&count, 4);
    block.append (xmlText, count + 1);
    return block;
}
} // namespace

TEST (SavedStateGuard, TurnsAwayEveryMalformedBlockAndTheProcessorKeepsItsSettings)
{
    QuenbyProcessor source;
    setParameter (source, QuenbyParameters::Rate::id, 9.0f);
    setParameter (source, "on", 0.0f);
    juce::MemoryBlock good;
    source.getStateInformation (good);

    auto withBytes = [&] (std::function<void (juce::MemoryBlock&)> edit)
    {
        auto copy = good;
        edit (copy);
        return copy;
    };
    auto fromXml = [] (const char* text)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), block);
        return block;
    };
    const auto rawXml = stateBlockOf;

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", {} },
        { "eight bytes", withBytes ([] (auto& b) { b.setSize (8); }) },
        { "no magic", withBytes ([] (auto& b) { static_cast<uint8_t*> (b.getData())[0] ^= 0xff; }) },
        { "zero byte count",
          withBytes ([] (auto& b) { std::memset (static_cast<char*> (b.getData()) + 4, 0, 4); }) },
        { "negative byte count",
          withBytes ([] (auto& b) { static_cast<uint8_t*> (b.getData())[7] = 0x80; }) },
        { "truncated XML", withBytes ([] (auto& b) { b.setSize (b.getSize() / 2); }) },
        { "not XML", rawXml ("this is not xml at all") },
        { "another root element", fromXml ("<OTHER><PARAM id=\"speed\" value=\"1.0\"/></OTHER>") },
        { "random bytes", juce::MemoryBlock (makeNoise (64, 1).data(), 256) },
        // A lead byte claiming more bytes than the text has left once made the framework's XML
        // reader run past the end of the block.
        { "text that is not UTF-8", rawXml ("<STATE><PARAM id=\"speed\" value=\"10.\xff\xff\xff") },
        // The framework's XML reader stepped past the end of these.
        { "a character reference cut short at the end", rawXml ("<STATE>&#x") },
        { "a character reference with too many digits",
          rawXml ("<STATE><PARAM id=\"on\" value=\"0.0\"/>&#x666666666;</STATE>") },
        // The framework's XML reader once never returned from this one.
        { "a processing instruction inside the state", rawXml ("<STATE><?x?>1") },
        // Not XML either; restored, it played one value and saved the other.
        { "an attribute given twice",
          rawXml ("<STATE><PARAM id=\"on\" value=\"0.0\" value=\"1.0\"/></STATE>") },
        // Binary data, which the framework allocates at the size it claims before reading it: here
        // more than it can allocate at all.
        { "binary data", rawXml ("<STATE><PARAM id=\"on\" value=\"0.0\" x=\"1\" "
                                 "base64:x=\"93000000000000006148914691236517208.25\"/></STATE>") },
        { "a parameter given twice",
          rawXml ("<STATE><PARAM id=\"speed\" value=\"1.0\"/><PARAM id=\"speed\" value=\"2.0\"/></STATE>") },
        { "a parameter given twice under another tag",
          rawXml ("<STATE><PARAM id=\"speed\" value=\"1.0\"/><X id=\"speed\" value=\"2.0\"/></STATE>") },
        // Not UTF-8 either, though the framework reads them: an overlong 'r' in a tag name (saved
        // again, it came out cut in two), a surrogate, a code point past U+10FFFF.
        { "an overlong form", rawXml ("<STATE><PARAM id=\"on\" value=\"0.0\"/><PA\xc1\xb2/></STATE>") },
        { "a surrogate", rawXml ("<STATE><PARAM id=\"on\" value=\"0.0\" x=\"\xed\xa0\x80\"/></STATE>") },
        { "past U+10FFFF",
          rawXml ("<STATE><PARAM id=\"on\" value=\"0.0\" x=\"\xf4\x90\x80\x80\"/></STATE>") },
    };

    ASSERT_NE (SavedStateGuard::read (good.getData(), (int) good.getSize(), source.parameters), nullptr);

    for (const auto& [what, block] : cases)
    {
        EXPECT_EQ (SavedStateGuard::read (block.getData(), (int) block.getSize(), source.parameters), nullptr)
            << what;

        QuenbyProcessor p;
        setParameter (p, QuenbyParameters::Rate::id, 4.5f);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (parameterValue (p, QuenbyParameters::Rate::id), 4.5f) << what;
        EXPECT_EQ (parameterValue (p, "on"), 1.0f) << what;
    }
}

TEST (SavedStateGuard, ABlockTurnedAwayLeavesNothingBehindThatChangesTheNextOnesRoundTrip)
{
    // The framework keeps the first spelling of every attribute name it reads, for the life of the
    // process. A block spelling "quenbyMark" with an overlong 'r' (0xc1 0xb2) was read and turned
    // away (its root is not STATE); the next block, well-formed and naming quenbyMark, then saved
    // with the stored spelling cut in two, and that save restored to the defaults.
    const auto first = stateBlockOf ("<OTHER quenbyMa\xc1\xb2k=\"1\"/>");
    const auto second =
        stateBlockOf ("<STATE><PARAM id=\"speed\" value=\"5.0\" quenbyMark=\"1\"/><PARAM id=\"on\" "
                      "value=\"0.0\"/></STATE>");

    QuenbyProcessor p;
    p.setStateInformation (first.getData(), (int) first.getSize());
    p.setStateInformation (second.getData(), (int) second.getSize());
    ASSERT_EQ (parameterValue (p, QuenbyParameters::Rate::id), 5.0f);
    ASSERT_EQ (parameterValue (p, "on"), 0.0f);

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    EXPECT_TRUE (
        juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9)
            .contains (" quenbyMark=\"1\""));

    QuenbyProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (parameterValue (reloaded, QuenbyParameters::Rate::id), 5.0f);
    EXPECT_EQ (parameterValue (reloaded, "on"), 0.0f);
}
