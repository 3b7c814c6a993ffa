// How long quenby-render takes to read an input file, against the file's size, for the kinds of file
// that made the framework's readers slow: it opens the file through ScreenedInputStream and the
// framework's readers, as the tool does, and reads every frame the file holds. Each kind is timed
// at sizes from 16 KB to 4 MB: the time per byte must stay flat, which the fitted O(N) line shows
// (its coefficient is nanoseconds per byte, its RMS the spread around it); the "plain" runs show
// what the same files cost through the framework alone.
//
//   quenby_render_input_bench [--benchmark_filter=...]

#include "ScreenedInputStream.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using Bytes = std::vector<uint8_t>;

void put (Bytes& b, uint32_t value, int numBytes, bool bigEndian)
{
    for (int k = 0; k < numBytes; ++k)
        b.push_back ((uint8_t) (value >> (bigEndian ? 8 * (numBytes - 1 - k) : 8 * k)));
}

void chunk (Bytes& file, const char* type, const Bytes& body, bool bigEndian)
{
    file.insert (file.end(), type, type + 4);
    put (file, (uint32_t) body.size(), 4, bigEndian);
    file.insert (file.end(), body.begin(), body.end());
    if (body.size() & 1)
        file.push_back (0);
}

/** Stereo 16-bit audio at 44.1 kHz (0.1 s, or `size` bytes of it for the audio-only kind), in a
    WAV or AIFF around `metadata`: chunks put before the samples, made to fill about `size` bytes. */
Bytes makeFile (bool aiff, size_t size, const std::function<void (Bytes&, size_t)>& metadata)
{
    const auto frames = metadata == nullptr ? (uint32_t) (size / 4) : 4410u;
    Bytes samples;
    for (uint32_t i = 0; i < frames * 2; ++i)
        put (samples, (uint32_t) (int16_t) (8000.0 * std::sin (0.05 * i)), 2, aiff);

    Bytes chunks;
    if (aiff)
    {
        Bytes comm;
        put (comm, 2, 2, true);
        put (comm, frames, 4, true);
        put (comm, 16, 2, true);
        for (const auto byte : { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 }) // 44100 as an 80-bit float
            comm.push_back ((uint8_t) byte);
        chunk (chunks, "COMM", comm, true);
        if (metadata != nullptr)
            metadata (chunks, size);
        Bytes ssnd (8, 0);
        ssnd.insert (ssnd.end(), samples.begin(), samples.end());
        chunk (chunks, "SSND", ssnd, true);
    }
    else
    {
        Bytes fmt;
        const std::pair<uint32_t, int> fields[] = { { 1, 2 },      { 2, 2 }, { 44100, 4 },
                                                    { 176400, 4 }, { 4, 2 }, { 16, 2 } };
        for (const auto& [value, n] : fields)
            put (fmt, value, n, false);
        chunk (chunks, "fmt ", fmt, false);
        if (metadata != nullptr)
            metadata (chunks, size);
        chunk (chunks, "data", samples, false);
    }

    Bytes file (aiff ? "FORM" : "RIFF", (aiff ? "FORM" : "RIFF") + 4);
    put (file, (uint32_t) chunks.size() + 4, 4, aiff);
    file.insert (file.end(), aiff ? "AIFF" : "WAVE", (aiff ? "AIFF" : "WAVE") + 4);
    file.insert (file.end(), chunks.begin(), chunks.end());
    return file;
}

