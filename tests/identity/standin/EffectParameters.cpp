/*
 * Wraps one processor so that a host can list its parameters, save and restore its state and run
 * its audio. The parameter list is built once at construction, and lookups and value access work
 * from it. Values live in the processor, except for the wrapper's bypass flag, which is kept here.
 * prepare must succeed before render runs the processor, and both take the processor's callback
 * lock so that the layout cannot change in the middle of a block.
 */
#include "EffectParameters.h"

#include "PlugInFactory.h"

#include <cmath>
#include <limits>

namespace aaxstandin
{
namespace
{
juce::String parameterIdOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->getParameterID();

    // A parameter without an ID is known by its position, so the third one becomes "2" and
    // reordering such parameters changes their IDs.
    return juce::String (parameter.getParameterIndex());
}
} // namespace

EffectParameters::EffectParameters()
    : processor (createPlugInProcessor())
{
    // The entries borrow the processor's parameter pointers, which stay valid because this object
    // owns the processor for its whole life.
    for (auto* parameter : processor->getParameters())
        hostParameters.push_back ({ parameterIdOf (*parameter), parameter->getName (1024),
                                    (double) parameter->getDefaultValue(), parameter->getNumSteps(),
                                    parameter->isBoolean(), parameter });

#if ! JucePlugin_AAXDisableBypass
    // The processor has no bypass parameter of its own, so the wrapper supplies the one that the
    // host's bypass control drives.
    hostParameters.push_back ({ masterBypassId, "Master Bypass", 0.0, 2, true, nullptr });
#endif
}

EffectParameters::~EffectParameters() = default;

EffectParameters* EffectParameters::create()
{
    return new EffectParameters();
}

// Null for an index outside the list: with 3 entries, 0 to 2 are valid, and -1 and 3 give null.
const HostParameter* EffectParameters::getParameter (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, getNumberOfParameters()) ? &hostParameters[(size_t) index]
                                                                     : nullptr;
}

const HostParameter* EffectParameters::findParameter (const juce::String& parameterId) const noexcept
{
    for (auto& hostParameter : hostParameters)
        if (hostParameter.id == parameterId)
            return &hostParameter;

    return nullptr;
}

double EffectParameters::currentValue (const HostParameter& hostParameter) const
{
    // A null pointer marks the master bypass, whose value is the flag itself.
    if (hostParameter.parameter == nullptr)
        return bypassed.load() ? 1.0 : 0.0;

    return (double) hostParameter.parameter->getValue();
}

