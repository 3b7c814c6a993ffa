#pragma once

#include "ChorusEngine.h"
#include "QuenbyParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** The object the host drives: buses, the Rate and On parameters, the chorus engine and the saved
    state. The same class serves every plug-in format and the Standalone app.

    It knows nothing of its window: whoever builds the plug-in hands it a factory for the editor. */
class QuenbyProcessor final : public juce::AudioProcessor
{
public:
    /** Makes the editor for a processor, given the processor and its parameter tree. */
    using EditorFactory = std::function<std::unique_ptr<juce::AudioProcessorEditor> (
        juce::AudioProcessor&, juce::AudioProcessorValueTreeState&)>;

    /** Without a factory the processor has no editor. */
    explicit QuenbyProcessor (EditorFactory editorFactory = nullptr);

    const juce::String getName() const override { return "Quenby"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    /** What hosts call when playback stops or jumps: the chorus forgets what it has heard, so no
        audio from before sounds after. Rate and the switch stay as they are. */
    void reset() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return editorFactory != nullptr; }

    /** One program, which hosts list by its name; it holds no settings of its own. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState parameters;

private:
    friend struct TestAccess;

    void startEngine (double sampleRate);
    void tellTheHostEveryValue();
    void process (juce::AudioBuffer<float>& buffer, bool on) noexcept;

    std::atomic<float>* rateValue = nullptr;
    std::atomic<float>* onValue = nullptr;
    ChorusEngine engine;
    EditorFactory editorFactory;

    // Some wrappers (JUCE's LV2 client among them) prepare at the defaults and restore a project's
    // saved state afterwards. A state restored before the first block has been heard by nobody, so
    // it is taken at once: a project saved switched off starts dry, a saved Rate does not glide.
    double preparedSampleRate = 0.0;
    float preparedRate = 0.0f;
    bool preparedOn = true;
    bool awaitingFirstBlock = false;
    std::atomic<bool> stateRestored{ false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenbyProcessor)
};
