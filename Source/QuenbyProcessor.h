#pragma once

#include "ChorusEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The object the host drives: buses, the "speed" and "on" parameters, the chorus engine and the
    saved state. The same class serves every plug-in format and the Standalone app. */
class QuenbyProcessor : public juce::AudioProcessor
{
public:
    QuenbyProcessor();

    const juce::String getName() const override { return "Quenby"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** For tests and tools: the engine as the last block left it. */
    const ChorusEngine& getEngine() const noexcept { return engine; }

    juce::AudioProcessorValueTreeState parameters;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void startEngine (double sampleRate);
    void process (juce::AudioBuffer<float>& buffer, bool on) noexcept;

    std::atomic<float>* speedValue = nullptr;
    std::atomic<float>* onValue = nullptr;
    ChorusEngine engine;

    // Some wrappers (JUCE's LV2 client among them) prepare at the defaults and restore a project's
    // saved state afterwards. A state restored before the first block has been heard by nobody, so
    // it is taken at once: a project saved switched off starts dry, a saved Rate does not glide.
    double preparedSampleRate = 0.0;
    float preparedSpeed = 0.0f;
    bool preparedOn = true;
    bool awaitingFirstBlock = false;
    std::atomic<bool> stateRestored{ false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenbyProcessor)
};
