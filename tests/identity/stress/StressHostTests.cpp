#include "AllocationCounter.h"
#include "ChorusReference.h"
#include "HostedQuenby.h"
#include "ProcessMemory.h"
#include "TestHelpers.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <thread>

namespace
{
using Format = HostedQuenby::Format;

constexpr int maxBlock = 4096;

/** A length for the long runs from the environment (scripts/long-runs.sh), or the CI default. */
int longRunSetting (const char* name, int byDefault)
{
    const auto* text = std::getenv (name);
    return text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : byDefault;
}
constexpr double stressSampleRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };

juce::AudioBuffer<float> noise (int numSamples, uint32_t seed, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int c = 0; c < 2; ++c)
    {
        const auto samples = makeNoise (numSamples, seed + (uint32_t) c, level);
        buffer.copyFrom (c, 0, samples.data(), numSamples);
    }
    return buffer;
}

/** Lets the other threads work for a while, then stops them; the message loop keeps running until
    they have finished, because hosting calls from other threads wait for the message thread. */
void runThreadsFor (std::chrono::milliseconds duration, std::atomic<bool>& running,
                    std::initializer_list<std::thread*> threads)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    HostedQuenby::runMessageLoopUntil ([&] { return std::chrono::steady_clock::now() >= end; });
    running = false;

    for (auto* thread : threads)
    {
        auto finished = std::async (std::launch::async, [thread] { thread->join(); });
        HostedQuenby::runMessageLoopUntil (
            [&] { return finished.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });
    }
}

/** What the host does before a block that starts at `start`: automation, the bypass. */
struct BlockPlan
{
    std::function<int()> nextSize;
    std::function<void (int start)> beforeBlock = [] (int) {};
    std::function<bool (int start)> bypassed = [] (int) { return false; };
};

struct AllocationTally
{
    std::size_t ours = 0, total = 0, callbacks = 0;
};

/** Runs the plan over the whole buffer, one audio callback per block, counting allocations. */
void runPlan (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, const BlockPlan& plan,
              AllocationTally& tally, std::vector<std::pair<int, int>>* blocks = nullptr)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples();)
    {
        const auto n = std::min (plan.nextSize(), audio.getNumSamples() - start);
        plan.beforeBlock (start);
        const auto bypassed = plan.bypassed (start);
        if (blocks != nullptr)
            blocks->push_back ({ start, bypassed ? 1 : 0 });

        // The host's bypass is the plug-in's bypass parameter (the LV2's "enabled" port, inverted).
        if (auto* bypass = plugin.getBypassParameter();
            bypass != nullptr && (bypass->getValue() >= 0.5f) != bypassed)
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, n);
        {
            AllocationCounter allocations;
            if (bypassed)
                plugin.processBlockBypassed (block, midi);
            else
                plugin.processBlock (block, midi);
            tally.ours += allocations.ours();
            tally.total += allocations.count();
        }
        ++tally.callbacks;
        start += n;
    }
}

std::function<int()> randomSizes (int smallest, int largest, uint32_t seed)
{
    auto generator = std::make_shared<std::mt19937> (seed);
    return [=] { return std::uniform_int_distribution<int> (smallest, largest) (*generator); };
}

std::function<int()> fixedSize (int size)
{
    return [size] { return size; };
}

