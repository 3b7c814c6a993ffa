/*
 * Drives the processor through the calls a host makes and checks what comes back: its description,
 * layouts, saved state and sound. Seeded noise goes through the block callbacks in place, and the
 * result is compared bit for bit with the dry input, with a reference chorus fed the same blocks,
 * or with a second processor. Order matters throughout: values set before prepareToPlay are where
 * the sound starts, while values set once audio has run are approached by a glide or fade. Where
 * the output alone cannot tell how far a fade has come, the tests read the engine's mix, 0 for dry
 * and 1 for full chorus.
 */
#include "AllocationCounter.h"
#include "ChorusReference.h"
#include "QuenbyProcessor.h"
#include "TestAccess.h"
#include "TestHelpers.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// A disabled set adds no bus at all, so the layout then has an empty list on that side and not a
// bus without channels.
Layout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    Layout layout;
    if (! in.isDisabled())
        layout.inputBuses.add (in);
    if (! out.isDisabled())
        layout.outputBuses.add (out);
    return layout;
}

// The same seed gives the same noise, and each channel takes the next seed. The channels therefore
// differ, and a swap or a copy between them shows up in the comparisons.
juce::AudioBuffer<float> noiseBuffer (int channels, int samples, uint32_t seed)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
    {
        const auto noise = makeNoise (samples, seed + (uint32_t) c);
        buffer.copyFrom (c, 0, noise.data(), samples);
    }
    return buffer;
}

// Compares bits, not values, so even 0.0 against -0.0 counts as a difference. The length comes
// from the first buffer, so the second must be at least as long; samples before the start index
// are ignored.
bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel,
                int from = 0)
{
    return std::memcmp (a.getReadPointer (channel, from), b.getReadPointer (channel, from),
                        sizeof (float) * (std::size_t) (a.getNumSamples() - from)) == 0;
}

// Feeds the audio through in place, as a host does, and lets the last block be shorter: 5000
// samples in blocks of 441 make 11 full blocks and one of 149.
void processInBlocks (QuenbyProcessor& p, juce::AudioBuffer<float>& audio, int blockSize,
                      bool bypassed = false)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto n = std::min (blockSize, audio.getNumSamples() - start);
        // Refers to the caller's samples without copying them, so the processor's output lands
        // directly in the audio passed in.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        if (bypassed)
            p.processBlockBypassed (view, midi);
        else
            p.processBlock (view, midi);
    }
}
} // namespace

TEST (QuenbyProcessor, ItsEditorIsTheOneItsFactoryMakesForItAndItsParameterTree)
{
    // Filled in by the factory below, so the test can check that it was given this processor and
    // this tree and not merely that some editor appeared.
    juce::AudioProcessor* askedFor = nullptr;
    juce::AudioProcessorValueTreeState* treeGiven = nullptr;
    QuenbyProcessor p (
        [&] (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters)
        {
            askedFor = &processor;
            treeGiven = &parameters;
            return std::make_unique<juce::GenericAudioProcessorEditor> (processor);
        });

    EXPECT_TRUE (p.hasEditor());
    // The call hands over ownership. Declared after the processor, the editor is also destroyed
    // before it, which it needs because it refers to the processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (askedFor, &p);
    EXPECT_EQ (treeGiven, &p.parameters);
}

