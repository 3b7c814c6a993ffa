// quenby-render's reading of its input file. Whatever the file holds, the render either succeeds
// and writes a WAV of the input's channel count holding every frame the file has (saying how many
// its header claims beyond them), or fails with a message and leaves no output (and no temporary
// file) behind. Where the framework's readers can be run on the file as it is, the screened stream
// the tool reads through gives them exactly the same format and samples.

#include "FuzzSupport.h"
#include "Renderer.h"
#include "ScreenedInputStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace
{
const juce::File& scratch()
{
    static const auto folder = []
    {
        // In memory where there is a tmpfs: the framework syncs every file it writes to disk.
        const juce::File shm ("/dev/shm");
        auto f = (shm.isDirectory() ? shm : juce::File ("/tmp"))
                     .getChildFile ("quenby-render-fuzz-" + juce::String (getpid()));
        f.createDirectory();
        return f;
    }();
    return folder;
}

std::unique_ptr<juce::AudioFormatReader> readerFor (std::unique_ptr<juce::InputStream> stream)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (std::move (stream)));
}

/** The framework's readers as they are take seconds over some metadata chunks (or never return, for
    some iXML text), and allocate what others claim: those inputs are only read screened. */
bool frameworkReadsItPromptly (const uint8_t* data, size_t size)
{
    for (const char* chunk :
         { "COMT", "MARK", "INST", "cate", "smpl", "cue ", "LIST", "iXML", "axml", "bext", "inst" })
        if (std::search (data, data + size, chunk, chunk + 4) != data + size)
            return false;
    return true;
}

/** The same format from both readers, and the same samples for the frames the file holds. */
void checkSameReading (juce::AudioFormatReader& screened, juce::AudioFormatReader& plain,
                       juce::int64 framesHeld)
{
    FUZZ_CHECK (screened.numChannels == plain.numChannels);
    FUZZ_CHECK (screened.sampleRate == plain.sampleRate);
    FUZZ_CHECK (screened.bitsPerSample == plain.bitsPerSample);
    FUZZ_CHECK (screened.usesFloatingPointData == plain.usesFloatingPointData);
    FUZZ_CHECK (screened.lengthInSamples == plain.lengthInSamples);

    const auto frames = (int) std::min<juce::int64> (framesHeld, 8192);
    const auto channels = (int) std::min (screened.numChannels, 2u);
    if (frames <= 0 || channels <= 0)
        return;

    std::vector<int> a ((size_t) (frames * channels)), b (a.size());
    int* pa[] = { a.data(), a.data() + frames, nullptr };
    int* pb[] = { b.data(), b.data() + frames, nullptr };
    screened.read (pa, channels, 0, frames, false);
    plain.read (pb, channels, 0, frames, false);
    FUZZ_CHECK (a == b);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    startJuceOnce();

    const auto input = scratch().getChildFile ("input.wav");
    const auto output = scratch().getChildFile ("output.wav");
    input.replaceWithData (data, size);
    output.deleteFile();

    // What the file is, as the tool's screened stream shows it to the framework's readers.
    auto stream = std::make_unique<ScreenedInputStream> (input);
    auto* screenedStream = stream.get();
    const auto cutShort = stream->isFormatCutShort();
    const auto dataStart = stream->getSampleDataStart();
    auto screened = readerFor (std::move (stream));
    if (screened != nullptr)
        screenedStream->stopRelabelling();
    const auto channels = screened != nullptr ? (int) screened->numChannels : 0;
    const auto bits = screened != nullptr ? (int) screened->bitsPerSample : 0;
    const auto claimed = screened != nullptr ? std::max<juce::int64> (0, screened->lengthInSamples) : 0;
    const auto bytesPerFrame = channels * bits / 8;
    const auto held =
        dataStart.has_value() && bytesPerFrame > 0
            ? std::min (claimed, std::max<juce::int64> (0, (juce::int64) size - *dataStart) / bytesPerFrame)
            : 0;

    if (screened != nullptr && ! cutShort && dataStart.value_or (0) >= 0 &&
        frameworkReadsItPromptly (data, size) && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
    {
        auto plain = readerFor (std::make_unique<juce::FileInputStream> (input));
        FUZZ_CHECK (plain != nullptr);
        checkSameReading (*screened, *plain, held);
    }
    screened.reset();

    RenderOptions options;
    options.input = input;
    options.output = output;
    options.quiet = true;
    options.blockSize = 1 + (int) (size % 700);
    Renderer renderer (options);
    const auto result = renderer.run();

    if (result.wasOk())
    {
        FUZZ_CHECK (channels == 1 || channels == 2);
        FUZZ_CHECK (renderer.getRenderedFrames() == held);
        FUZZ_CHECK (renderer.getMissingFrames() == claimed - held);
        auto written = readerFor (std::make_unique<juce::FileInputStream> (output));
        FUZZ_CHECK (written != nullptr);
        FUZZ_CHECK ((int) written->numChannels == channels);
        FUZZ_CHECK (written->lengthInSamples == held);
    }
    else
    {
        FUZZ_CHECK (result.getErrorMessage().isNotEmpty());
        FUZZ_CHECK (! output.exists());
    }

    // Nothing is left beside the output but the input itself (and the output, on success).
    const auto expectedFiles = (input.exists() ? 1 : 0) + (result.wasOk() ? 1 : 0); // no file for empty input
    FUZZ_CHECK (scratch().getNumberOfChildFiles (juce::File::findFilesAndDirectories) == expectedFiles);
    return 0;
}