int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0)
{
    for (int i = from; i < a.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            if (std::memcmp (a.getReadPointer (c, i), b.getReadPointer (c, i), sizeof (float)) != 0)
                return i;
    return -1;
}

/** The straightforward chorus, fed the same blocks with the same settings at the same starts. */
juce::AudioBuffer<float> referenceRender (const juce::AudioBuffer<float>& input, double sampleRate,
                                          float rate, bool on, const std::vector<std::pair<int, int>>& blocks,
                                          const std::function<float (int)>& rateAt = {},
                                          const std::function<bool (int)>& onAt = {})
{
    ChorusReference reference;
    reference.targetRate = rate;
    reference.prepare (sampleRate);
    if (! on)
        reference.mix = 0.0;

    auto audio = input;
    for (std::size_t k = 0; k < blocks.size(); ++k)
    {
        const auto start = blocks[k].first;
        const auto end = k + 1 < blocks.size() ? blocks[k + 1].first : audio.getNumSamples();
        if (rateAt)
            reference.targetRate = rateAt (start);
        const auto wanted = (onAt ? onAt (start) : on) && blocks[k].second == 0;
        float* channels[] = { audio.getWritePointer (0, start), audio.getWritePointer (1, start) };
        reference.run (channels, 2, end - start, wanted);
    }
    return audio;
}

/** Loads a fresh instance, sets its controls, and prepares it: the controls are delivered by a first,
    empty block and the instance prepared again, as a host does when it opens a project. */
std::unique_ptr<juce::AudioPluginInstance> preparedWith (Format format, double sampleRate, float rate,
                                                         bool on)
{
    juce::String error;
    auto plugin = HostedQuenby::load (format, sampleRate, maxBlock, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << "cannot load the " << HostedQuenby::nameOf (format) << ": " << error;
        return nullptr;
    }

    plugin->enableAllBuses();
    plugin->prepareToPlay (sampleRate, maxBlock);
    HostedQuenby::set (*plugin, "Rate", rate);
    HostedQuenby::set (*plugin, "On", on ? 1.0f : 0.0f);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    plugin->processBlock (empty, midi);
    plugin->releaseResources();
    plugin->prepareToPlay (sampleRate, maxBlock);
    return plugin;
}

bool isBoundedAndFinite (const juce::AudioBuffer<float>& audio, float bound, int from = 0, int to = -1)
{
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < (to < 0 ? audio.getNumSamples() : to); ++i)
            if (! (std::abs (audio.getSample (c, i)) <= bound))
                return false;
    return true;
}

class StressHost : public ::testing::TestWithParam<Format>
{
};

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return HostedQuenby::nameOf (info.param);
}
} // namespace

TEST_P (StressHost, ReportsNoLatencyAndNoTailAndOffersTheHostABypass)
{
    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        auto plugin = preparedWith (GetParam(), sampleRate, 3.0f, true);
        ASSERT_NE (plugin, nullptr);
        auto audio = noise (512, 3);
        AllocationTally tally;
        runPlan (*plugin, audio, { fixedSize (512) }, tally);
        EXPECT_EQ (plugin->getLatencySamples(), 0);
        // JUCE's LV2 host always answers 0 here (LV2 has no tail property); the VST3 answer is ours.
        EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
        EXPECT_NE (plugin->getBypassParameter(), nullptr);
        EXPECT_EQ (plugin->getName(), "Quenby");
    }
}

TEST_P (StressHost, EveryPrepareAtEveryRateAndBlockScheduleSoundsLikeAFreshReferenceChorus)
{
    struct Schedule
    {
        const char* name;
        std::function<int()> sizes;
    };

    const float rates[] = { 2.25f, 4.5f, 5.25f, 7.75f, 1.25f, 9.5f }; // quarter steps: exact in every format
    for (std::size_t r = 0; r < std::size (stressSampleRates); ++r)
    {
        const auto sampleRate = stressSampleRates[r];
        const auto rate = rates[r];
        const Schedule schedules[] = { { "random 0..4096", randomSizes (0, maxBlock, 1) },
                                       { "1", fixedSize (1) },
                                       { "4096", fixedSize (maxBlock) },
                                       { "random 0..16", randomSizes (0, 16, 2) } };
        auto plugin = preparedWith (GetParam(), sampleRate, rate, true);
        ASSERT_NE (plugin, nullptr);

        for (const auto& schedule : schedules)
        {
            // A cycle: release, prepare again, play; every prepare is a fresh start.
            plugin->releaseResources();
            plugin->prepareToPlay (sampleRate, maxBlock);

            const auto total = (int) (0.15 * sampleRate);
            const auto input = noise (total, 7);
            auto audio = input;
            std::vector<std::pair<int, int>> blocks;
            AllocationTally tally;
            // Halfway through, the host moves Rate at a block start and later switches off and on.
            const auto rateAt = [&] (int start) { return start >= total / 2 ? 9.0f : rate; };
            const auto onAt = [&] (int start) { return ! (start >= total / 4 && start < total / 3); };
            float lastRate = rate;
            bool lastOn = true;
            BlockPlan plan{ schedule.sizes };
            plan.beforeBlock = [&] (int start)
            {
                if (rateAt (start) != lastRate)
                    HostedQuenby::set (*plugin, "Rate", lastRate = rateAt (start));
                if (onAt (start) != lastOn)
                    HostedQuenby::set (*plugin, "On", (lastOn = onAt (start)) ? 1.0f : 0.0f);
            };
            runPlan (*plugin, audio, plan, tally, &blocks);

            const auto expected = referenceRender (input, sampleRate, rate, true, blocks, rateAt, onAt);
            EXPECT_EQ (firstDifference (audio, expected), -1)
                << HostedQuenby::nameOf (GetParam()) << " at " << sampleRate << " Hz, blocks of "
                << schedule.name;
            EXPECT_EQ (tally.ours, 0u) << AllocationCounter::firstCulprit();

            HostedQuenby::set (*plugin, "Rate", rate);
            HostedQuenby::set (*plugin, "On", 1.0f);
            juce::AudioBuffer<float> empty (2, 0);
            juce::MidiBuffer midi;
            plugin->processBlock (empty, midi);
        }
    }
}

