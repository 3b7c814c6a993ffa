// quenby-render's reading of its input file. Whatever the file holds, the render either succeeds
// and writes a WAV of the input's channel count and length, or fails with a message and leaves no
// output (and no temporary file) behind.

#include "FuzzSupport.h"
#include "Renderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    startJuceOnce();

    // JUCE 7.0.5's readers file the entries of some metadata chunks (an AIFF's comments, a WAV's
    // sample loops and cue points) at a cost that grows with the count the chunk claims: 166 bytes
    // claiming 57855 comments take 24 s here, 226 bytes of loops over a minute. Slow, not wrong;
    // leave those chunks aside to keep the fuzzer on everything else.
    for (const char* chunk : { "COMT", "smpl", "cue " })
        if (std::search (data, data + size, chunk, chunk + 4) != data + size)
            return 0;

    const auto input = scratch().getChildFile ("input.wav");
    const auto output = scratch().getChildFile ("output.wav");
    input.replaceWithData (data, size);
    output.deleteFile();

    // What the file is, as the framework's readers see it.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::FileInputStream> (input)));
    const auto readable = reader != nullptr;
    const auto channels = readable ? (int) reader->numChannels : 0;
    const auto length = readable ? reader->lengthInSamples : 0;
    reader.reset();

    // A header may claim more frames than the file has bytes; the framework then reads silence for
    // the rest, and the tool renders all of it. That is slow, not wrong: keep the fuzzer on reading.
    if (length > (juce::int64) size)
        return 0;

    RenderOptions options;
    options.input = input;
    options.output = output;
    options.quiet = true;
    options.blockSize = 1 + (int) (size % 700);
    const auto result = Renderer (options).run();

    if (result.wasOk())
    {
        FUZZ_CHECK (readable);
        std::unique_ptr<juce::AudioFormatReader> written (
            formats.createReaderFor (std::make_unique<juce::FileInputStream> (output)));
        FUZZ_CHECK (written != nullptr);
        FUZZ_CHECK ((int) written->numChannels == channels);
        FUZZ_CHECK (written->lengthInSamples == length);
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
