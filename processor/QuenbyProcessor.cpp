#include "QuenbyProcessor.h"

#include "SavedStateGuard.h"

QuenbyProcessor::QuenbyProcessor (EditorFactory factory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, QuenbyParameters::stateType, QuenbyParameters::createLayout())
    , rateValue (parameters.getRawParameterValue (QuenbyParameters::Rate::id))
    , onValue (parameters.getRawParameterValue (QuenbyParameters::On::id))
    , editorFactory (std::move (factory))
{
    setLatencySamples (0);
}

void QuenbyProcessor::prepareToPlay (double sampleRate, int)
{
    startEngine (sampleRate);
    setLatencySamples (0);
    tellTheHostEveryValue();
}

void QuenbyProcessor::tellTheHostEveryValue()
{
    // An LV2 host learns a parameter's value only from the plug-in (the framework's LV2 client
    // sends the host every value reported here, at its next run), never from the metadata's
    // defaults or a restored state; other formats' hosts read the values themselves. The framework
    // prepares an LV2 instance once, as it is made, and before any state is restored.
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void QuenbyProcessor::startEngine (double sampleRate)
{
    preparedSampleRate = sampleRate;
    preparedRate = rateValue->load();
    preparedOn = onValue->load() > 0.5f;
    awaitingFirstBlock = true;
    stateRestored = false;

    engine.start (sampleRate, (double) preparedRate, preparedOn);
}

void QuenbyProcessor::reset()
{
    // Hosts may call this from a thread of their own; wrappers hold the same lock around blocks.
    const juce::ScopedLock lock (getCallbackLock());
    engine.setTargetRate ((double) rateValue->load());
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

    const auto rate = rateValue->load();

    if (awaitingFirstBlock)
    {
        // Re-preparing at an unchanged sample rate reuses the delay lines: nothing is allocated.
        if (stateRestored.exchange (false) &&
            (rate != preparedRate || (onValue->load() > 0.5f) != preparedOn))
            startEngine (preparedSampleRate);

        awaitingFirstBlock = false;
    }

    engine.setTargetRate ((double) rate);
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

void QuenbyProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = SavedStateGuard::read (data, sizeInBytes, parameters))
    {
        parameters.replaceState (juce::ValueTree::fromXml (*xml));
        stateRestored = true;
        tellTheHostEveryValue();
    }
}