TEST_P (StressHost, NoAudioCallbackAllocatesInOurCodeAtAnyBlockSize)
{
    auto plugin = preparedWith (GetParam(), 48000.0, 5.0f, true);
    ASSERT_NE (plugin, nullptr);
    ASSERT_GT (AllocationCounter::watchModule (HostedQuenby::modulePath (GetParam())), 0)
        << "no functions of ours in " << HostedQuenby::modulePath (GetParam());

    // The watch sees our code when it does allocate: saving the state builds XML.
    {
        AllocationCounter allocations;
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        ASSERT_GT (allocations.ours(), 0u) << "the allocation watch cannot see our code";
    }

    // Every size from 1 to 4096 once, growing then shrinking, the bypass engaged now and then, and
    // empty blocks between.
    std::vector<int> sizes;
    for (int n = 1; n <= maxBlock; ++n)
        sizes.insert (sizes.end(), { n, 0 });
    for (int n = maxBlock; n >= 1; n -= 37)
        sizes.push_back (n);

    std::size_t next = 0;
    auto audio = noise ((int) std::accumulate (sizes.begin(), sizes.end(), 0L), 9);
    BlockPlan plan{ [&] { return sizes[next++]; } };
    plan.beforeBlock = [&] (int)
    {
        if (next % 97 == 0)
            HostedQuenby::set (*plugin, "Rate", (float) (next % 11));
    };
    plan.bypassed = [&] (int) { return (next / 500) % 3 == 1; };

    AllocationTally tally;
    runPlan (*plugin, audio, plan, tally);
    EXPECT_EQ (tally.ours, 0u) << AllocationCounter::firstCulprit();
    std::printf ("%s: %zu audio callbacks, %zu allocations by the wrapper, %zu by our code\n",
                 HostedQuenby::nameOf (GetParam()), tally.callbacks, tally.total, tally.ours);
}

