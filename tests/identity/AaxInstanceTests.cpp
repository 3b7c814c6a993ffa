/*
 * Drives an effect instance as an AAX host does, through parameters, chunks and audio blocks, and
 * compares the outcome with the processor inside it. Tests write through the host's side in
 * normalised values and read back through quenbyOf and rawValue in the processor's own units. The
 * audio tests call prepare before they render. Two of them send the same noise through
 * renderThrough, which uses the wrapper, and renderDirectly, which uses a separate processor, and
 * expect identical samples, so both must get the same rate, block size and bypass point.
 */
#include "EffectDescription.h"
#include "EffectParameters.h"
#include "QuenbyProcessor.h"
#include "RecordingCollection.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <thread>

using namespace aaxstandin;

namespace
{
/** An instance made the way a host makes one: describe the library, then call the procedure. */
std::unique_ptr<EffectParameters> makeInstance()
{
    // The collection lives only as long as this function, so the returned instance has to work
    // without it.
    RecordingCollection host;
    EXPECT_EQ (getEffectDescriptions (&host), AAX_SUCCESS);
    auto instance = host.instantiate();
    EXPECT_NE (instance, nullptr);
    return instance;
}

// Reaches past the wrapper to the concrete processor, so that a test can see what the host's calls
// really changed. The reference is good for as long as the instance lives.
QuenbyProcessor& quenbyOf (EffectParameters& instance)
{
    auto* processor = dynamic_cast<QuenbyProcessor*> (&instance.getProcessor());
    EXPECT_NE (processor, nullptr);
    return *processor;
}

float rawValue (EffectParameters& instance, const char* id)
{
    return quenbyOf (instance).parameters.getRawParameterValue (id)->load();
}

double hostValue (const EffectParameters& instance, const char* id)
{
    // Starts outside the normalised range of 0 to 1, so a call that leaves it untouched cannot
    // pass for a real setting.
    double value = -1.0;
    EXPECT_EQ (instance.getParameterNormalizedValue (id, value), AAX_SUCCESS) << id;
    return value;
}

juce::MemoryBlock chunkOf (const EffectParameters& instance, TypeId chunkId)
{
    juce::MemoryBlock chunk;
    EXPECT_EQ (instance.getChunk (chunkId, chunk), AAX_SUCCESS);
    return chunk;
}

// Keeps the reports in the order they arrive, so a test can compare the whole list and catch
// repeated, missing or unexpected ones.
class RecordingController : public HostController
{
public:
    void parameterChanged (const juce::String& parameterId, double normalisedValue) override
    {
        reports.emplace_back (parameterId.toStdString(), normalisedValue);
    }

    std::vector<std::pair<std::string, double>> reports;
};

/** Audio as the host holds it: one vector per channel. */
struct HostAudio
{
    std::vector<std::vector<float>> channels;

    // Each channel gets its own seed (7 and 8 for stereo from seed 7), so swapped or duplicated
    // channels would show up in a comparison. There must be at least one channel, as size() reads
    // the first.
    HostAudio (int numChannels, int numSamples, uint32_t seed)
    {
        for (int c = 0; c < numChannels; ++c)
            channels.push_back (makeNoise (numSamples, seed + (uint32_t) c));
    }