Result EffectParameters::getParameterNormalizedValue (const juce::String& parameterId, double& value) const
{
    auto* hostParameter = findParameter (parameterId);

    if (hostParameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    value = currentValue (*hostParameter);
    return AAX_SUCCESS;
}

Result EffectParameters::setParameterNormalizedValue (const juce::String& parameterId, double value)
{
    auto* hostParameter = findParameter (parameterId);

    if (hostParameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    // Out-of-range values are clamped, so 1.7 is stored as 1.0.
    const auto normalised = (float) juce::jlimit (0.0, 1.0, value);

    if (auto* parameter = hostParameter->parameter)
    {
        // The host already knows the value: tell the processor's listeners (the editor), not the host.
        parameter->setValue (normalised);
        parameter->sendValueChangedMessageToListeners (normalised);
    }
    else
    {
        // The bypass is a switch: 0.5 turns it on and 0.49 turns it off, and it reads back as
        // exactly 1.0 or 0.0.
        bypassed = normalised >= 0.5f;
    }

    return AAX_SUCCESS;
}

Result EffectParameters::getChunkIdFromIndex (int index, TypeId& chunkId) const
{
    if (index == 0)
        chunkId = controlsChunkId;
    else if (index == 1)
        chunkId = stateChunkId;
    else
        return AAX_ERROR_INVALID_CHUNK_INDEX;

    return AAX_SUCCESS;
}

Result EffectParameters::getChunkDescription (TypeId chunkId, juce::String& description) const
{
    if (chunkId == controlsChunkId)
        description = "Complete Controls State";
    else if (chunkId == stateChunkId)
        description = {};
    else
        return AAX_ERROR_INVALID_CHUNK_ID;

    return AAX_SUCCESS;
}

Result EffectParameters::getChunk (TypeId chunkId, juce::MemoryBlock& chunk) const
{
    // Emptied first, so an unknown ID leaves no old data in the caller's block.
    chunk.reset();

    if (chunkId == stateChunkId)
    {
        processor->getStateInformation (chunk);
        return AAX_SUCCESS;
    }

    if (chunkId == controlsChunkId)
    {
        // Every host parameter's normalised value, by ID.
        juce::MemoryOutputStream out (chunk, false);
        // The count comes first, then an ID and a double for each parameter; setChunk must read
        // them back in this same order.
        out.writeInt (getNumberOfParameters());

        for (auto& hostParameter : hostParameters)
        {
            out.writeString (hostParameter.id);
            out.writeDouble (currentValue (hostParameter));
        }

        return AAX_SUCCESS;
    }

    return AAX_ERROR_INVALID_CHUNK_ID;
}

Result EffectParameters::setChunk (TypeId chunkId, const void* data, size_t size)
{
    // Null is accepted with size 0, which counts as an empty chunk.
    if (data == nullptr && size > 0)
        return AAX_ERROR_NULL_OBJECT;

    if (chunkId == stateChunkId)
    {
        // setStateInformation takes an int, so a larger size would not survive the cast below.
        if (size > (size_t) std::numeric_limits<int>::max())
            return AAX_ERROR_INVALID_ARGUMENT;

        processor->setStateInformation (data, (int) size);

        // The host cannot see inside this chunk, so it is told every value the restore may have set.
        if (controller != nullptr)
            for (auto& hostParameter : hostParameters)
                if (hostParameter.parameter != nullptr)
                    controller->parameterChanged (hostParameter.id, currentValue (hostParameter));

        return AAX_SUCCESS;
    }

    if (chunkId == controlsChunkId)
    {
        juce::MemoryInputStream in (data, size, false);
        const auto count = in.readInt();

        // Stops at the end of the data even when the count promises more. Entries match by ID
        // rather than position, and an unknown ID is skipped because the setter's error is
        // ignored.
        for (int i = 0; i < count && ! in.isExhausted(); ++i)
        {
            const auto parameterId = in.readString();
            const auto value = in.readDouble();

            // The setter's clamp would let a NaN through, so non-finite values are dropped and the
            // parameter keeps its value.
            if (std::isfinite (value))
                setParameterNormalizedValue (parameterId, value);
        }

        return AAX_SUCCESS;
    }

    return AAX_ERROR_INVALID_CHUNK_ID;
}

Result EffectParameters::prepare (StemFormat input, StemFormat output, double sampleRate,
                                  int maximumBlockSize)
{
    if (sampleRate <= 0.0 || maximumBlockSize <= 0)
        return AAX_ERROR_INVALID_ARGUMENT;

    // Worked out before anything is touched, so a refused format leaves an earlier preparation
    // running.
    const auto layout = layoutForMainBuses (*processor, channelSetFor (input), channelSetFor (output));

    if (! layout.has_value())
        return AAX_ERROR_UNIMPLEMENTED;

    const juce::ScopedLock lock (processor->getCallbackLock());

    if (prepared)
        processor->releaseResources();

    // Stays false until the end: if the layout is refused below, render still copies audio by the
    // old channel counts but does not call the released processor.
    prepared = false;

    if (! processor->setBusesLayout (*layout))
        return AAX_ERROR_UNIMPLEMENTED;

    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);

    // Read after the layout change, since render walks its channel pointers by these totals, which
    // cover every bus and not just the main ones.
    numInputChannels = processor->getTotalNumInputChannels();
    numOutputChannels = processor->getTotalNumOutputChannels();
    prepared = true;
    return AAX_SUCCESS;
}

void EffectParameters::render (const float* const* inputs, float* const* outputs, int numSamples) noexcept
{
    const juce::ScopedLock lock (processor->getCallbackLock());

    for (int channel = 0; channel < numOutputChannels; ++channel)
    {
        if (channel < numInputChannels)
        {
            // A host may pass the same buffer for both, and then the audio is already in place.
            if (outputs[channel] != inputs[channel])
                std::copy (inputs[channel], inputs[channel] + numSamples, outputs[channel]);
        }
        else
        {
            // Outputs without a matching input start silent: for mono to stereo, channel 0 is
            // copied and channel 1 is zeroed.
            std::fill (outputs[channel], outputs[channel] + numSamples, 0.0f);
        }
    }

    // The outputs are the processing buffer, so a layout with more inputs than outputs is not run.
    if (! prepared || numInputChannels > numOutputChannels)
        return;

    juce::AudioBuffer<float> buffer (outputs, numOutputChannels, numSamples);
    juce::MidiBuffer midi;

    if (bypassed.load())
        processor->processBlockBypassed (buffer, midi);
    else
        processor->processBlock (buffer, midi);
}
} // namespace aaxstandin