TEST_P (StressHost, RateAndOnAutomatedFromAnotherThreadWhileAudioRunsNeverBreakTheAudio)
{
    auto plugin = preparedWith (GetParam(), 48000.0, 3.0f, true);
    ASSERT_NE (plugin, nullptr);

    std::atomic<bool> running{ true };
    std::atomic<int> badBlocks{ 0 }, blocks{ 0 };
    std::thread audioThread (
        [&]
        {
            auto sizes = randomSizes (0, maxBlock, 4);
            const auto input = noise (maxBlock, 21);
            juce::AudioBuffer<float> audio (2, maxBlock);
            juce::MidiBuffer midi;
            while (running)
            {
                const auto n = sizes();
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, 0, n);
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, input, c, 0, n);
                plugin->processBlock (block, midi);
                badBlocks += isBoundedAndFinite (block, peakForInputWithinHalfScale) ? 0 : 1;
                ++blocks;
            }
        });
    std::thread automation (
        [&]
        {
            std::mt19937 random (8);
            while (running)
            {
                HostedQuenby::set (*plugin, "Rate",
                                   std::uniform_real_distribution<float> (0.0f, 10.0f) (random));
                HostedQuenby::set (*plugin, "On", (float) (random() % 2));
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    runThreadsFor (std::chrono::milliseconds (1500), running, { &automation, &audioThread });
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (badBlocks.load(), 0);

    // Switched off at the end: once the last change has arrived and the fade is over, dry.
    HostedQuenby::set (*plugin, "On", 0.0f);
    auto audio = noise (9600, 23);
    const auto dry = audio;
    AllocationTally tally;
    runPlan (*plugin, audio, { fixedSize (480) }, tally);
    EXPECT_EQ (firstDifference (audio, dry, 960), -1);
}

TEST_P (StressHost, StateSavedAndRestoredWhileAudioRunsEndsInTheLastRestoredState)
{
    auto plugin = preparedWith (GetParam(), 44100.0, 2.0f, true);
    ASSERT_NE (plugin, nullptr);

    // States as this host saves them, with the switch on and off.
    auto stateOf = [&] (float rate, bool on)
    {
        HostedQuenby::set (*plugin, "Rate", rate);
        HostedQuenby::set (*plugin, "On", on ? 1.0f : 0.0f);
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        plugin->processBlock (empty, midi);
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        return state;
    };
    const juce::MemoryBlock states[] = { stateOf (1.5f, true), stateOf (8.25f, false) };

    std::atomic<bool> running{ true };
    std::atomic<int> badBlocks{ 0 }, restores{ 0 };
    std::thread audioThread (
        [&]
        {
            auto sizes = randomSizes (1, 1024, 6);
            const auto input = noise (1024, 25);
            juce::AudioBuffer<float> audio (2, 1024);
            juce::MidiBuffer midi;
            while (running)
            {
                const auto n = sizes();
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, 0, n);
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, input, c, 0, n);
                plugin->processBlock (block, midi);
                badBlocks += isBoundedAndFinite (block, peakForInputWithinHalfScale) ? 0 : 1;
            }
        });
    std::thread host (
        [&]
        {
            for (int k = 0; running; ++k)
            {
                plugin->setStateInformation (states[k % 2].getData(), (int) states[k % 2].getSize());
                juce::MemoryBlock saved;
                plugin->getStateInformation (saved);
                ++restores;
            }
            plugin->setStateInformation (states[1].getData(), (int) states[1].getSize());
        });

    runThreadsFor (std::chrono::milliseconds (1500), running, { &host, &audioThread });
    EXPECT_GT (restores.load(), 10);
    EXPECT_EQ (badBlocks.load(), 0);

    // The last state restored is switched off at Rate 8.25: dry after the fade, and saved back as such.
    auto audio = noise (8820, 27);
    const auto dry = audio;
    AllocationTally tally;
    runPlan (*plugin, audio, { fixedSize (441) }, tally);
    EXPECT_EQ (firstDifference (audio, dry, 882), -1);
    EXPECT_NEAR (HostedQuenby::parameter (*plugin, "Rate")->getValue() * 10.0f, 8.25f, 1e-4f);
    EXPECT_EQ (HostedQuenby::parameter (*plugin, "On")->getValue(), 0.0f);
}

TEST_P (StressHost, HostBypassToggledRapidlyFollowsTheReferenceFadesExactly)
{
    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        auto plugin = preparedWith (GetParam(), sampleRate, 6.0f, true);
        ASSERT_NE (plugin, nullptr);
        const auto total = (int) (0.5 * sampleRate);
        const auto input = noise (total, 31);
        auto audio = input;
        std::mt19937 random (12);
        bool engaged = false;
        std::vector<std::pair<int, int>> blocks;
        BlockPlan plan{ randomSizes (1, 700, 13) };
        // Toggled on most blocks, so fades are cut short and reversed over and over; then left off.
        plan.bypassed = [&] (int start)
        {
            if (start < total * 3 / 4 && random() % 3 != 0)
                engaged = ! engaged;
            if (start >= total * 3 / 4)
                engaged = true;
            return engaged;
        };
        AllocationTally tally;
        runPlan (*plugin, audio, plan, tally, &blocks);

        const auto expected = referenceRender (input, sampleRate, 6.0f, true, blocks);
        EXPECT_EQ (firstDifference (audio, expected), -1) << sampleRate;
        // Engaged for the last quarter: the input itself once the last fade is over.
        EXPECT_EQ (firstDifference (audio, input, total * 3 / 4 + (int) (0.011 * sampleRate) + 700), -1);
    }
}