    int size() const { return (int) channels.front().size(); }
};

/** Runs `input` through the instance block by block; `bypassFrom` is the sample at which the host
    engages its bypass control (at a block boundary). */
HostAudio renderThrough (EffectParameters& instance, const HostAudio& input, int blockSize,
                         int bypassFrom = -1)
{
    // Copied for its shape, but this also means that samples the instance never writes stay equal
    // to the input.
    auto output = input;
    std::vector<const float*> ins (input.channels.size());
    std::vector<float*> outs (input.channels.size());

    for (int start = 0; start < input.size(); start += blockSize)
    {
        // Compares for equality, so a bypassFrom that is not a multiple of blockSize would never
        // engage the bypass. The default of -1 never matches, as start begins at 0. Setting the
        // parameter once is enough, because it stays set for the later blocks.
        if (start == bypassFrom)
        {
            EXPECT_EQ (instance.setParameterNormalizedValue (EffectParameters::masterBypassId, 1.0),
                       AAX_SUCCESS);
        }

        for (size_t c = 0; c < ins.size(); ++c)
        {
            ins[c] = input.channels[c].data() + start;
            outs[c] = output.channels[c].data() + start;
        }

        // The last block may be short: 6000 samples in blocks of 256 make 23 full blocks and one
        // of 112.
        instance.render (ins.data(), outs.data(), std::min (blockSize, input.size() - start));
    }

    return output;
}

/** The same audio straight through a processor of our own, with processBlockBypassed from
    `bypassFrom` on: what the wrapper's routing must reproduce. */
HostAudio renderDirectly (const HostAudio& input, double sampleRate, int blockSize, int bypassFrom = -1)
{
    // A new processor for every call, so no delay or fade state is carried over from an earlier
    // render.
    QuenbyProcessor processor;
    const auto set = juce::AudioChannelSet::canonicalChannelSet ((int) input.channels.size());
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // The layout has to be set before prepareToPlay, which prepares the processor for the channels
    // it then has.
    EXPECT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (sampleRate, blockSize);

    auto output = input;
    std::vector<float*> pointers (input.channels.size());
    juce::MidiBuffer midi;

    for (int start = 0; start < input.size(); start += blockSize)
    {
        for (size_t c = 0; c < pointers.size(); ++c)
            pointers[c] = output.channels[c].data() + start;

        // This buffer refers to the memory of output without copying it, so the processor works in
        // place and its result needs no copying back.
        juce::AudioBuffer<float> block (pointers.data(), (int) pointers.size(),
                                        std::min (blockSize, input.size() - start));

        // Decided afresh for each block, since nothing here remembers the bypass the way the
        // instance's parameter does.
        if (bypassFrom >= 0 && start >= bypassFrom)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
    }

    return output;
}
} // namespace

TEST (AaxHostParameters, ListsRateAndOnByTheirIdsThenTheWrappersMasterBypass)
{
    const auto instance = makeInstance();

    struct Expected
    {
        const char* id;
        const char* name;
        double defaultValue;
        bool isBoolean;
    };
    // Default values are normalised: Rate starts at 3 on a range of 0 to 10, hence 0.3.
    const Expected expected[] = {
        { QuenbyParameters::Rate::id, "Rate", 3.0 / 10.0, false },
        { "on", "On", 1.0, true },
        { "MasterBypassID", "Master Bypass", 0.0, true },
    };

    // Stops the test on a mismatch, because the loop indexes expected by the instance's own count.
    ASSERT_EQ (instance->getNumberOfParameters(), (int) std::size (expected));

    for (int i = 0; i < instance->getNumberOfParameters(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);
        const auto* parameter = instance->getParameter (i);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->id, e.id);
        EXPECT_EQ (parameter->name, e.name);
        // Needs a tolerance, since 0.3 held as a float differs from the double by about 1e-8.
        EXPECT_NEAR (parameter->defaultValue, e.defaultValue, 1e-6);
        EXPECT_EQ (parameter->isBoolean, e.isBoolean);
        // Compares pointers: looking up by id and by index must lead to the same object.
        EXPECT_EQ (instance->findParameter (e.id), parameter);
        EXPECT_NEAR (hostValue (*instance, e.id), e.defaultValue,
                     1e-6); // a fresh instance is at its defaults
    }

    // One past the last index, which must give null rather than read out of range.
    EXPECT_EQ (instance->getParameter (3), nullptr);
    EXPECT_FALSE (instance->isBypassed());
}

