#include "QuenbyProcessor.h"

QuenbyProcessor::QuenbyProcessor (EditorFactory factory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, QuenbyParameters::stateType, QuenbyParameters::createLayout())
    , speedValue (parameters.getRawParameterValue (QuenbyParameters::Rate::id))
    , onValue (parameters.getRawParameterValue (QuenbyParameters::On::id))
    , editorFactory (std::move (factory))
{
    setLatencySamples (0);
}

void QuenbyProcessor::prepareToPlay (double sampleRate, int)
{
    startEngine (sampleRate);
    setLatencySamples (0);
}

void QuenbyProcessor::startEngine (double sampleRate)
{
    preparedSampleRate = sampleRate;
    preparedSpeed = speedValue->load();
    preparedOn = onValue->load() > 0.5f;
    awaitingFirstBlock = true;
    stateRestored = false;

    engine.setTargetRate ((double) preparedSpeed);
    engine.prepare (sampleRate);
    engine.setRate ((double) preparedSpeed);
    engine.setMix (preparedOn ? 1.0 : 0.0);
}

void QuenbyProcessor::reset()
{
    // Hosts may call this from a thread of their own; wrappers hold the same lock around blocks.
    const juce::ScopedLock lock (getCallbackLock());
    engine.setTargetRate ((double) speedValue->load());
    engine.reset();
}

void QuenbyProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, onValue->load() > 0.5f);
}

void QuenbyProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void QuenbyProcessor::process (juce::AudioBuffer<float>& buffer, bool on) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    const auto numSamples = buffer.getNumSamples();

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    const auto speed = speedValue->load();

    if (awaitingFirstBlock)
    {
        // Re-preparing at an unchanged sample rate reuses the delay lines: nothing is allocated.
        if (stateRestored.exchange (false) &&
            (speed != preparedSpeed || (onValue->load() > 0.5f) != preparedOn))
            startEngine (preparedSampleRate);

        awaitingFirstBlock = false;
    }

    engine.setTargetRate ((double) speed);
    engine.process (buffer.getArrayOfWritePointers(), juce::jmin (buffer.getNumChannels(), 2), numSamples,
                    on);
}

bool QuenbyProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto out = layout.getMainOutputChannelSet();
    const auto in = layout.getMainInputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return in == out;
}

juce::AudioProcessorEditor* QuenbyProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this, parameters).release() : nullptr;
}

void QuenbyProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destination);
}

namespace
{
// Two faults of the framework's XML reader are kept away from it, so a corrupt project can neither
// crash nor freeze the host: it trusts the length that each UTF-8 lead byte claims and runs past
// the end of the text when a byte lies, and it never returns from a processing instruction inside
// an element whose text then runs to the end. Our blocks are UTF-8 with no processing instruction
// but the XML declaration at the start.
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

    if (! juce::CharPointer_UTF8::isValidString (text, (int) count))
        return false;

    const auto* end = text;
    while (end < text + count && *end != 0)
        ++end;

    const auto* start = text;
    while (start < end && juce::CharacterFunctions::isWhitespace (*start))
        ++start;

    for (const auto* c = start + 1; c + 1 < end; ++c)
        if (c[0] == '<' && c[1] == '?')
            return false;

    return true;
}

// XML allows an attribute only once per element, but the framework's reader keeps every copy, and
// a value tree built from them plays the first while it saves the last: such a block is malformed.
bool repeatsAnAttribute (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        for (int j = 0; j < i; ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;

    for (auto* child : element.getChildIterator())
        if (repeatsAnAttribute (*child))
            return true;

    return false;
}
} // namespace

void QuenbyProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! isSafeToParse (data, sizeInBytes))
        return;

    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()) && ! repeatsAnAttribute (*xml))
        {
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
            stateRestored = true;
        }
}
