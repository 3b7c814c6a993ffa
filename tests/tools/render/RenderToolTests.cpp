/*
 * Tests the command-line renderer from outside: each test writes input files into a folder of its
 * own, runs the program through the shell, and checks its exit status, its two output streams and
 * the files it leaves. The expected sound comes from processDirectly(), which drives the processor
 * in this program over the same samples, and the two are compared bit for bit. ChunkFile edits the
 * bytes of good WAV and AIFF files to make damaged, lying or oversized ones. Inputs are read back
 * after writing, so both sides start from the same rounded samples.
 */
#include "QuenbyProcessor.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The build defines the path as a string constant.
const juce::File renderProgram{ QUENBY_RENDER_PROGRAM };

// An audio file as a reader returns it: samples converted to float whatever the file stores, and
// beside them the format the file itself has.
struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
};

/** A few detuned partials and some seeded noise, different in each channel, peaking well below
    full scale so that integer formats never clip. */
juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> signal (numChannels, numSamples);
    // The fixed seed makes repeated calls give the same signal. One generator runs on through the
    // channels, so their noise differs.
    juce::Random random (1234);

    for (auto channel = 0; channel < numChannels; ++channel)
        for (auto i = 0; i < numSamples; ++i)
        {
            const auto t = i / sampleRate;
            const auto tone =
                0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * channel) * t) +
                0.15 * std::sin (2.0 * juce::MathConstants<double>::pi * 1733.0 * t);
            // The noise spans ±0.05, so with the tones' 0.25 and 0.15 no sample exceeds 0.45.
            signal.setSample (channel, i, (float) (tone + 0.1 * (random.nextDouble() - 0.5)));
        }

    return signal;
}

// Writes the samples in the given format. The ASSERTs return from this function alone; the calling
// test goes on with the failure recorded.
void writeAudio (const juce::File& file, juce::AudioFormat&& format, const juce::AudioBuffer<float>& samples,
                 double sampleRate, int bits)
{
    // An output stream opened on an existing file appends to it, so an old file has to go first.
    file.deleteFile();
    // The writer takes over the stream and completes the file when it is destroyed at the end of
    // this function.
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        new juce::FileOutputStream (file), sampleRate, (unsigned int) samples.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()));
}

// Reads a whole file into memory. A file that cannot be read records a failure and gives an empty
// Audio with sample rate 0, so a later comparison fails on the shape instead of crashing.
Audio readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    Audio audio;

    if (reader == nullptr)
    {
        // ASSERT cannot be used in a function that returns a value, so the failure is added and
        // the empty result returned.
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return audio;
    }

    audio.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    audio.sampleRate = reader->sampleRate;
    audio.bitsPerSample = (int) reader->bitsPerSample;
    audio.isFloat = reader->usesFloatingPointData;
    return audio;
}

/** A parameter change that the direct run makes before the block starting at `sample`; the
    pseudo-parameter "bypass" engages (1) or releases (0) the host's bypass instead. */
struct Change
{
    // Counted from the start of the input, not of a block. A change at or after the input's end is
    // never applied.
    juce::int64 sample;
    const char* parameterId;
    // In the parameter's own units, as setParameter() takes it.
    float value;
};

/** The processor driven in the test as a host would: blocks on a grid of `blockSize` from the
    start, split wherever a change falls inside one. */
juce::AudioBuffer<float> processDirectly (const Audio& input, int blockSize, float rate, bool on,
                                          bool bypassed, const std::vector<Change>& changes = {})
{
    QuenbyProcessor processor;
    const auto numChannels = input.samples.getNumChannels();
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // The default layout may not match the file, so the channel set is fixed before the processor
    // is prepared.
    EXPECT_TRUE (processor.setBusesLayout (layout));

    processor.setNonRealtime (true);
    // Both settings go in before prepareToPlay(), so they are the state the processor is prepared
    // with and not changes made during the run.
    setParameter (processor, QuenbyParameters::Rate::id, rate);
    setParameter (processor, "on", on ? 1.0f : 0.0f);
    processor.prepareToPlay (input.sampleRate, blockSize);

    // A copy, processed in place block by block; the caller's input stays as it was for later
    // comparisons.
    auto output = input.samples;
    const juce::int64 length = output.getNumSamples();
    juce::MidiBuffer midi;

    for (juce::int64 start = 0; start < length;)
    {
        // The next grid line after `start`, not `start` plus a block, so a split does not shift
        // the blocks that follow. With blocks of 512 and a change at 4800, the block from 4608
        // ends at 4800, the next runs from 4800 to 5120, and the grid continues from there.
        auto end = std::min (length, (start / blockSize + 1) * blockSize);

        // One pass does both jobs: changes due at `start` are applied in list order, and later
        // ones pull `end` in. As `end` only shrinks, it finishes at the earliest change inside the
        // block even if the list is unsorted.
        for (const auto& change : changes)
        {
            if (change.sample == start && juce::String (change.parameterId) == "bypass")
                bypassed = change.value > 0.5f;
            else if (change.sample == start)
                setParameter (processor, change.parameterId, change.value);
            else if (change.sample > start && change.sample < end)
                end = change.sample;
        }

        // Refers to the output's own memory, so processing the block writes straight into the
        // result.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), numChannels, (int) start,
                                        (int) (end - start));
        // A bypassed block still goes through the processor, which needs it to fade the chorus
        // out; copying the input instead would cut it off at once.
        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);

        start = end;
    }

    processor.releaseResources();
    return output;
}

