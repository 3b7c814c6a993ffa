#pragma once

#include "AaxTypes.h"
#include "HostController.h"
#include "HostParameter.h"
#include "StemFormat.h"

#include <atomic>
#include <vector>

namespace aaxstandin
{
/** The plug-in side of one AAX instance as the framework's wrapper presents it to the host: the
    host's parameter list (the processor's parameters by their IDs, then the wrapper's master
    bypass), the two state chunks, and the audio callback. Owns its processor. */
class EffectParameters
{
public:
    static constexpr const char* masterBypassId = "MasterBypassID";
    static constexpr TypeId controlsChunkId = fourCharCode ("elck");
    static constexpr TypeId stateChunkId = fourCharCode ("juce");

    /** Creates the instance's processor through the plug-in's factory. */
    EffectParameters();
    ~EffectParameters();

    /** The creation procedure that the effect description hands the host. */
    static EffectParameters* create();

    /** The host side that parameter reports go to; may be null. */
    void setController (HostController* newController) noexcept { controller = newController; }

    int getNumberOfParameters() const noexcept { return (int) hostParameters.size(); }
    const HostParameter* getParameter (int index) const noexcept;
    const HostParameter* findParameter (const juce::String& parameterId) const noexcept;
    Result getParameterNormalizedValue (const juce::String& parameterId, double& value) const;

    /** A change made by the host (automation, its bypass control, a controls chunk). */
    Result setParameterNormalizedValue (const juce::String& parameterId, double value);

    int getNumberOfChunks() const noexcept { return 2; }
    Result getChunkIdFromIndex (int index, TypeId& chunkId) const;
    Result getChunkDescription (TypeId chunkId, juce::String& description) const;
    Result getChunk (TypeId chunkId, juce::MemoryBlock& chunk) const;
    Result setChunk (TypeId chunkId, const void* data, size_t size);

    /** Sets the processor up for a component's stem formats; the host calls this before audio. */
    Result prepare (StemFormat input, StemFormat output, double sampleRate, int maximumBlockSize);

    /** One host audio callback over the prepared stem formats' channels: the inputs are copied to
        the outputs, which are processed in place, under the processor's callback lock. Does
        nothing before the first successful prepare. */
    void render (const float* const* inputs, float* const* outputs, int numSamples) noexcept;

    bool isBypassed() const noexcept { return bypassed.load(); }

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

private:
    double currentValue (const HostParameter& hostParameter) const;

    std::unique_ptr<juce::AudioProcessor> processor;
    std::vector<HostParameter> hostParameters;
    std::atomic<bool> bypassed{ false };
    HostController* controller = nullptr;

    bool prepared = false;
    int numInputChannels = 0;
    int numOutputChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (EffectParameters)
};
} // namespace aaxstandin
