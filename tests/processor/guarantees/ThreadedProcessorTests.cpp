/*
 * Runs the processor's audio callback on one thread while a second thread changes parameters or
 * restores state, and the test thread pumps JUCE's message loop as a host would. AudioThread
 * starts on construction and tallies blocks and bad blocks until stopped. Each test clears its
 * flag after a fixed time, joins the writer, then stops the audio before it reads the bad block
 * count. In the first two tests the writer ends on known values, so the outcome can be checked
 * exactly despite the random interleaving.
 */
#include "HostSimulation.h"
#include "QuenbyEditor.h"
#include "TestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace hosting;

namespace juce
{
// JUCE's own step of its message loop; this build has modal loops (runDispatchLoopUntil) off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** An audio thread that runs blocks of random sizes through the processor until stopped, and
    checks every block: finite, and never louder than dry plus wet at full scale can be. */
class AudioThread
{
public:
    // The thread starts inside this initialiser list, so the processor must already be prepared by
    // the caller and must outlive this object.
    explicit AudioThread (QuenbyProcessor& processor)
        : p (processor)
        , thread ([this] { loop(); })
    {
    }

    ~AudioThread() { stop(); }

    // Can be called again, as the destructor does after a test's own call: joinable() is false
    // once the thread has been joined.
    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return blockCount.load(); }
    int badBlocks() const { return badBlockCount.load(); }

private:
    void loop()
    {
        std::mt19937 random (17);
        // The input and the buffers are made once, before the loop, so that the loop itself only
        // copies and processes.
        const auto input = noise (2, 4096, 61);
        juce::AudioBuffer<float> audio (2, 4096);
        juce::MidiBuffer midi;

        while (running)
        {
            // Both ends are included: n can be 0, an empty block, or 4096, the block size the
            // tests prepare the processor for.
            const auto n = std::uniform_int_distribution<int> (0, 4096) (random);
            for (int c = 0; c < 2; ++c)
                audio.copyFrom (c, 0, input, c, 0, n);
            // This buffer refers to the memory of audio and copies nothing. Processing overwrites
            // it in place, which is why the input is copied in again on each pass.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, 0, n);
            if (random() % 8 == 0)
                p.processBlockBypassed (block, midi);
            else
                p.processBlock (block, midi);

            // |dry| <= 0.5 and the low-pass never exceeds its input, so 0.7296 (0.5 + 0.5) bounds it.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    if (! (std::abs (block.getSample (c, i)) <= peakForInputWithinHalfScale))
                    {
                        // The test above is written as a negated <= so that NaN lands here too:
                        // every comparison with NaN is false, so "greater than the peak" would let
                        // it through.
                        ++badBlockCount;
                        // Ends the channel loop as well, so a block adds at most one to the count
                        // however many samples are wrong.
                        c = 2;
                        break;
                    }
            ++blockCount;
        }
    }

    QuenbyProcessor& p;
    std::atomic<bool> running{ true };
    std::atomic<int> blockCount{ 0 }, badBlockCount{ 0 };
    // Declared last because members are initialised in this order: the loop reads running and both
    // counters as soon as the thread starts.
    std::thread thread;
};

// Saves from a separate processor, so the bytes hold these values without the processor under test
// having been touched.
juce::MemoryBlock stateWith (float rate, bool on)
{
    QuenbyProcessor source;
    setParameter (source, QuenbyParameters::Rate::id, rate);
    setParameter (source, "on", on ? 1.0f : 0.0f);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

/** The message thread's share while the other threads work: its timers flush parameter values
    into the value tree, as they do in a host. */
void runMessageLoopFor (std::chrono::milliseconds duration)
{
    // The clock is read between messages, so one slow message can overrun the end. With nothing
    // pending the call returns at once, and the 1 ms sleep keeps the loop from spinning.
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}
} // namespace