struct Kind
{
    const char* name;
    bool aiff;
    std::function<void (Bytes&, size_t)> metadata;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        { "WAV audio only", false, nullptr },
        { "AIFF audio only", true, nullptr },
        // The framework files 3 entries per comment a COMT chunk claims: 10 bytes claim 65535.
        { "AIFF comment chunks claiming 65535 comments each", true,
          [] (Bytes& f, size_t size)
          {
              for (size_t n = 0; n < size; n += 10)
                  chunk (f, "COMT", Bytes{ 0xff, 0xff }, true);
          } },
        { "AIFF marker chunks claiming 65535 markers each", true,
          [] (Bytes& f, size_t size)
          {
              for (size_t n = 0; n < size; n += 10)
                  chunk (f, "MARK", Bytes{ 0xff, 0xff }, true);
          } },
        { "WAV cue points", false,
          [] (Bytes& f, size_t size)
          {
              Bytes cue;
              const auto count = (uint32_t) (size / 24);
              put (cue, count, 4, false);
              for (uint32_t i = 0; i < count; ++i)
                  for (const auto v : { i, i, 0x61746164u, 0u, 0u, i })
                      put (cue, v, 4, false);
              chunk (f, "cue ", cue, false);
          } },
        { "WAV sample loops", false,
          [] (Bytes& f, size_t size)
          {
              Bytes smpl;
              const auto count = (uint32_t) (size / 24);
              for (int k = 0; k < 9; ++k)
                  put (smpl, k == 7 ? count : 0u, 4, false);
              for (uint32_t i = 0; i < count; ++i)
                  for (const auto v : { i, 0u, 0u, 100u, 0u, 0u })
                      put (smpl, v, 4, false);
              chunk (f, "smpl", smpl, false);
          } },
        { "WAV cue labels", false,
          [] (Bytes& f, size_t size)
          {
              Bytes list{ 'a', 'd', 't', 'l' };
              for (uint32_t i = 0; list.size() < size; ++i)
                  chunk (list, "labl",
                         Bytes{ (uint8_t) i, (uint8_t) (i >> 8), (uint8_t) (i >> 16), 0, 'x', 0 }, false);
              chunk (f, "LIST", list, false);
          } },
        // Formats before the real one, each an extensible one of 32767 channels: the framework lays
        // out their channel maps in time growing with the square of the count.
        { "WAV extensible formats of 32767 channels", false,
          [] (Bytes& f, size_t size)
          {
              Bytes format;
              const std::pair<uint32_t, int> fields[] = { { 0xfffe, 2 }, { 32767, 2 }, { 44100, 4 },
                                                          { 0, 4 },      { 0, 2 },     { 16, 2 },
                                                          { 22, 2 },     { 16, 2 },    { 0, 4 },
                                                          { 1, 4 },      { 0, 2 },     { 0x10, 2 } };
              for (const auto& [value, n] : fields)
                  put (format, value, n, false);
              format.insert (format.end(), { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 });
              Bytes before;
              for (size_t n = 0; n < size; n += 48)
                  chunk (before, "fmt ", format, false);
              f.insert (f.begin(), before.begin(), before.end());
          } },
        // As many chunks as the bytes allow: the most work for the walk itself.
        { "WAV chunks of 2 bytes", false,
          [] (Bytes& f, size_t size)
          {
              for (size_t n = 0; n < size; n += 10)
                  chunk (f, "tiny", Bytes{ 0, 0 }, false);
          } },
    };
    return all;
}

const juce::File& fileFor (const Kind& kind, size_t size)
{
    static std::map<std::pair<const Kind*, size_t>, juce::File> files;
    auto& file = files[{ &kind, size }];

    if (file == juce::File())
    {
        const juce::File shm ("/dev/shm");
        file = (shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory))
                   .getChildFile ("quenby-render-input-bench-" + juce::String (getpid()) + "-" +
                                  juce::String ((int) files.size()) + (kind.aiff ? ".aiff" : ".wav"));
        const auto bytes = makeFile (kind.aiff, size, kind.metadata);
        file.replaceWithData (bytes.data(), bytes.size());
    }

    return file;
}

/** Opens the file as quenby-render does (screened, or through a plain file stream) and reads every
    frame; returns the frames read. */
juce::int64 readAll (const juce::File& file, bool screened)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::InputStream> stream;
    ScreenedInputStream* screenedStream = nullptr;

    if (screened)
    {
        auto s = std::make_unique<ScreenedInputStream> (file);
        screenedStream = s.get();
        stream = std::move (s);
    }
    else
        stream = std::make_unique<juce::FileInputStream> (file);

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));
    if (reader == nullptr)
        return -1;
    if (screenedStream != nullptr)
        screenedStream->stopRelabelling();

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, 65536);
    for (juce::int64 start = 0; start < reader->lengthInSamples; start += 65536)
    {
        const auto n = (int) juce::jmin ((juce::int64) 65536, reader->lengthInSamples - start);
        reader->read (&buffer, 0, n, start, true, true);
    }

    return reader->lengthInSamples;
}

void readInput (benchmark::State& state, const Kind& kind, bool screened)
{
    const auto& file = fileFor (kind, (size_t) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (readAll (file, screened));

    state.SetComplexityN (file.getSize());
    state.SetBytesProcessed ((int64_t) state.iterations() * file.getSize());
}

[[maybe_unused]] const bool registered = []
{
    for (const auto& kind : kinds())
    {
        benchmark::RegisterBenchmark ((std::string ("screened/") + kind.name).c_str(), readInput, kind, true)
            ->RangeMultiplier (4)
            ->Range (16 << 10, 4 << 20)
            ->Unit (benchmark::kMillisecond)
            ->Complexity (benchmark::oN);

        // The framework alone, for comparison, at sizes it gets through in seconds: an AIFF's
        // metadata chunks here take about a second each, a format of 32767 channels 15 ms.
        const auto aiffMetadata = kind.aiff && kind.metadata != nullptr;
        const auto manyChannels = std::string (kind.name).find ("32767") != std::string::npos;
        const auto slow = aiffMetadata || manyChannels;
        benchmark::RegisterBenchmark ((std::string ("plain/") + kind.name).c_str(), readInput, kind, false)
            ->RangeMultiplier (4)
            ->Range (aiffMetadata   ? 10
                     : manyChannels ? 48
                                    : 16 << 10,
                     aiffMetadata   ? 40
                     : manyChannels ? 3072
                                    : 256 << 10)
            ->Unit (benchmark::kMillisecond)
            ->Iterations (slow ? 1 : 3);
    }
    return true;
}();
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto& entry :
         juce::File ("/dev/shm")
             .findChildFiles (juce::File::findFiles, false,
                              "quenby-render-input-bench-" + juce::String (getpid()) + "-*"))
        entry.deleteFile();
    return 0;
}