TEST (AaxHostParameters, HostChangesReachTheProcessorAndUnknownIdsAreRefused)
{
    const auto instance = makeInstance();

    EXPECT_EQ (instance->setParameterNormalizedValue (QuenbyParameters::Rate::id, 0.725), AAX_SUCCESS);
    EXPECT_NEAR (rawValue (*instance, QuenbyParameters::Rate::id), 7.25f, 1e-4f); // 0 to 10, linear
    EXPECT_EQ (instance->setParameterNormalizedValue ("on", 0.0), AAX_SUCCESS);
    EXPECT_EQ (rawValue (*instance, "on"), 0.0f);

    EXPECT_EQ (instance->setParameterNormalizedValue (EffectParameters::masterBypassId, 1.0), AAX_SUCCESS);
    EXPECT_TRUE (instance->isBypassed());
    EXPECT_EQ (rawValue (*instance, "on"), 0.0f); // the bypass is not the footswitch

    double value = 0.0;
    // Neither the display name nor an index written as text is accepted in place of an id.
    EXPECT_EQ (instance->setParameterNormalizedValue ("Rate", 0.5), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ (instance->getParameterNormalizedValue ("0", value), AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST (AaxChunks, OffersTheControlsChunkThenExactlyTheProcessorsState)
{
    const auto instance = makeInstance();
    // Moves Rate off its default, so that a chunk holding only default values could not match the
    // processor's state below.
    EXPECT_EQ (instance->setParameterNormalizedValue (QuenbyParameters::Rate::id, 0.6), AAX_SUCCESS);

    ASSERT_EQ (instance->getNumberOfChunks(), 2);
    TypeId first = 0, second = 0, none = 0;
    EXPECT_EQ (instance->getChunkIdFromIndex (0, first), AAX_SUCCESS);
    EXPECT_EQ (instance->getChunkIdFromIndex (1, second), AAX_SUCCESS);
    EXPECT_EQ (instance->getChunkIdFromIndex (2, none), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ (first, fourCharCode ("elck"));
    EXPECT_EQ (second, fourCharCode ("juce"));

    juce::String description;
    EXPECT_EQ (instance->getChunkDescription (first, description), AAX_SUCCESS);
    EXPECT_EQ (description, "Complete Controls State");

    // Asks the processor directly for its state; the second chunk must hold the same bytes, with
    // nothing wrapped around them.
    juce::MemoryBlock processorState;
    quenbyOf (*instance).getStateInformation (processorState);
    EXPECT_EQ (chunkOf (*instance, second), processorState);

    juce::MemoryBlock unknown;
    EXPECT_EQ (instance->getChunk (fourCharCode ("abcd"), unknown), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ (instance->setChunk (fourCharCode ("abcd"), "x", 1), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ (instance->getChunkDescription (fourCharCode ("abcd"), description),
               AAX_ERROR_INVALID_CHUNK_ID);
}

TEST (AaxChunks, ReloadingSavedChunksGivesSpeedAndOnBack)
{
    const auto saved = makeInstance();
    // Both values differ from the defaults (Rate 3, on at 1), so a fresh instance that ignored its
    // chunks would fail the checks below.
    ASSERT_EQ (saved->setParameterNormalizedValue (QuenbyParameters::Rate::id, 0.725), AAX_SUCCESS);
    ASSERT_EQ (saved->setParameterNormalizedValue ("on", 0.0), AAX_SUCCESS);
    const auto controls = chunkOf (*saved, EffectParameters::controlsChunkId);
    const auto state = chunkOf (*saved, EffectParameters::stateChunkId);

    struct Case
    {
        const char* name;
        bool controlsChunk, stateChunk;
    };
    const Case cases[] = {
        { "both chunks, as a host reloads a project", true, true },
        { "the processor's state chunk alone", false, true },
        { "the controls chunk alone", true, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new instance for each case, so that values restored by one case cannot help the next
        // to pass.
        const auto reloaded = makeInstance();
        RecordingController controller;
        // Attached before the chunks are loaded, as the reports made during loading are what is
        // checked.
        reloaded->setController (&controller);

        if (c.controlsChunk)
        {
            EXPECT_EQ (reloaded->setChunk (EffectParameters::controlsChunkId, controls.getData(),
                                           controls.getSize()),
                       AAX_SUCCESS);
        }
        if (c.stateChunk)
        {
            EXPECT_EQ (reloaded->setChunk (EffectParameters::stateChunkId, state.getData(), state.getSize()),
                       AAX_SUCCESS);
        }

        EXPECT_NEAR (rawValue (*reloaded, QuenbyParameters::Rate::id), 7.25f, 1e-4f);
        EXPECT_EQ (rawValue (*reloaded, "on"), 0.0f);
        EXPECT_FALSE (reloaded->isBypassed());

        // After the state chunk the host hears of every parameter it cannot see inside the chunk,
        // and not of the bypass, which it owns.
        std::vector<std::pair<std::string, double>> expectedReports;
        // With the controls chunk alone the list stays empty: the host supplied those values
        // itself and must not be told them again.
        if (c.stateChunk)
            expectedReports = { { QuenbyParameters::Rate::id,
                                  hostValue (*reloaded, QuenbyParameters::Rate::id) },
                                { "on", 0.0 } };
        EXPECT_EQ (controller.reports, expectedReports);
    }
}

TEST (AaxProcessing, EachComponentRunsTheProcessorsOwnBlocks)
{
    struct Case
    {
        StemFormat format;
        int channels;
    };
    for (auto c : { Case{ StemFormat::Mono, 1 }, Case{ StemFormat::Stereo, 2 } })
    {
        SCOPED_TRACE (c.channels);
        const auto instance = makeInstance();
        ASSERT_EQ (instance->prepare (c.format, c.format, 44100.0, 256), AAX_SUCCESS);
        EXPECT_EQ (instance->getProcessor().getTotalNumInputChannels(), c.channels);
        EXPECT_EQ (instance->getProcessor().getLatencySamples(), 0);
        EXPECT_EQ (instance->getProcessor().getTailLengthSeconds(), 0.0);

        // Long enough for many blocks and not a multiple of 256, so a short final block is covered
        // too.
        const HostAudio input (c.channels, 6000, 7);
        const auto output = renderThrough (*instance, input, 256);

        // Exact equality holds because both paths run the same code on the same blocks; a
        // different split into blocks could not be relied on to match.
        EXPECT_EQ (output.channels, renderDirectly (input, 44100.0, 256).channels);
        EXPECT_NE (output.channels, input.channels); // the chorus is on
    }
}

TEST (AaxProcessing, ConfigurationsTheEffectDoesNotListAreRefused)
{
    const auto instance = makeInstance();
    EXPECT_EQ (instance->prepare (StemFormat::Mono, StemFormat::Stereo, 48000.0, 512),
               AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (instance->prepare (StemFormat::Surround_5_1, StemFormat::Surround_5_1, 48000.0, 512),
               AAX_ERROR_UNIMPLEMENTED);
    // The layout is a listed one here, so the refusal is due to the sample rate of 0 and has a
    // different code.
    EXPECT_EQ (instance->prepare (StemFormat::Stereo, StemFormat::Stereo, 0.0, 512),
               AAX_ERROR_INVALID_ARGUMENT);
}

TEST (AaxProcessing, TheHostsBypassFadesToTheDryInputOver10msInsteadOfMuting)
{
    constexpr double sampleRate = 48000.0;
    // The bypass falls on the start of block 100 (48000 / 480), as renderThrough requires, and the
    // fade fills exactly that one block.
    constexpr int blockSize = 480, bypassFrom = 48000, fadeSamples = 480; // 10 ms
    // Four blocks follow the bypass point: the first holds the fade, and the other three show that
    // the signal then stays dry.
    const HostAudio input (2, bypassFrom + 4 * blockSize, 11);

    const auto instance = makeInstance();
    ASSERT_EQ (instance->prepare (StemFormat::Stereo, StemFormat::Stereo, sampleRate, blockSize),
               AAX_SUCCESS);
    const auto output = renderThrough (*instance, input, blockSize, bypassFrom);

    // Bypass engaged means processBlockBypassed, and only that.
    EXPECT_EQ (output.channels, renderDirectly (input, sampleRate, blockSize, bypassFrom).channels);
    // The host's bypass must leave the pedal's own switch alone.
    EXPECT_EQ (rawValue (*instance, "on"), 1.0f);

    for (size_t c = 0; c < 2; ++c)
    {
        SCOPED_TRACE (c);
        const auto& in = input.channels[c];
        const auto& out = output.channels[c];

        // Wet right up to the bypass, and still partly wet 9 ms into it.
        EXPECT_NE (out[bypassFrom - 1], in[bypassFrom - 1]);
        // The mean absolute difference between output and input over [from, to), which is 0 for a
        // fully dry stretch. The range must not be empty, as the sum is divided by its length.
        const auto deviation = [&] (int from, int to)
        {
            double sum = 0.0;
            for (int i = from; i < to; ++i)
                sum += std::abs ((double) out[(size_t) i] - in[(size_t) i]);
            return sum / (to - from);
        };
        // At 48 samples per millisecond, 432 to 480 is the last millisecond of the fade. Some wet
        // signal must remain there, which rules out an early jump to dry, but less than a quarter
        // of the first millisecond's, which shows that the wet part is shrinking.
        EXPECT_GT (deviation (bypassFrom + 432, bypassFrom + 480), 0.0);
        EXPECT_LT (deviation (bypassFrom + 432, bypassFrom + 480),
                   0.25 * deviation (bypassFrom, bypassFrom + 48));

        // Not a mute: through the fade, every millisecond keeps the input's level.
        const auto rms = [] (const std::vector<float>& x, int from, int to)
        {
            double sum = 0.0;
            for (int i = from; i < to; ++i)
                sum += (double) x[(size_t) i] * x[(size_t) i];
            return std::sqrt (sum / (to - from));
        };
        // Checks ten windows of 48 samples each. Averaging over the whole fade could hide a brief
        // dip to silence, while a single window falling below half the input's level fails.
        for (int from = bypassFrom; from < bypassFrom + fadeSamples; from += 48)
            EXPECT_GT (rms (out, from, from + 48), 0.5 * rms (in, from, from + 48)) << from;

        // Dry, bit for bit, once the 10 ms are over.
        for (int i = bypassFrom + fadeSamples + 1; i < input.size(); ++i)
            ASSERT_EQ (out[(size_t) i], in[(size_t) i]) << i;
    }
}

TEST (AaxProcessing, EachCallbackWaitsForTheProcessorsCallbackLock)
{
    const auto instance = makeInstance();
    ASSERT_EQ (instance->prepare (StemFormat::Stereo, StemFormat::Stereo, 48000.0, 64), AAX_SUCCESS);

    std::vector<float> left (64, 0.25f), right (64, -0.25f);
    // Inputs and outputs point at the same buffers, so this render works in place.
    const float* ins[] = { left.data(), right.data() };
    float* outs[] = { left.data(), right.data() };
    // Atomic because the audio thread writes it while this thread reads it.
    std::atomic<bool> rendered{ false };
    // Declared outside the block below so that it can be joined after the lock is released.
    // Joining while the lock is held would deadlock, as render would be waiting for it.
    std::thread audioThread;

    {
        const juce::ScopedLock heldElsewhere (instance->getProcessor().getCallbackLock());
        audioThread = std::thread (
            [&]
            {
                instance->render (ins, outs, 64);
                rendered = true;
            });
        // Gives the thread ample time to start and reach the lock; checked at once, the flag could
        // be false merely because the thread had not run yet.
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        EXPECT_FALSE (rendered.load());
    }

    // The lock is free by now, so render can finish. Returning from join proves that the callback
    // was only delayed, and the flag that it ran to its end.
    audioThread.join();
    EXPECT_TRUE (rendered.load());
}