/** Bit-for-bit equality of samples [from, to) of every channel (to < 0: to the end). */
::testing::AssertionResult identical (const juce::AudioBuffer<float>& actual,
                                      const juce::AudioBuffer<float>& expected, int from = 0, int to = -1)
{
    // Checked first, since the loops below index both buffers by the first one's shape.
    if (actual.getNumChannels() != expected.getNumChannels() ||
        actual.getNumSamples() != expected.getNumSamples())
        return ::testing::AssertionFailure()
               << "shapes differ: " << actual.getNumChannels() << " x " << actual.getNumSamples()
               << " against " << expected.getNumChannels() << " x " << expected.getNumSamples();

    // `to` is not clipped to the length, so callers must stay within the buffer. An empty range
    // counts as identical.
    const auto end = to < 0 ? actual.getNumSamples() : to;

    for (auto channel = 0; channel < actual.getNumChannels(); ++channel)
        for (auto i = from; i < end; ++i)
            if (! sameBits (actual.getSample (channel, i), expected.getSample (channel, i)))
                return ::testing::AssertionFailure()
                       << "channel " << channel << ", sample " << i << ": " << actual.getSample (channel, i)
                       << " against " << expected.getSample (channel, i);

    return ::testing::AssertionSuccess();
}

/** A RIFF (little-endian sizes) or FORM (big-endian) file as bytes, with the few edits the tests
    make to one: the tests find chunks with a walk of their own. */
struct ChunkFile
{
    std::vector<uint8_t> bytes;
    bool bigEndian = false;

    static ChunkFile load (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        ChunkFile f;
        f.bytes.assign (static_cast<const uint8_t*> (block.getData()),
                        static_cast<const uint8_t*> (block.getData()) + block.getSize());
        // Reads four bytes, so the file must hold at least that many.
        f.bigEndian = std::memcmp (f.bytes.data(), "FORM", 4) == 0;
        return f;
    }

    // A 32-bit field in the file's byte order. The frame count 4000 is stored as 00 00 0F A0 in a
    // FORM file and as A0 0F 00 00 in a RIFF file.
    uint32_t get32 (size_t at) const
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= (uint32_t) bytes[at + (size_t) k] << (bigEndian ? 24 - 8 * k : 8 * k);
        return v;
    }

    // The reverse of get32(); it overwrites four bytes that must already be there.
    void put32 (size_t at, uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            bytes[at + (size_t) k] = (uint8_t) (v >> (bigEndian ? 24 - 8 * k : 8 * k));
    }

    /** The offset of the first chunk of that type (its four letters), or 0. */
    size_t find (const char* type) const
    {
        // The first chunk follows the 12 bytes of file type, size and form type. Each step skips
        // the 8-byte header, the body and the pad byte after an odd body: a 16-byte "fmt " at 12
        // leads to 36. The walk believes every length field, so it cannot see past a chunk with a
        // false one.
        for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + get32 (at + 4) + (get32 (at + 4) & 1))
            if (std::memcmp (bytes.data() + at, type, 4) == 0)
                return at;
        // No chunk can start at 0, so this is free to mean "not found". Callers that add an offset
        // to the result need the chunk to be there.
        return 0;
    }

    /** Where the sample frames start: after the data chunk's header, or the SSND's offset and block
        size fields. */
    size_t samplesStart() const
    {
        // In an SSND chunk the 8-byte header, the offset and the block size take 16 bytes, and the
        // offset field may push the samples further. A data chunk has just its header.
        return bigEndian ? find ("SSND") + 16 + get32 (find ("SSND") + 8) : find ("data") + 8;
    }

    /** A chunk put in before the first one of type `before` (at the end when that is null), the
        file's size field kept right. Its length field says `length`, or the body's. */
    void insert (const char* before, const char* type, const std::vector<uint8_t>& body, uint32_t length = 0)
    {
        // Header, body and, for an odd body, a zero pad byte that the length field does not count:
        // 7 bytes of body make a chunk of 16.
        std::vector<uint8_t> chunk (8 + body.size() + (body.size() & 1), 0);
        std::memcpy (chunk.data(), type, 4);
        std::copy (body.begin(), body.end(), chunk.begin() + 8);
        const auto at = before != nullptr ? find (before) : bytes.size();
        bytes.insert (bytes.begin() + (std::ptrdiff_t) at, chunk.begin(), chunk.end());
        // Written after the insertion, through put32(), so the field gets the file's byte order.
        put32 (at + 4, length != 0 ? length : (uint32_t) body.size());
        // The file's size field leaves out the first 8 bytes, itself included.
        put32 (4, (uint32_t) bytes.size() - 8);
    }

    void save (const juce::File& file) const { file.replaceWithData (bytes.data(), bytes.size()); }
};

/** Little- or big-endian 16 and 32-bit fields for chunk bodies. */
void append (std::vector<uint8_t>& body, uint32_t value, int numBytes, bool bigEndian = false)
{
    // Appending 0x1234 as two bytes gives 34 12, or 12 34 when big-endian. Bits above `numBytes`
    // are dropped.
    for (int k = 0; k < numBytes; ++k)
        body.push_back ((uint8_t) (value >> (bigEndian ? 8 * (numBytes - 1 - k) : 8 * k)));
}

// Makes the text one word for the shell, whatever it contains. Within single quotes nothing is
// special but the quote itself, which is closed, escaped and reopened: it's becomes 'it'\''s'.
juce::String quoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