TEST (QuenbyProcessor, AFreshInstanceDescribesItselfAsAPlainEffect)
{
    QuenbyProcessor p;
    EXPECT_EQ (p.getName(), "Quenby");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // Hosts and validators refuse a nameless program.
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_FALSE (p.hasEditor()); // its window comes from whoever builds the plug-in
    EXPECT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
    // This type is also the tag of the saved XML, so changing it would alter the format of saved
    // projects.
    EXPECT_EQ (p.parameters.state.getType().toString(), "STATE");

    const auto& params = p.getParameters();
    // Stops the test on a wrong count, because the lines below index into the list. The order is
    // checked too: Rate first, On second.
    ASSERT_EQ (params.size(), 2);
    auto* rate = dynamic_cast<juce::AudioParameterFloat*> (params[0]);
    auto* on = dynamic_cast<juce::AudioParameterBool*> (params[1]);
    ASSERT_NE (rate, nullptr);
    ASSERT_NE (on, nullptr);
    EXPECT_EQ (rate->getParameterID(), "speed"); // written out: hosts' saved projects hold this ID
    EXPECT_EQ (rate->getName (100), "Rate");
    EXPECT_EQ (rate->getVersionHint(), 1);
    EXPECT_EQ (rate->range.start, 0.0f);
    EXPECT_EQ (rate->range.end, 10.0f);
    EXPECT_EQ (rate->range.interval, 0.01f);
    EXPECT_EQ (rate->range.skew, 1.0f);
    EXPECT_EQ (rate->get(), 3.0f);
    EXPECT_EQ (on->getParameterID(), "on");
    EXPECT_EQ (on->getName (100), "On");
    EXPECT_EQ (on->getVersionHint(), 1);
    EXPECT_TRUE (on->get());
    for (auto* parameter : params)
    {
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getLabel(), "");
    }
}

TEST (QuenbyProcessor, AcceptsOnlyMonoAndStereoWithMatchingInput)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Only equal mono or stereo pairs pass. The refused ones cover unequal widths, equal but wider
    // sets, and a side that has no bus.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::stereo(), Set::create7point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    QuenbyProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (makeLayout (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (QuenbyProcessor, RateIsShownWithExactlyOneDecimal)
{
    QuenbyProcessor p;
    auto* rate = p.parameters.getParameter (QuenbyParameters::Rate::id);
    EXPECT_EQ (rate->getCurrentValueAsText(), "3.0");
    // Covers both ends of the range and the rounding: 7.26 goes up to 7.3 and 0.04 down to 0.0.
    // The length limit of 2 passed below must not shorten the text, or 10.0 would lose its
    // decimal.
    for (const auto& [value, text] : { std::pair{ 0.0f, "0.0" }, std::pair{ 10.0f, "10.0" },
                                       std::pair{ 7.26f, "7.3" }, std::pair{ 0.04f, "0.0" } })
        EXPECT_EQ (rate->getText (rate->convertTo0to1 (value), 2), text) << value;
}

TEST (QuenbyProcessor, SavedStateRestoresExactlyAndIsTheFrameworkBlock)
{
    QuenbyProcessor saved;
    // Both values differ from the defaults, and 7.25 is exact in binary, so the text and the
    // restored number can be compared without a tolerance.
    setParameter (saved, QuenbyParameters::Rate::id, 7.25f);
    setParameter (saved, "on", 0.0f);
    juce::MemoryBlock block;
    saved.getStateInformation (block);

    // Magic, byte count, single-line XML, terminating zero.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    const auto count = juce::ByteOrder::littleEndianInt (bytes + 4);
    // The stored count covers the XML text alone, neither the header nor the closing zero.
    EXPECT_EQ (block.getSize(), 8u + count + 1u);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const juce::String xml (juce::CharPointer_UTF8 ((const char*) bytes + 8), count);
    EXPECT_FALSE (xml.containsChar ('\n'));
    EXPECT_TRUE (xml.contains ("<STATE")) << xml;
    // The value is saved in the parameter's own units, 7.25 and not the normalised 0.725.
    EXPECT_TRUE (xml.contains ("<PARAM id=\"speed\" value=\"7.25\"/>")) << xml;
    EXPECT_TRUE (xml.contains ("<PARAM id=\"on\" value=\"0.0\"/>")) << xml;

    QuenbyProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (parameterValue (restored, QuenbyParameters::Rate::id), 7.25f);
    EXPECT_EQ (parameterValue (restored, "on"), 0.0f);
}