TEST_P (StressHost, SilentDenormalLoudAndNonFiniteInputIsSurvivedAndOutputIsFiniteOnceItHasPassed)
{
    const auto sampleRate = 48000.0;
    const auto nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::function<float (int)> sample; // the input for the bad stretch
        float bound;                       // no output sample may exceed this, before or after
        bool finiteDuring;
    };
    const Case cases[] = {
        { "silence", [] (int) { return 0.0f; }, 0.0f, true },
        { "denormals", [] (int i) { return (i % 2 ? 1.0f : -1.0f) * 1e-40f; }, 1e-37f, true },
        { "loud", [] (int i) { return (i % 3 ? 1.0e6f : -1.0e6f); }, 1.46e6f, true },
        { "NaN", [=] (int) { return nan; }, peakForInputWithinHalfScale, false },
        { "+inf", [=] (int) { return inf; }, peakForInputWithinHalfScale, false },
        { "-inf", [=] (int) { return -inf; }, peakForInputWithinHalfScale, false },
        { "mixed",
          [=] (int i) { return i % 4 == 0 ? nan : (i % 4 == 1 ? inf : (i % 4 == 2 ? 1e-40f : -1e6f)); },
          1.46e6f, false },
    };

    for (const auto& c : cases)
    {
        auto plugin = preparedWith (GetParam(), sampleRate, 7.0f, true);
        ASSERT_NE (plugin, nullptr);
        const auto badFrom = 4800, badTo = 9600, total = 24000;
        auto audio = noise (total, 41, c.name == std::string ("silence") ? 0.0f : 0.5f);
        for (int i = badFrom; i < badTo; ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, c.sample (i));
        AllocationTally tally;
        runPlan (*plugin, audio, { randomSizes (0, 1024, 43) }, tally);

        // The tap reaches at most 10 ms back: after that every sample is finite and in bounds again.
        const auto clear = badTo + (int) std::ceil (0.01 * sampleRate) + 2;
        const auto quietBound = c.bound == 0.0f ? 0.0f : peakForInputWithinHalfScale;
        EXPECT_TRUE (isBoundedAndFinite (audio, std::max (quietBound, 0.0f), 0, badFrom)) << c.name;
        if (c.finiteDuring)
        {
            EXPECT_TRUE (isBoundedAndFinite (audio, std::max (c.bound, quietBound), badFrom, clear))
                << c.name;
        }
        EXPECT_TRUE (isBoundedAndFinite (audio, quietBound, clear)) << c.name;

        // No subnormal comes out: denormal input is flushed while the chorus is on.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < total; ++i)
                ASSERT_NE (std::fpclassify (audio.getSample (ch, i)), FP_SUBNORMAL) << c.name << " at " << i;
    }
}

TEST_P (StressHost, LayoutsBeyondStereoAndMonoIntoStereoAreRefusedAndTheInstanceStaysStereo)
{
    auto plugin = preparedWith (GetParam(), 48000.0, 4.0f, true);
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    const std::pair<Set, Set> refused[] = { { Set::mono(), Set::stereo() },
                                            { Set::discreteChannels (3), Set::discreteChannels (3) },
                                            { Set::create5point1(), Set::create5point1() },
                                            { Set::stereo(), Set::quadraphonic() } };

    plugin->releaseResources();
    for (const auto& [in, out] : refused)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_FALSE (plugin->setBusesLayout (layout))
            << in.getDescription() << " -> " << out.getDescription();
        EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    }

    // Still the same stereo chorus afterwards.
    plugin->prepareToPlay (48000.0, maxBlock);
    const auto input = noise (9600, 51);
    auto audio = input;
    std::vector<std::pair<int, int>> blocks;
    AllocationTally tally;
    runPlan (*plugin, audio, { fixedSize (512) }, tally, &blocks);
    EXPECT_EQ (firstDifference (audio, referenceRender (input, 48000.0, 4.0f, true, blocks)), -1);
}