// Gives each test a fresh folder and a way to run the program in it. Fixtures and renders lie in
// `work`, while the captured streams lie beside it in `root`, so a listing of `work` shows just
// what the test and the program put there.
class RenderTool : public ::testing::Test
{
protected:
    struct Outcome
    {
        int exitCode = -1; // -1 when killed by a signal
        juce::String out, err;
    };

    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart, and a name already
        // taken gets a different one.
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("quenby-render-tests-" + juce::String (getpid()), "", false);
        work = root.getChildFile ("work");
        ASSERT_TRUE (work.createDirectory());
    }

    // Runs after a failed ASSERT too, so no test leaves its files behind.
    void TearDown() override { root.deleteRecursively(); }

    /** Runs the program through the shell in the work folder, with stdout and stderr caught
        apart; no terminal, so no progress bar may appear. `shellPrefix` runs first in the same
        shell (a ulimit). */
    Outcome run (const juce::StringArray& arguments, const juce::String& shellPrefix = {}) const
    {
        // The prefix is pasted in front of the program as it stands. It must be either a statement
        // with its own semicolon, such as "ulimit -f 64;", or a command that runs another, such as
        // "timeout 60".
        auto command = "cd " + quoted (work.getFullPathName()) + " && " + shellPrefix + " " +
                       quoted (renderProgram.getFullPathName());

        for (const auto& argument : arguments)
            command << " " << quoted (argument);

        const auto outFile = root.getChildFile ("stdout.txt");
        const auto errFile = root.getChildFile ("stderr.txt");
        // An empty standard input, so that the program cannot wait for a keyboard.
        command << " >" << quoted (outFile.getFullPathName()) << " 2>" << quoted (errFile.getFullPathName())
                << " </dev/null";

        // Returns when the shell has finished, so both stream files are complete when they are
        // read below.
        const auto status = std::system (command.toRawUTF8());
        Outcome outcome;
        outcome.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        outcome.out = outFile.loadFileAsString();
        outcome.err = errFile.loadFileAsString();
        return outcome;
    }

    juce::File file (const juce::String& name) const { return work.getChildFile (name); }

    /** Writes a fixture and returns what a reader gets back from it: the input as the tool sees it. */
    Audio makeInput (const juce::String& name, int numChannels, double sampleRate, double seconds,
                     int bits = 32)
    {
        // Rounded, not truncated: 4000 / 44100.0 seconds times 44100 may come out a hair below
        // 4000 and would otherwise lose a frame.
        const auto samples = makeSignal (numChannels, (int) std::lround (seconds * sampleRate), sampleRate);

        if (name.endsWith (".aiff"))
            writeAudio (file (name), juce::AiffAudioFormat(), samples, sampleRate, bits);
        else
            writeAudio (file (name), juce::WavAudioFormat(), samples, sampleRate, bits);

        // A 16-bit file no longer holds the exact floats of makeSignal(). Reading it back gives
        // processDirectly() the rounded values the program gets, without which no bit-for-bit
        // comparison could hold.
        return readAudio (file (name));
    }

    /** Everything in the work folder, hidden files included, as "a, b, c". */
    juce::String filesInWork() const
    {
        juce::StringArray names;

        // Not recursive: a folder is listed by its name, without its contents.
        for (const auto& entry : work.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());

        // The directory's own order is not defined, so the names are sorted to make two listings
        // comparable.
        names.sort (false);
        return names.joinIntoString (", ");
    }

    juce::File root, work;
};

TEST_F (RenderTool, HelpPrintsTheUsageOnStdoutAndSucceeds)
{
    const auto outcome = run ({ "--help" });

    EXPECT_EQ (outcome.exitCode, 0);
    // Just the first line is fixed; the option list after it can change without touching this
    // test.
    EXPECT_TRUE (outcome.out.startsWith ("Usage: quenby-render [options] INPUT OUTPUT\n")) << outcome.out;
    EXPECT_TRUE (outcome.err.isEmpty()) << outcome.err;
}