TEST (QuenbyProcessor, BlocksSoundLikeTheStraightforwardChorusInStereoAndMono)
{
    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        QuenbyProcessor p;
        // The layout has to be settled before prepareToPlay, which sets the processor up for it.
        ASSERT_TRUE (p.setBusesLayout (makeLayout (set, set)));
        setParameter (p, QuenbyParameters::Rate::id, 6.0f);
        p.prepareToPlay (44100.0, 256);

        const int channels = set.size();
        auto audio = noiseBuffer (channels, 30000, 40);
        auto expected = audio;

        ChorusReference reference;
        // Set before prepare, as the processor's own Rate is, so that both start at 6.0 without a
        // glide.
        reference.targetRate = 6.0;
        reference.prepare (44100.0);

        juce::MidiBuffer midi;
        // Makes 118 blocks, the last with 30000 - 117 × 256 = 48 samples. Rate and On change only
        // between blocks, and the reference gets the same values for the same samples.
        for (int start = 0, block = 0; start < 30000; start += 256, ++block)
        {
            const auto n = std::min (256, 30000 - start);
            const float rate = block < 40 ? 6.0f : 1.5f;
            // Off for blocks 80 to 90, which is 11 × 256 = 2816 samples. The fade takes 441 at
            // this sample rate, so it finishes, the dry sound is heard for a while, and the chorus
            // fades in again.
            const bool on = block < 80 || block > 90;
            setParameter (p, QuenbyParameters::Rate::id, rate);
            setParameter (p, "on", on ? 1.0f : 0.0f);

            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), channels, start, n);
            p.processBlock (view, midi);

            reference.targetRate = rate;
            // In mono both entries point at channel 0, since channels - 1 is 0; the channel count
            // passed to the reference tells it which case it has.
            float* refChannels[] = { expected.getWritePointer (0, start),
                                     expected.getWritePointer (channels - 1, start) };
            reference.run (refChannels, channels, n, on);
        }
        for (int c = 0; c < channels; ++c)
            EXPECT_TRUE (sameAudio (audio, expected, c)) << set.getDescription() << " channel " << c;
    }
}

TEST (QuenbyProcessor, ChannelsBeyondTheFirstTwoPassUnchanged)
{
    QuenbyProcessor p;
    p.prepareToPlay (48000.0, 512);
    // One channel more than the stereo layout has. The first must change, which proves that the
    // chorus ran, and the third must come back bit for bit.
    auto audio = noiseBuffer (3, 512, 60);
    const auto original = audio;
    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    EXPECT_FALSE (sameAudio (audio, original, 0));
    EXPECT_TRUE (sameAudio (audio, original, 2));
}

TEST (QuenbyProcessor, PreparedWhileOffPassesThroughThenFadesInWhenSwitchedOn)
{
    QuenbyProcessor p;
    setParameter (p, "on", 0.0f);
    // Prepared while off, so the mix has to start at 0. Starting at 1 and fading out would let
    // chorus into the first samples.
    p.prepareToPlay (48000.0, 480);

    auto audio = noiseBuffer (2, 4800, 70);
    const auto dry = audio;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> first (audio.getArrayOfWritePointers(), 2, 0, 480);
    p.processBlock (first, midi);
    // The buffer type takes writable pointers, hence the cast; the dry copy is only read here.
    EXPECT_TRUE (sameAudio (
        first, juce::AudioBuffer<float> (const_cast<float* const*> (dry.getArrayOfReadPointers()), 2, 0, 480),
        0));
    EXPECT_EQ (TestAccess::mix (TestAccess::engine (p)), 0.0);

    setParameter (p, "on", 1.0f);
    // The second block is as long as the whole fade, 480 samples or 10 ms at 48 kHz.
    juce::AudioBuffer<float> second (audio.getArrayOfWritePointers(), 2, 480, 480);
    p.processBlock (second, midi);
    // The first wet sample is already one step in; the rounding of 480 steps of 1/480 leaves the
    // fade a hair short of full chorus, which the 481st sample reaches.
    EXPECT_NE (audio.getSample (0, 480), dry.getSample (0, 480));
    EXPECT_LT (TestAccess::mix (TestAccess::engine (p)), 1.0);
    EXPECT_GT (TestAccess::mix (TestAccess::engine (p)), 0.99);
    // A single sample, the 481st since the switch, which must bring the mix to exactly 1 and not
    // merely close to it.
    juce::AudioBuffer<float> third (audio.getArrayOfWritePointers(), 2, 960, 1);
    p.processBlock (third, midi);
    EXPECT_EQ (TestAccess::mix (TestAccess::engine (p)), 1.0);
}