TEST (ThreadedProcessor, ParametersChangedFromAnotherThreadWhileAudioRunsKeepEveryBlockFiniteAndBounded)
{
    QuenbyProcessor p;
    p.prepareToPlay (48000.0, 4096);

    std::atomic<bool> automating{ true };
    {
        AudioThread audio (p);
        std::thread automation (
            [&]
            {
                std::mt19937 random (5);
                auto* rate = p.parameters.getParameter (QuenbyParameters::Rate::id);
                auto* on = p.parameters.getParameter ("on");
                while (automating)
                {
                    rate->beginChangeGesture();
                    rate->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
                    rate->endChangeGesture();
                    on->setValueNotifyingHost ((float) (random() % 2));
                    std::this_thread::yield();
                }
                // Set after the loop, so no random value can follow. setValueNotifyingHost takes
                // the 0 to 1 range, hence the conversion of 8.5.
                rate->setValueNotifyingHost (rate->convertTo0to1 (8.5f));
                on->setValueNotifyingHost (0.0f);
            });

        runMessageLoopFor (std::chrono::milliseconds (400));
        automating = false;
        // The join guarantees that the final values are set before the audio stops and the checks
        // begin.
        automation.join();
        audio.stop();
        // Without a minimum of blocks, zero bad blocks could also mean that the audio hardly ran.
        EXPECT_GT (audio.blocks(), 10);
        EXPECT_EQ (audio.badBlocks(), 0);
    }

    // The last values set are the ones the audio follows: switched off, so dry once faded.
    auto tail = noise (2, 4800, 71);
    // Copied before run, which processes tail in place.
    const auto dry = tail;
    run (p, tail, fixedBlocks (480));
    EXPECT_EQ (TestAccess::targetRate (TestAccess::engine (p)), (double) 8.5f);
    // 480 samples are 10 ms at 48 kHz, the first of the ten blocks run above; that stretch is left
    // for the fade.
    EXPECT_EQ (firstDifference (tail, dry, 480), -1);
}

TEST (ThreadedProcessor, StateSavedAndRestoredWhileAudioRunsEndsWithExactlyTheLastRestoredValues)
{
    QuenbyProcessor p;
    p.prepareToPlay (44100.0, 4096);
    const juce::MemoryBlock states[] = { stateWith (1.25f, true), stateWith (9.5f, false),
                                         stateWith (0.0f, true) };

    std::atomic<bool> restoring{ true };
    std::atomic<int> saves{ 0 }, wellFormedSaves{ 0 };
    {
        AudioThread audio (p);
        std::thread host (
            [&]
            {
                for (int k = 0; restoring; ++k)
                {
                    p.setStateInformation (states[k % 3].getData(), (int) states[k % 3].getSize());
                    juce::MemoryBlock saved;
                    p.getStateInformation (saved);
                    ++saves;
                    // A save that does not parse gives a null pointer and is left out of
                    // wellFormedSaves, so the two counters differ at the end.
                    if (auto xml =
                            juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()))
                        wellFormedSaves += xml->hasTagName ("STATE") ? 1 : 0;
                }
                // Whichever state the loop ended on, this restore comes last: Rate 9.5 and
                // switched off, the values checked below.
                p.setStateInformation (states[1].getData(), (int) states[1].getSize());
            });

        runMessageLoopFor (std::chrono::milliseconds (400));
        restoring = false;
        host.join();
        audio.stop();
        EXPECT_EQ (audio.badBlocks(), 0);
    }

    EXPECT_GT (saves.load(), 10);
    EXPECT_EQ (wellFormedSaves.load(), saves.load());
    EXPECT_EQ (parameterValue (p, QuenbyParameters::Rate::id), 9.5f);
    EXPECT_EQ (parameterValue (p, "on"), 0.0f);
    juce::MemoryBlock finalState;
    p.getStateInformation (finalState);
    // Stricter than the two values above: saving again must give the same bytes that the separate
    // processor wrote.
    EXPECT_EQ (finalState, states[1]);
}

TEST (ThreadedProcessor, TheEditorFollowsParametersChangedFromOtherThreadsWhileAudioRuns)
{
    QuenbyProcessor p (
        [] (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters) {
            return std::make_unique<QuenbyEditor> (processor, parameters, kt::Product{ "Quenby", "test" });
        });
    p.prepareToPlay (48000.0, 4096);
    // Declared after the processor, so it is destroyed first if the test leaves early.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    std::atomic<bool> automating{ true };
    {
        AudioThread audio (p);
        std::thread automation (
            [&]
            {
                std::mt19937 random (9);
                auto* rate = p.parameters.getParameter (QuenbyParameters::Rate::id);
                auto* on = p.parameters.getParameter ("on");
                while (automating)
                {
                    rate->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
                    on->setValueNotifyingHost ((float) (random() % 2));
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            });

        // The message thread delivers the attachments' updates and paints, as a host's does.
        for (int k = 0; k < 8; ++k)
        {
            runMessageLoopFor (std::chrono::milliseconds (40));
            const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
            EXPECT_TRUE (picture.isValid());
        }

        automating = false;
        automation.join();
        editor.reset(); // closed while the audio still runs
        // Messages still queued when the editor closed are dispatched now, with the editor gone
        // and audio running.
        runMessageLoopFor (std::chrono::milliseconds (20));
        audio.stop();
        EXPECT_EQ (audio.badBlocks(), 0);
    }
}