TEST_F (RenderTool, BadInvocationsFailWithOneLineAndLeaveTheOutputAsItWas)
{
    makeInput ("in.wav", 2, 48000.0, 0.05);
    makeInput ("quad.wav", 4, 48000.0, 0.05);
    // 96000 stereo float frames take 768000 bytes, while 64 blocks are 32 or 64 KiB depending on
    // the shell's unit.
    makeInput ("long.wav", 2, 48000.0, 2.0); // its render is far beyond the size limit below
    file ("notes.txt").replaceWithText ("not audio at all\n");
    file ("folder").createDirectory();

    // A well-formed WAV header claiming 1 GHz: two mono 16-bit frames, whose render would take
    // delay lines of 10 million samples.
    {
        juce::MemoryOutputStream wav;
        const juce::uint32 rate = 1000000000u;
        wav.write ("RIFF", 4);
        // The size of everything after this field: 36 bytes of header and 4 of samples.
        wav.writeInt (36 + 4);
        wav.write ("WAVEfmt ", 8);
        wav.writeInt (16);
        wav.writeShort (1); // PCM
        wav.writeShort (1); // mono
        wav.writeInt ((int) rate);
        // Bytes per second, two for each mono frame; 2000000000 still fits a signed 32-bit
        // integer.
        wav.writeInt ((int) (rate * 2u));
        wav.writeShort (2);
        wav.writeShort (16);
        wav.write ("data", 4);
        wav.writeInt (4);
        // Both frames in one write: stored little-endian, they are the samples 0x2000 and then
        // 0x1000.
        wav.writeInt (0x10002000);
        file ("fast.wav").replaceWithData (wav.getData(), wav.getDataSize());
    }

    // Sample sizes the framework's readers accept but never decode: 12 bits (nothing written into
    // the samples), and 4 bits in an AIFF without sound data (its reader divided by zero).
    makeInput ("in16.wav", 1, 48000.0, 0.05, 16);
    auto twelve = ChunkFile::load (file ("in16.wav"));
    // The bit depth lies 14 bytes into the format chunk's body, after its 8-byte header. Changing
    // 16 to 12 touches just the low byte, which comes first in a WAV.
    twelve.bytes[twelve.find ("fmt ") + 8 + 14] = 12;
    twelve.save (file ("twelve.wav"));
    makeInput ("in16.aiff", 1, 48000.0, 0.05, 16);
    auto four = ChunkFile::load (file ("in16.aiff"));
    // In COMM the channel count (2 bytes) and the frame count (4) come before the bit depth, and
    // big-endian order puts its low byte second, hence 7.
    four.bytes[four.find ("COMM") + 8 + 7] = 4;
    // Cuts off the sound data and whatever follows; the size field is then set from the shortened
    // length, so the order of these two lines matters.
    four.bytes.resize (four.find ("SSND"));
    four.put32 (4, (uint32_t) four.bytes.size() - 8);
    four.save (file ("four.aiff"));

    struct Case
    {
        const char* what;
        std::vector<const char*> arguments; // run in the work folder, so names are relative
        const char* output = "out.wav";     // the output named in the arguments
        const char* shellPrefix = "";
    };

    const Case cases[] = {
        { "missing input", { "missing.wav", "out.wav" } },
        { "input is a folder", { "folder", "out.wav" } },
        { "input is not audio", { "notes.txt", "out.wav" } },
        { "input has four channels", { "quad.wav", "out.wav" } },
        { "input claims a sample rate of 1 GHz", { "fast.wav", "out.wav" } },
        { "input has 12-bit samples", { "twelve.wav", "out.wav" } },
        { "input has 4-bit samples", { "four.aiff", "out.wav" } },
        { "rate above 10", { "--rate", "11", "in.wav", "out.wav" } },
        { "rate below 0", { "--rate", "-1", "in.wav", "out.wav" } },
        { "rate not a number", { "--rate", "abc", "in.wav", "out.wav" } },
        { "block size 0", { "--block", "0", "in.wav", "out.wav" } },
        { "block size above 65536", { "--block", "65537", "in.wav", "out.wav" } },
        { "unknown output format", { "--bits", "8", "in.wav", "out.wav" } },
        { "unknown option", { "--wet", "in.wav", "out.wav" } },
        { "option without its value", { "in.wav", "out.wav", "--rate" } },
        { "flag given a value", { "--off=1", "in.wav", "out.wav" } },
        { "missing output operand", { "in.wav" } },
        { "third operand", { "in.wav", "out.wav", "more.wav" } },
        { "--at without a colon", { "--at", "1.5", "in.wav", "out.wav" } },
        { "--at with an unknown change", { "--at", "0.01:loud", "in.wav", "out.wav" } },
        { "--at at a negative time", { "--at", "-1:on", "in.wav", "out.wav" } },
        { "--at at a time that is no number", { "--at", "soon:off", "in.wav", "out.wav" } },
        { "--at with a rate out of range", { "--at", "0.01:rate=12", "in.wav", "out.wav" } },
        { "--at with an empty rate", { "--at", "0.01:rate=", "in.wav", "out.wav" } },
        { "--at with a bypass neither on nor off", { "--at", "0.01:bypass=1", "in.wav", "out.wav" } },
        { "output folder does not exist", { "in.wav", "nowhere/out.wav" }, "nowhere/out.wav" },
        { "output is a folder", { "in.wav", "folder" }, "folder" },
        { "output grows past the file-size limit", { "long.wav", "out.wav" }, "out.wav", "ulimit -f 64;" },
    };

    // Each case runs without an output file and again with one, because a refused run must neither
    // create a file nor harm an earlier one.
    for (const auto& testCase : cases)
        for (const auto outputExists : { false, true })
        {
            const auto output = file (testCase.output);
            const auto plainOutput = juce::String (testCase.output) == "out.wav";

            // A missing folder or a folder as the output has no earlier render to protect, so
            // those cases run once.
            if (outputExists && ! plainOutput)
                continue;

            SCOPED_TRACE (juce::String (testCase.what) +
                          (outputExists ? ", output exists" : ", no output yet"));

            if (plainOutput)
            {
                // Each run starts from a known state, whatever the case before it left.
                output.deleteFile();
                if (outputExists)
                    output.replaceWithText ("an earlier render");
            }

            // Taken after the output has been set up, so the listing after the run must match it
            // exactly.
            const auto filesBefore = filesInWork();
            juce::StringArray arguments;

            for (auto* argument : testCase.arguments)
                arguments.add (argument);

            const auto outcome = run (arguments, testCase.shellPrefix);

            // Greater than 0 also rules out the -1 that run() gives when the status is not a
            // normal exit.
            EXPECT_GT (outcome.exitCode, 0);
            EXPECT_TRUE (outcome.out.isEmpty()) << outcome.out;
            EXPECT_TRUE (outcome.err.startsWith ("quenby-render: ")) << outcome.err;
            EXPECT_TRUE (outcome.err.endsWith ("\n")) << outcome.err;
            // The first newline is the last character, so the message is one line.
            EXPECT_EQ (outcome.err.indexOfChar ('\n'), outcome.err.length() - 1) << outcome.err;
            // The program's name, colon and space take 15 characters and the newline one, so this
            // asks for at least five characters of actual message.
            EXPECT_GT (outcome.err.length(), 20) << outcome.err;

            if (plainOutput)
            {
                EXPECT_EQ (output.existsAsFile(), outputExists);
                if (outputExists)
                {
                    EXPECT_EQ (output.loadFileAsString(), "an earlier render");
                }
            }

            EXPECT_EQ (filesInWork(), filesBefore) << "a temporary file was left behind";
        }
}