TEST_P (StressHost, ThePedalEditorOpensAndClosesManyTimesWhileAudioAndAutomationRunAndNothingIsLeftBehind)
{
    // JUCE's LV2 host puts the plug-in's interface into an X window of its own at once, which runs
    // into the window trouble described below; the LV2 shares the processor and editor code with
    // the VST3.
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "the LV2 editor needs a window this JUCE cannot open on a bare X server";

    // scripts/long-runs.sh asks for 1000 cycles; the measurements are taken after the tenth and
    // the last, with audio and automation paused and the message loop run dry.
    const auto cycles = std::max (20, longRunSetting ("QUENBY_STRESS_EDITOR_CYCLES", 20));
    auto plugin = preparedWith (GetParam(), 48000.0, 3.0f, true);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::atomic<bool> running{ true }, paused{ false };
    std::atomic<int> badBlocks{ 0 }, idleThreads{ 0 };
    const auto pauseWhileAsked = [&]
    {
        if (! paused)
            return;
        ++idleThreads;
        while (paused && running)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        --idleThreads;
    };
    std::thread audioThread (
        [&]
        {
            auto sizes = randomSizes (1, 1024, 14);
            const auto input = noise (1024, 29);
            juce::AudioBuffer<float> audio (2, 1024);
            juce::MidiBuffer midi;
            while (running)
            {
                pauseWhileAsked();
                const auto n = sizes();
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, 0, n);
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, input, c, 0, n);
                plugin->processBlock (block, midi);
                badBlocks += isBoundedAndFinite (block, peakForInputWithinHalfScale) ? 0 : 1;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });
    // The editor's controls follow the parameters while it opens and closes.
    std::thread automation (
        [&]
        {
            std::mt19937 random (15);
            while (running)
            {
                pauseWhileAsked();
                HostedQuenby::set (*plugin, "Rate",
                                   std::uniform_real_distribution<float> (0.0f, 10.0f) (random));
                HostedQuenby::set (*plugin, "On", (float) (random() % 2));
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
        });

    // Audio and automation held, the message loop run until it has had nothing to do for a while.
    const auto measureAtRest = [&]
    {
        paused = true;
        HostedQuenby::runMessageLoopUntil ([&] { return idleThreads == 2; });
        for (auto quiet = 0; quiet < 50;)
            quiet = HostedQuenby::dispatchNextMessage() ? 0 : quiet + 1;
        const auto memory = ProcessMemory::now();
        paused = false;
        return memory;
    };

    ProcessMemory afterTenth, afterLast;
    const auto started = std::chrono::steady_clock::now();
    for (int k = 1; k <= cycles; ++k)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Kept off screen: this JUCE's own window code sets WM_PROTOCOLS under atom 0 on a bare
        // Xvfb, which ends the program. Creating the host's editor is enough for the VST3 to build
        // the pedal editor behind it, with its attachments live.
        const auto shownUntil =
            std::chrono::steady_clock::now() + std::chrono::milliseconds (k % 4 == 0 ? 150 : 20);
        HostedQuenby::runMessageLoopUntil ([&] { return std::chrono::steady_clock::now() >= shownUntil; });
        // The pedal's own editor, at its design size, not a generic one.
        EXPECT_EQ (editor->getWidth(), 560);
        EXPECT_EQ (editor->getHeight(), 600);
        editor.reset();

        if (k == 10 || k == cycles || k % 100 == 0)
        {
            const auto memory = measureAtRest();
            std::printf ("editor cycle %4d: %s\n", k, memory.describe().c_str());
            (k == 10 ? afterTenth : afterLast) = memory;
        }
    }
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    runThreadsFor (std::chrono::milliseconds (50), running, { &automation, &audioThread });
    EXPECT_EQ (badBlocks.load(), 0);

    // A block or a thread left behind by each cycle would show as hundreds after the last; the
    // resident size moves by a few of the allocator's pages.
    std::printf ("%d editor cycles in %.0f s; from the tenth to the last: %+lld heap blocks, %+lld KiB heap, "
                 "%+lld KiB resident\n",
                 cycles, seconds, (long long) (afterLast.liveBlocks - afterTenth.liveBlocks),
                 (long long) (afterLast.heapBytes - afterTenth.heapBytes) / 1024,
                 (long long) (afterLast.residentBytes - afterTenth.residentBytes) / 1024);
    EXPECT_LE (afterLast.liveBlocks - afterTenth.liveBlocks, 8);
    EXPECT_LE (afterLast.heapBytes - afterTenth.heapBytes, 4 * 1024);
    EXPECT_LE (afterLast.residentBytes - afterTenth.residentBytes, 2 * 1024 * 1024);
    EXPECT_EQ (afterLast.threads, afterTenth.threads);
    EXPECT_EQ (afterLast.openFiles, afterTenth.openFiles);
}

