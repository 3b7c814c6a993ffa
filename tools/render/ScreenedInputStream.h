#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** An audio file as the framework's WAV and AIFF readers are let see it: its bytes, read through
    the stream behaviour of a juce::FileInputStream, except that every metadata chunk the render has
    no use for is relabelled as one the reader passes over, or handles in constant time where
    passing over an unknown chunk would end its walk.

    JUCE 7.0.5's readers file the entries of such chunks at a cost that grows with the count a chunk
    claims or holds (an AIFF's comments and markers, a WAV's cue points, sample loops and labels: 148
    bytes claiming 57855 comments took a second), allocate what a chunk's length claims however
    short the file (a WAV's "bext", "smpl", "inst", "cue "), and hand iXML text to an XML reader
    that never returns from some of it. With those chunks relabelled, opening a file costs time in
    proportion to its size. Only metadata chunks are touched, so the reader walks the same chunks in
    the same order and takes the same format from them. (One format chunk is rewritten too: a WAV's
    "extensible" format claiming many channels, whose channel map the reader lays out in time
    growing with the square of the count, is given the plain format tag its subformat stands for,
    which gives the same channels, rate, sample size and type.) The samples are read once the
    reader is made, from the file as it is: an AIFF may point its samples anywhere, even over a
    relabelled chunk. */
class ScreenedInputStream : public juce::InputStream
{
public:
    explicit ScreenedInputStream (const juce::File& file);

    bool failedToOpen() const noexcept { return source.failedToOpen(); }

    /** Once the reader is made: from now on the file's bytes exactly as they are. */
    void stopRelabelling();
    const juce::Result& getStatus() const noexcept { return source.getStatus(); }

    /** Where the reader will take the first sample frame from: the start of the last "data" (WAV)
        or "SSND" (AIFF) chunk it meets, as it computes it. Nothing when the file has no such chunk
        (the reader then has no samples to read). */
    std::optional<juce::int64> getSampleDataStart() const noexcept { return sampleDataStart; }

    /** Whether the file ends inside the format fields of its "fmt " (WAV) or "COMM" (AIFF) chunk.
        The reader then takes some of them from memory it never cleared: no format can be trusted. */
    bool isFormatCutShort() const noexcept { return formatCutShort; }

    juce::int64 getTotalLength() override { return totalLength; }
    bool isExhausted() override { return position >= totalLength; }
    int read (void* destination, int numBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    struct Replacement
    {
        juce::int64 offset;
        char bytes[4];
        int size;
    };

    void screenWav();
    void screenAiff();
    void relabel (juce::int64 chunkStart, const char* newType);
    void replace (juce::int64 offset, const char* bytes, int size);
    void fill (juce::int64 from);

    juce::FileInputStream source;
    juce::int64 totalLength = 0;
    juce::int64 position = 0;

    // What the stream holds of the file, from cacheStart on, with the relabelling applied.
    juce::HeapBlock<char> cache;
    juce::int64 cacheStart = 0;
    int cacheSize = 0;

    std::vector<Replacement> replacements; // in file order
    std::optional<juce::int64> sampleDataStart;
    bool formatCutShort = false;

    enum class Stage
    {
        walking,     // our own walk over the chunks, which sees the bytes as they are
        relabelling, // the reader's walk
        plain        // the samples
    };
    Stage stage = Stage::walking;

    JUCE_DECLARE_NON_COPYABLE (ScreenedInputStream)
};