TEST_F (RenderTool, ACutShortInputRendersTheFramesItHoldsAndSaysHowManyAreMissing)
{
    // A stereo 16-bit file of 4000 frames, four bytes each, cut or lying in the ways a download,
    // a crashed recorder or a careless tool leave one.
    struct Case
    {
        // One way of damaging the file, with the frames the program should still find and the
        // number it should report as claimed.
        const char* what;
        std::function<void (ChunkFile&)> damage;
        int framesHeld; // < 0: refused, nothing written
        int framesClaimed = 4000;
    };
    // Makes a damage that truncates the file at a position computed from the still intact file.
    // The length fields stay as they were, so the header goes on claiming 4000 frames.
    const auto cutAt = [] (std::function<size_t (const ChunkFile&)> where)
    { return [where] (ChunkFile& f) { f.bytes.resize (where (f)); }; };

    // The offsets count from the first sample. After 1000 whole frames, one more byte is half of a
    // left sample, and two more are a left sample without its right one; either way 1000 frames
    // remain. Taking 4 bytes off the end removes one frame because the samples are the last thing
    // in the file.
    const Case cases[] = {
        { "the header only", cutAt ([] (const ChunkFile& f) { return f.samplesStart(); }), 0 },
        { "mid-sample", cutAt ([] (const ChunkFile& f) { return f.samplesStart() + 1000 * 4 + 1; }), 1000 },
        { "mid-frame", cutAt ([] (const ChunkFile& f) { return f.samplesStart() + 1000 * 4 + 2; }), 1000 },
        { "a frame short", cutAt ([] (const ChunkFile& f) { return f.bytes.size() - 4; }), 3999 },
        { "a chunk size past the end",
          [] (ChunkFile& f)
          {
              // 500 frames more than the file holds, in every field that counts them.
              if (f.bigEndian)
              {
                  // The frame count follows the chunk header (8 bytes) and the channel count (2).
                  f.put32 (f.find ("COMM") + 10, 4500);
                  // 500 frames of four bytes are added to the old length, which also covers the
                  // offset and block size fields and so is not simply frames times four.
                  f.put32 (f.find ("SSND") + 4, f.get32 (f.find ("SSND") + 4) + 2000);
              }
              else
                  f.put32 (f.find ("data") + 4, 4500 * 4);
          },
          4000, 4500 },
        { "inside the format chunk",
          cutAt ([] (const ChunkFile& f) { return f.find (f.bigEndian ? "COMM" : "fmt ") + 8 + 12; }), -1 },
    };

    for (const auto* name : { "in.wav", "in.aiff" })
    {
        const auto input = makeInput (name, 2, 44100.0, 4000 / 44100.0, 16);
        ASSERT_EQ (input.samples.getNumSamples(), 4000);
        const auto whole = ChunkFile::load (file (name));

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (name) + ", cut " + c.what);
            // A new copy for every case, so that damages do not add up.
            auto damaged = whole;
            c.damage (damaged);
            damaged.save (file ("cut-" + juce::String (name)));
            // Tells a refusal, which leaves this text in place, from a render, which replaces it.
            file ("out.wav").replaceWithText ("an earlier render");

            const auto outcome = run ({ "cut-" + juce::String (name), "out.wav" });
            EXPECT_TRUE (outcome.out.isEmpty()) << outcome.out;
            EXPECT_EQ (outcome.err.indexOfChar ('\n'), outcome.err.length() - 1) << outcome.err;

            if (c.framesHeld < 0)
            {
                // Without a complete format there is nothing to render, so this is an ordinary
                // failure and not the partial success reported with status 3.
                EXPECT_EQ (outcome.exitCode, 1) << outcome.err;
                EXPECT_EQ (file ("out.wav").loadFileAsString(), "an earlier render");
                continue;
            }

            // Exit status 3, one line naming what is missing, and the frames that are there.
            EXPECT_EQ (outcome.exitCode, 3) << outcome.err;
            // For the chunk size past the end this is 4500 - 4000 = 500; for the header alone it
            // is all 4000.
            const auto missing = c.framesClaimed - c.framesHeld;
            EXPECT_TRUE (outcome.err.contains (" ends early: " + juce::String (missing) + " of the " +
                                               juce::String (c.framesClaimed) +
                                               " frames its header claims are missing"))
                << outcome.err;

            const auto rendered = readAudio (file ("out.wav"));
            ASSERT_EQ (rendered.samples.getNumSamples(), c.framesHeld);
            Audio held = input;
            // Shortens the copy and keeps its first frames, giving the input a reader of the
            // damaged file should see.
            held.samples.setSize (2, c.framesHeld, true);
            // The run names no options, so this also fixes the program's defaults: blocks of 512,
            // rate 3, switched on and not bypassed.
            EXPECT_TRUE (identical (rendered.samples, processDirectly (held, 512, 3.0f, true, false)));
        }
    }
}