TEST (QuenbyProcessor, HostBypassFadesOutThenPassesTheInputBitExactlyWhileOnStaysOn)
{
    // One sample at a time, a common size, exactly the length of the fade, and a block much longer
    // than it: the fade must end at the same sample in each case.
    for (const int block : { 1, 64, 441, 4096 })
    {
        QuenbyProcessor p;
        p.prepareToPlay (44100.0, block);
        // Fills the delay lines first, so the chorus has something to sound like when the bypass
        // begins.
        auto warmUp = noiseBuffer (2, 5000, 80);
        processInBlocks (p, warmUp, block);

        auto audio = noiseBuffer (2, 10000, 90);
        const auto dry = audio;
        processInBlocks (p, audio, block, true);

        // The bypass must work beside the parameter: changing On would show in the host and remain
        // after the bypass ends.
        EXPECT_EQ (parameterValue (p, "on"), 1.0f);
        // 441 samples of fade at 44.1 kHz; the first is already a step away from full chorus.
        EXPECT_FALSE (sameAudio (audio, dry, 0));
        // The fade moves by 1/441 with each sample and has taken its first step at index 0, so it
        // reaches 0 at index 440, and from there the output must be the input itself.
        EXPECT_TRUE (sameAudio (audio, dry, 0, 440)) << block;
        EXPECT_TRUE (sameAudio (audio, dry, 1, 440)) << block;
    }
}

TEST (QuenbyProcessor, AStateRestoredAfterPrepareButBeforeAudioIsHeardAtOnce)
{
    // JUCE's LV2 wrapper prepares at the defaults and restores the project afterwards.
    QuenbyProcessor source;
    setParameter (source, QuenbyParameters::Rate::id, 7.25f);
    setParameter (source, "on", 0.0f);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    QuenbyProcessor p;
    // Prepared at the defaults on purpose, Rate 3 and switched on, so that the restore that
    // follows is what has to take hold.
    p.prepareToPlay (48000.0, 512);
    p.setStateInformation (state.getData(), (int) state.getSize());

    auto audio = noiseBuffer (2, 512, 100);
    const auto dry = audio;
    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    EXPECT_TRUE (sameAudio (audio, dry, 0)); // saved switched off: dry from the first sample

    // No glide of Rate or depth from the defaults: switched on, it sounds exactly as the reference
    // chorus started at the saved Rate, switched off.
    {
        QuenbyProcessor restored;
        restored.prepareToPlay (48000.0, 512);
        restored.setStateInformation (state.getData(), (int) state.getSize());
        ChorusReference reference;
        reference.targetRate = (double) 7.25f;
        reference.prepare (48000.0);
        // Set after prepare, so the reference starts fully dry as a processor restored to off
        // should.
        reference.mix = 0.0;

        // Block 0 runs switched off in both and the chorus fades in from block 1. Comparing 20
        // blocks covers the fade and a stretch beyond it, where a Rate still gliding from its
        // default would show.
        for (int block = 0; block < 20; ++block)
        {
            const auto on = block > 0;
            if (block == 1)
                setParameter (restored, "on", 1.0f);
            auto expected = noiseBuffer (2, 512, 200 + (uint32_t) block);
            auto actual = expected;
            reference.run (expected.getArrayOfWritePointers(), 2, 512, on);
            restored.processBlock (actual, midi);
            ASSERT_TRUE (sameAudio (actual, expected, 0) && sameAudio (actual, expected, 1))
                << "block " << block;
        }
    }

    // Once audio has been heard, a restore glides and fades as any change does.
    setParameter (p, "on", 1.0f);
    // The block of 512 samples is longer than the fade of 480, so the chorus is fully in before
    // the state is restored again.
    p.processBlock (audio, midi);
    p.setStateInformation (state.getData(), (int) state.getSize());
    // Only 100 samples, to stop in the middle of the fade: the mix should be near 1 - 100 / 480 =
    // 0.79, neither still at 1 nor already at 0.
    juce::AudioBuffer<float> shortBlock (audio.getArrayOfWritePointers(), 2, 100);
    p.processBlock (shortBlock, midi);
    EXPECT_GT (TestAccess::mix (TestAccess::engine (p)), 0.5);
    EXPECT_LT (TestAccess::mix (TestAccess::engine (p)), 1.0);
}