TEST_P (StressHost, LongPlayAtRandomBlockSizesRatesAndSettingsWithStateSavedEverySecondSoundsLikeTheReference)
{
    // One instance for the whole run, as a host keeps one through a session: blocks of 0 to 4096
    // samples, the sample rate changed every so often (released and prepared again), Rate, On and
    // the host's bypass moved at block starts, the state saved and restored every second of audio.
    // scripts/long-runs.sh asks for an hour of audio; CI plays a minute.
    const auto audioSeconds = std::max (1, longRunSetting ("QUENBY_STRESS_AUDIO_SECONDS", 60));
    const auto secondsPerRate = std::clamp (audioSeconds / 4, 1, 60);
    std::mt19937 random (77);
    auto pick = [&random] (int from, int to)
    { return std::uniform_int_distribution<int> (from, to) (random); };

    auto rate = 4.25f;
    auto on = true, bypassed = false;
    auto sampleRate = 48000.0;
    auto plugin = preparedWith (GetParam(), sampleRate, rate, on);
    ASSERT_NE (plugin, nullptr);

    ChorusReference reference;
    const auto startReference = [&]
    {
        reference = ChorusReference();
        reference.targetRate = rate;
        reference.prepare (sampleRate);
        reference.mix = on ? 1.0 : 0.0; // a prepare knows the switch, not the host's bypass
    };
    startReference();

    juce::AudioBuffer<float> audio (2, maxBlock), expected (2, maxBlock);
    juce::MidiBuffer midi;
    uint32_t noiseState = 1;
    int64_t samples = 0, samplesDiffering = 0, blocks = 0, saves = 0, preparesDone = 1;
    double largestDifference = 0.0, audioTime = 0.0, nextSave = 1.0, nextRateChange = secondsPerRate;
    constexpr auto roundingOnly = 1.0e-6; // 16 units in the last place at half scale
    const auto started = std::chrono::steady_clock::now();

    auto justPrepared = true;
    while (audioTime < audioSeconds)
    {
        if (audioTime >= nextRateChange)
        {
            sampleRate = stressSampleRates[(std::size_t) pick (0, (int) std::size (stressSampleRates) - 1)];
            plugin->releaseResources();
            plugin->prepareToPlay (sampleRate, maxBlock);
            startReference();
            nextRateChange += secondsPerRate;
            ++preparesDone;
            justPrepared = true;
        }

        if (audioTime >= nextSave)
        {
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            plugin->setStateInformation (state.getData(), (int) state.getSize());
            nextSave += 1.0;
            ++saves;
        }

        // A few moves a second, in quarter steps (exact in every format's parameter scale); none
        // before the first block after a prepare, which JUCE's LV2 host makes with a new instance
        // and the state restored, and which therefore takes the values as they are then at once.
        if (! justPrepared && pick (0, 9) == 0)
            HostedQuenby::set (*plugin, "Rate", rate = 0.25f * (float) pick (0, 40));
        if (! justPrepared && pick (0, 29) == 0)
            HostedQuenby::set (*plugin, "On", (on = ! on) ? 1.0f : 0.0f);
        if (! justPrepared && pick (0, 49) == 0)
            bypassed = ! bypassed;
        if (auto* bypass = plugin->getBypassParameter();
            bypass != nullptr && (bypass->getValue() >= 0.5f) != bypassed)
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        const auto n = pick (0, maxBlock);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, 0, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                noiseState = noiseState * 1664525u + 1013904223u;
                const auto x = 0.5f * ((float) (noiseState >> 8) / 8388608.0f - 1.0f);
                audio.setSample (c, i, x);
                expected.setSample (c, i, x);
            }

        if (bypassed)
            plugin->processBlockBypassed (block, midi);
        else
            plugin->processBlock (block, midi);
        justPrepared = false;

        reference.targetRate = rate;
        float* channels[] = { expected.getWritePointer (0), expected.getWritePointer (1) };
        reference.run (channels, 2, n, on && ! bypassed);

        // The engine computes its sine itself, within one unit in the last place of the C
        // library's sin, which the reference uses: once in some 10^8 samples the rounding to float
        // falls the other way (the first time after 1399 s of audio, by 9.3e-10), and the low-pass
        // carries the difference on for a few samples. Anything that is not rounding (a fade, a
        // glide or a restart gone wrong) differs by a thousand times more.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                if (std::memcmp (audio.getReadPointer (c, i), expected.getReadPointer (c, i), 4) != 0)
                {
                    const auto d =
                        std::abs ((double) audio.getSample (c, i) - (double) expected.getSample (c, i));
                    if (samplesDiffering++ == 0)
                        std::printf ("first difference: at %.3f s of audio, by %g\n",
                                     audioTime + i / sampleRate, d);
                    largestDifference = std::max (largestDifference, std::isfinite (d) ? d : 1e9);
                }

        samples += n;
        audioTime += n / sampleRate;
        ++blocks;

        if (largestDifference > roundingOnly)
            break;
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::printf (
        "%s: %.0f s of audio (%lld frames in %lld blocks, %lld prepares, %lld state saves) in %.0f s; "
        "%lld of %lld samples differ from the reference, the largest by %g\n",
        HostedQuenby::nameOf (GetParam()), audioTime, (long long) samples, (long long) blocks,
        (long long) preparesDone, (long long) saves, seconds, (long long) samplesDiffering,
        (long long) samples * 2, largestDifference);
    EXPECT_GE (audioTime, audioSeconds);
    EXPECT_LE (largestDifference, roundingOnly) << "at " << audioTime << " s of audio";
    EXPECT_LE (samplesDiffering, samples / 1000000) << "more than rounding, by its count";
}