TEST_F (RenderTool, AnAiffWithoutSoundDataRendersNothingAndSaysAllItsFramesAreMissing)
{
    // JUCE 7.0.5's AIFF reader then read the frames its COMM chunk claims from a position it never
    // set.
    makeInput ("in.aiff", 1, 48000.0, 0.05, 16);
    auto f = ChunkFile::load (file ("in.aiff"));
    const auto ssnd = f.find ("SSND");
    // Everything from the sound chunk on is dropped, while COMM still claims 0.05 s at 48 kHz,
    // which is 2400 frames.
    f.bytes.resize (ssnd);
    f.put32 (4, (uint32_t) f.bytes.size() - 8);
    f.save (file ("nodata.aiff"));

    const auto outcome = run ({ "nodata.aiff", "out.wav" });
    EXPECT_EQ (outcome.exitCode, 3) << outcome.err;
    EXPECT_TRUE (outcome.err.contains (" 2400 of the 2400 frames")) << outcome.err;
    // The output is still a readable audio file, with no frames in it.
    EXPECT_EQ (readAudio (file ("out.wav")).samples.getNumSamples(), 0);
}

TEST_F (RenderTool, MetadataChunksAreLeftUnreadAndTheRenderIsTheSameAsWithoutThem)
{
    // Chunks that JUCE 7.0.5's readers took seconds over (their cost grew with the count a chunk
    // claims or holds, or with the square of a format's channels), one whose claimed length they
    // allocated, one whose text froze them. Each run is bounded, so that a reader stuck again fails
    // the test instead of holding it.
    using Body = std::vector<uint8_t>;
    // Calls `entry` with the indices 0 to count - 1 and returns the grown body. The starting body
    // is taken by value, so entries can follow a header built earlier.
    const auto repeated = [] (int count, const std::function<void (Body&, int)>& entry, Body body = {})
    {
        for (int i = 0; i < count; ++i)
            entry (body, i);
        return body;
    };
    Body cues, loops, labels, comments, markers;
    // The count comes first, then one 24-byte entry for each point, so this chunk really holds
    // what it claims.
    append (cues, 80000, 4);
    cues = repeated (
        80000,
        [] (Body& b, int i)
        {
            for (const auto field : { (uint32_t) i, (uint32_t) i, 0x61746164u, 0u, 0u, (uint32_t) i })
                append (b, field, 4);
        },
        cues);
    // Nine 4-byte header fields, the eighth of which is the number of loops; the 24-byte loops
    // follow.
    loops = repeated (9, [] (Body& b, int i) { append (b, i == 7 ? 80000u : 0u, 4); });
    loops = repeated (
        80000,
        [] (Body& b, int i)
        {
            for (const auto field : { (uint32_t) i, 0u, 0u, 100u, 0u, 0u })
                append (b, field, 4);
        },
        loops);
    labels = { 'a', 'd', 't', 'l' };
    labels = repeated (
        100000,
        [] (Body& b, int i)
        {
            b.insert (b.end(), { 'l', 'a', 'b', 'l' });
            // The length covers the 4-byte number and the two bytes of text. It is even, so the
            // next label follows without padding.
            append (b, 6, 4);
            append (b, (uint32_t) i, 4);
            b.insert (b.end(), { 'x', 0 });
        },
        labels);
    append (comments, 57855, 2, true); // claims 57855 comments and holds none
    append (markers, 65535, 2, true);
    // An extensible format of 32767 channels, which the real format chunk after it overrides.
    Body manyChannels;
    // Each pair is a value and its width in bytes. The fields add up to 32 bytes, and the 8
    // appended below make a body of 40; the 22 is the length of what follows that field.
    for (const auto& [value, size] : std::vector<std::pair<uint32_t, int>>{ { 0xfffe, 2 },
                                                                            { 32767, 2 },
                                                                            { 44100, 4 },
                                                                            { 0, 4 },
                                                                            { 0, 2 },
                                                                            { 16, 2 },
                                                                            { 22, 2 },
                                                                            { 16, 2 },
                                                                            { 0, 4 },
                                                                            { 1, 4 },
                                                                            { 0, 2 },
                                                                            { 0x10, 2 } })
        append (manyChannels, value, size);
    manyChannels.insert (manyChannels.end(), { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 });
    const std::string frozen = "<BWFXML><?x?>1";

    struct Case
    {
        const char* what;
        const char* input;
        const char* type;
        Body body;
        juce::uint32 claimedLength = 0; // when not 0: the last chunk, its length field saying this
        const char* before = nullptr;   // the chunk it goes before, when not the samples
    };
    const Case cases[] = {
        { "80000 cue points", "in.wav", "cue ", cues },
        { "80000 sample loops", "in.wav", "smpl", loops },
        { "100000 cue labels", "in.wav", "LIST", labels },
        { "iXML text the XML reader never returned from", "in.wav", "iXML",
          Body (frozen.begin(), frozen.end()) },
        { "a broadcast extension claiming 4 GB", "in.wav", "bext", Body (16, 0), 0xfffffff0u },
        { "a comment chunk claiming 57855 comments", "in.aiff", "COMT", comments },
        { "a marker chunk claiming 65535 markers", "in.aiff", "MARK", markers },
        { "a format of 32767 channels before the real one", "in.wav", "fmt ", manyChannels, 0, "fmt " },
    };

    for (const auto* name : { "in.wav", "in.aiff" })
    {
        makeInput (name, 2, 44100.0, 0.1, 16);
        // The render of the untouched file, which every tagged copy of it has to match.
        ASSERT_EQ (run ({ name, juce::String ("plain-") + name + ".wav" }).exitCode, 0);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto f = ChunkFile::load (file (c.input));
        // Unless a case names a place, its chunk goes ahead of the samples, where a reader going
        // through the file in order has to get past it.
        const auto* before = c.before != nullptr ? c.before : f.bigEndian ? "SSND" : "data";
        // A chunk with a false length goes to the end, since it would otherwise hide the chunks
        // behind it from a reader that trusts the field.
        f.insert (c.claimedLength != 0 ? nullptr : before, c.type, c.body, c.claimedLength);
        // The name has no extension, so the program has to tell WAV from AIFF by the content.
        f.save (file ("tagged"));

        // If the time runs out, timeout ends the program and returns a status of its own other
        // than 0, which the next line catches.
        const auto outcome = run ({ "tagged", "out.wav" }, "timeout 60");
        ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
        EXPECT_TRUE (identical (readAudio (file ("out.wav")).samples,
                                readAudio (file (juce::String ("plain-") + c.input + ".wav")).samples));
    }
}