TEST (QuenbyProcessor, AHostsResetForgetsWhatWasHeardAndPlaysOnAsFromAFreshPrepare)
{
    struct Case
    {
        float rate;
        bool on;
        int block;
    };

    for (const auto& c : { Case{ 7.5f, true, 512 }, Case{ 0.4f, true, 1 }, Case{ 2.0f, false, 64 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + (c.on ? " on, blocks of " : " off, blocks of ") +
                      juce::String (c.block));

        // Playback up to a stop: the Rate still gliding towards the lever, the lines full of audio.
        QuenbyProcessor p;
        // Prepared before the values are set, so this processor has to glide to them, unlike the
        // fresh one below, and carries a history that the reset must clear.
        p.prepareToPlay (48000.0, c.block);
        setParameter (p, QuenbyParameters::Rate::id, c.rate);
        setParameter (p, "on", c.on ? 1.0f : 0.0f);
        auto before = noiseBuffer (2, 3000, 110);
        processInBlocks (p, before, c.block);

        {
            // Counts only the reset itself, as it goes out of scope before the buffers and the
            // second processor are made.
            AllocationCounter counter; // hosts call it from the audio thread too
            p.reset();
            EXPECT_EQ (counter.count(), 0u);
        }

        QuenbyProcessor fresh;
        // Both values are in place before prepareToPlay, so this one starts on them directly,
        // which is what a reset has to equal.
        setParameter (fresh, QuenbyParameters::Rate::id, c.rate);
        setParameter (fresh, "on", c.on ? 1.0f : 0.0f);
        fresh.prepareToPlay (48000.0, c.block);

        auto afterReset = noiseBuffer (2, 6000, 120);
        // A copy of the same noise, since both processors overwrite their input.
        auto afterPrepare = afterReset;
        processInBlocks (p, afterReset, c.block);
        processInBlocks (fresh, afterPrepare, c.block);
        EXPECT_TRUE (sameAudio (afterReset, afterPrepare, 0));
        EXPECT_TRUE (sameAudio (afterReset, afterPrepare, 1));
    }
}

TEST (QuenbyProcessor, BlockCallbacksNeverAllocateAtAnyBlockSize)
{
    QuenbyProcessor p;
    p.prepareToPlay (48000.0, 4096);
    juce::MidiBuffer midi;

    {
        // Checks the counter itself first: if it missed the buffer's allocation, the zeros below
        // would prove nothing.
        AllocationCounter counter; // the counter sees the framework's malloc-based buffers
        juce::AudioBuffer<float> scratch (2, 64);
        ASSERT_GT (counter.count(), 0u);
    }

    // Tries 1 to 16 one by one, then 31, 61, 121 and so on up to 3841. The next size, 7681, would
    // exceed the 4096 the processor was prepared for.
    for (int n = 1; n <= 4096; n = n < 16 ? n + 1 : n * 2 - 1)
    {
        auto signal = noiseBuffer (2, n, (uint32_t) n);
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, n);
        // Changes Rate from size to size within 0 to 10 and switches On off for even sizes, so
        // glides and fades are under way while allocations are counted.
        setParameter (p, QuenbyParameters::Rate::id, (float) (n % 11));
        setParameter (p, "on", (float) (n % 2));

        // Created after the noise and the parameter changes, which may allocate, so only the three
        // callbacks are counted. Going into the bypass and out again runs the change in both
        // directions.
        AllocationCounter counter;
        p.processBlock (view, midi);
        p.processBlockBypassed (view, midi);
        p.processBlock (view, midi);
        ASSERT_EQ (counter.count(), 0u) << "block of " << n;
    }
}