// An LV2 host knows a parameter's value only when the plug-in tells it (in Ardour, its generic
// controls), never from the metadata's defaults: the plug-in tells every value as it starts, and
// again after a state is restored, even one that changes nothing.
TEST (StressHostLv2, TellsItsHostEveryValueAtTheStartAndAfterEveryRestoredState)
{
    juce::String error;
    auto plugin = HostedQuenby::load (Format::lv2, 48000.0, maxBlock, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, maxBlock);

    struct Heard final : juce::AudioProcessorParameter::Listener
    {
        std::map<juce::String, std::vector<float>> values;
        juce::String nameOf (int index) const { return names.at (index); }
        std::map<int, juce::String> names;

        void parameterValueChanged (int index, float value) override
        {
            values[nameOf (index)].push_back (value);
        }
        void parameterGestureChanged (int, bool) override {}
    } heard;
    for (auto* name : { "Rate", "On" })
    {
        auto* parameter = HostedQuenby::parameter (*plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        heard.names[parameter->getParameterIndex()] = name;
        parameter->addListener (&heard);
    }

    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;
    const auto runAndHear = [&]
    {
        heard.values.clear();
        block.clear();
        plugin->processBlock (block, midi);
        return heard.values;
    };
    using Values = std::map<juce::String, std::vector<float>>;

    // Rate 3 of 0..10 and On, as the plug-in starts.
    EXPECT_EQ (runAndHear(), (Values{ { "Rate", { 0.3f } }, { "On", { 1.0f } } }));
    EXPECT_EQ (runAndHear(), Values{}) << "told again with nothing new";

    // The state the instance already holds, and one that it does not.
    HostedQuenby::set (*plugin, "Rate", 2.5f);
    HostedQuenby::set (*plugin, "On", 0.0f);
    runAndHear();
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    for (int restore = 0; restore < 2; ++restore)
    {
        SCOPED_TRACE (restore);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        const auto values = runAndHear();
        ASSERT_EQ (values.count ("Rate"), 1u);
        ASSERT_EQ (values.count ("On"), 1u);
        EXPECT_NEAR (values.at ("Rate").back(), 0.25f, 1e-6f);
        EXPECT_EQ (values.at ("On").back(), 0.0f);
        HostedQuenby::set (*plugin, "Rate", 9.0f);
        HostedQuenby::set (*plugin, "On", 1.0f);
        runAndHear();
    }

    for (auto* name : { "Rate", "On" })
        HostedQuenby::parameter (*plugin, name)->removeListener (&heard);
}

INSTANTIATE_TEST_SUITE_P (BuiltPlugin, StressHost, ::testing::Values (Format::vst3, Format::lv2), formatName);