TEST_F (RenderTool, FloatRenderIsWhatTheProcessorProducesBitForBit)
{
    // A file to make and the options to render it with; `rate` and `blockSize` repeat for the
    // direct run what the options say, or the defaults where they say nothing.
    struct Case
    {
        const char* input;
        int numChannels;
        double sampleRate;
        int bits;
        double seconds;
        std::vector<const char*> options;
        float rate;
        int blockSize;
    };

    // The last one spans more than one of the tool's file chunks with blocks that do not fit it.
    const Case cases[] = {
        { "mono16.wav", 1, 44100.0, 16, 0.3, {}, 3.0f, 512 },
        { "stereo24.aiff", 2, 96000.0, 24, 0.25, { "--rate", "7.25", "--block", "1" }, 7.25f, 1 },
        { "stereoFloat.wav", 2, 48000.0, 32, 2.0, { "--rate=0", "--block", "333" }, 0.0f, 333 },
        { "mono16.aiff", 1, 22050.0, 16, 0.5, { "--block", "65536", "--rate", "10" }, 10.0f, 65536 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.input);
        const auto input = makeInput (testCase.input, testCase.numChannels, testCase.sampleRate,
                                      testCase.seconds, testCase.bits);
        const auto output = file ("out.wav");
        // A successful run must replace an existing output completely.
        output.replaceWithText ("an earlier render, to be replaced");

        juce::StringArray arguments;
        for (auto* option : testCase.options)
            arguments.add (option);
        arguments.add (file (testCase.input).getFullPathName());
        arguments.add (output.getFullPathName());

        const auto outcome = run (arguments);
        ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
        // Success is silent on both streams when no terminal is attached.
        EXPECT_TRUE (outcome.err.isEmpty()) << outcome.err;
        EXPECT_TRUE (outcome.out.isEmpty()) << outcome.out;

        const auto rendered = readAudio (output);
        // The output keeps the input's sample rate and is 32-bit float whatever the input's depth,
        // as no option asks for another.
        EXPECT_EQ (rendered.sampleRate, testCase.sampleRate);
        EXPECT_TRUE (rendered.isFloat);
        EXPECT_EQ (rendered.bitsPerSample, 32);
        EXPECT_TRUE (identical (rendered.samples,
                                processDirectly (input, testCase.blockSize, testCase.rate, true, false)));

        juce::StringArray expectedFiles{ testCase.input, "out.wav" };
        // Sorted as filesInWork() sorts, so the two strings can be compared.
        expectedFiles.sort (false);
        EXPECT_EQ (filesInWork(), expectedFiles.joinIntoString (", ")) << "a temporary file was left behind";
        // The next case has a different input name, and its listing must not show this one.
        file (testCase.input).deleteFile();
    }
}

TEST_F (RenderTool, SwitchedOffRenderIsTheInputAndBypassIsTheInputOnceFadedOut)
{
    const auto input = makeInput ("in.wav", 2, 48000.0, 0.2);
    const auto fadeSamples = 480; // 10 ms at 48 kHz

    ASSERT_EQ (
        run ({ "--off", file ("in.wav").getFullPathName(), file ("off.wav").getFullPathName() }).exitCode, 0);
    // Equal from the very first sample: a run that starts switched off has nothing to fade from.
    EXPECT_TRUE (identical (readAudio (file ("off.wav")).samples, input.samples));

    ASSERT_EQ (run ({ "--bypass", file ("in.wav").getFullPathName(), file ("bypass.wav").getFullPathName() })
                   .exitCode,
               0);
    const auto bypassed = readAudio (file ("bypass.wav")).samples;
    // Unlike --off, --bypass begins with the chorus sounding and fades it, so equality is required
    // after the fade and a difference somewhere within it.
    EXPECT_TRUE (identical (bypassed, input.samples, fadeSamples));
    EXPECT_FALSE (identical (bypassed, input.samples, 0, fadeSamples))
        << "the bypass did not fade from the chorus";
}

TEST_F (RenderTool, TimedChangesTakeEffectExactlyAtTheirSample)
{
    const auto input = makeInput ("in.wav", 2, 48000.0, 0.3);
    const auto output = file ("out.wav");

    // None of these falls on a 512-sample block boundary; the last two share a sample.
    const auto outcome =
        run ({ "--block", "512", "--at", "0.1:rate=9", "--at", "0.15:off", "--at", "0.2:on", "--at",
               "0.2:rate=1", "--at", "5:off", file ("in.wav").getFullPathName(), output.getFullPathName() });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;

    const auto rendered = readAudio (output).samples;
    // Seconds times 48000 give the samples: 0.1 is 4800, 0.15 is 7200 and 0.2 is 9600. The two
    // changes at 9600 are both applied before the same block.
    EXPECT_TRUE (identical (rendered, processDirectly (input, 512, 3.0f, true, false,
                                                       { { 4800, QuenbyParameters::Rate::id, 9.0f },
                                                         { 7200, "on", 0.0f },
                                                         { 9600, "on", 1.0f },
                                                         { 9600, QuenbyParameters::Rate::id, 1.0f } })));

    // Independently of the processor run above: the 10 ms fade after the switch-off at sample
    // 7200 leaves 1/480 of the chorus at sample 7678 and none from 7679 on (the last step's tiny
    // remainder vanishes in float), and the switch-on at 9600 acts on that very sample.
    EXPECT_FALSE (identical (rendered, input.samples, 7678, 7679));
    EXPECT_TRUE (identical (rendered, input.samples, 7679, 9600));
    EXPECT_FALSE (identical (rendered, input.samples, 9600, 9601));
}

TEST_F (RenderTool, TimedBypassEngagesAndReleasesExactlyAtItsSample)
{
    const auto input = makeInput ("in.wav", 2, 48000.0, 0.3);

    struct Case
    {
        const char* what;
        std::vector<const char*> options;
        // Whether the direct run begins in bypass, as --bypass makes the program do.
        bool startsBypassed;
        std::vector<Change> changes;
        int dryFrom, dryTo; // the output is the input exactly here
    };

    // Off the 512-sample grid. Engaged at sample 4800 (or from the start), the fade leaves the
    // output equal to the input 479 samples later, as switching off does; released at 9600, the
    // fade in acts on that very sample.
    const Case cases[] = {
        { "engaged, then released",
          { "--at", "0.1:bypass=on", "--at", "0.2:bypass=off" },
          false,
          { { 4800, "bypass", 1.0f }, { 9600, "bypass", 0.0f } },
          5279,
          9600 },
        { "bypassed from the start, then released",
          { "--bypass", "--at", "0.2:bypass=off" },
          true,
          { { 9600, "bypass", 0.0f } },
          479,
          9600 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        juce::StringArray arguments{ "--block", "512" };
        for (auto* option : testCase.options)
            arguments.add (option);
        arguments.add (file ("in.wav").getFullPathName());
        arguments.add (file ("out.wav").getFullPathName());

        const auto outcome = run (arguments);
        ASSERT_EQ (outcome.exitCode, 0) << outcome.err;

        const auto rendered = readAudio (file ("out.wav")).samples;
        // The rate and the switch stay at their defaults, so the bypass alone accounts for the dry
        // stretch checked below.
        EXPECT_TRUE (identical (
            rendered, processDirectly (input, 512, 3.0f, true, testCase.startsBypassed, testCase.changes)));
        // Checking one sample on each side of the dry stretch pins its ends exactly; a fade or a
        // release one sample early or late fails here.
        EXPECT_FALSE (identical (rendered, input.samples, testCase.dryFrom - 1, testCase.dryFrom));
        EXPECT_TRUE (identical (rendered, input.samples, testCase.dryFrom, testCase.dryTo));
        EXPECT_FALSE (identical (rendered, input.samples, testCase.dryTo, testCase.dryTo + 1));
    }
}

TEST_F (RenderTool, IntegerOutputIsTheFloatRenderRoundedToItsBitDepth)
{
    makeInput ("in.wav", 2, 44100.0, 0.2);
    // The same input rendered without --bits serves as the reference for both depths.
    ASSERT_EQ (run ({ file ("in.wav").getFullPathName(), file ("float.wav").getFullPathName() }).exitCode, 0);
    const auto floatRender = readAudio (file ("float.wav")).samples;

    for (const auto bits : { 16, 24 })
    {
        SCOPED_TRACE (bits);
        const auto output = file ("pcm.wav");
        ASSERT_EQ (run ({ "--bits", juce::String (bits), file ("in.wav").getFullPathName(),
                          output.getFullPathName() })
                       .exitCode,
                   0);

        const auto rendered = readAudio (output);
        EXPECT_FALSE (rendered.isFloat);
        EXPECT_EQ (rendered.bitsPerSample, bits);
        ASSERT_EQ (rendered.samples.getNumSamples(), floatRender.getNumSamples());
        ASSERT_EQ (rendered.samples.getNumChannels(), floatRender.getNumChannels());

        // One step of the integer format on the ±1 scale: 2 to the power -15 for 16 bits and -23
        // for 24.
        const auto lsb = std::ldexp (1.0, 1 - bits);
        auto largestError = 0.0;

        for (auto channel = 0; channel < floatRender.getNumChannels(); ++channel)
            for (auto i = 0; i < floatRender.getNumSamples(); ++i)
                largestError =
                    std::max (largestError, std::abs ((double) rendered.samples.getSample (channel, i) -
                                                      (double) floatRender.getSample (channel, i)));

        // A whole step is allowed, so the test does not depend on how the conversion rounds.
        EXPECT_LE (largestError, lsb);
        // An exact match would mean that the samples had never been through the smaller format.
        EXPECT_GT (largestError, 0.0) << "the output was not quantised";
    }
}
} // namespace
