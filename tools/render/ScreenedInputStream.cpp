#include "ScreenedInputStream.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace
{
constexpr int cacheCapacity = 65536;

int chunkName (const char* name) noexcept
{
    return (int) juce::ByteOrder::littleEndianInt (name);
}

bool isOneOf (int type, std::initializer_list<const char*> names) noexcept
{
    return std::any_of (names.begin(), names.end(), [type] (const char* n) { return type == chunkName (n); });
}
} // namespace

ScreenedInputStream::ScreenedInputStream (const juce::File& file)
    : source (file)
{
    if (source.failedToOpen())
        return;

    totalLength = source.getTotalLength();
    cache.malloc (cacheCapacity);

    // The walks below follow the readers' own, chunk by chunk, over the bytes as they are; the
    // relabelling takes effect once they are done.
    screenWav();
    setPosition (0);
    screenAiff();
    setPosition (0);
    cacheSize = 0;
    stage = Stage::relabelling;
}

void ScreenedInputStream::stopRelabelling()
{
    stage = Stage::plain;
    cacheSize = 0;
}

int ScreenedInputStream::read (void* destination, int numBytes)
{
    jassert (destination != nullptr && numBytes >= 0);
    auto* out = static_cast<char*> (destination);
    auto done = 0;

    while (done < numBytes && position >= 0 && position < totalLength)
    {
        if (position < cacheStart || position >= cacheStart + cacheSize)
        {
            fill (position);

            if (cacheSize == 0)
                break; // a read error: the status says which
        }

        const auto offset = (int) (position - cacheStart);
        const auto n = juce::jmin (numBytes - done, cacheSize - offset);
        std::memcpy (out + done, cache + offset, (size_t) n);
        done += n;
        position += n;
    }

    return done;
}

bool ScreenedInputStream::setPosition (juce::int64 newPosition)
{
    // As a file stream: any position from 0 on, past the end too (reads there give nothing).
    position = newPosition >= 0 ? newPosition : -1;
    return newPosition >= 0;
}

void ScreenedInputStream::fill (juce::int64 from)
{
    cacheStart = from;
    cacheSize = source.setPosition (from) ? juce::jmax (0, source.read (cache, cacheCapacity)) : 0;

    if (stage != Stage::relabelling)
        return;

    const auto firstAffected =
        std::lower_bound (replacements.begin(), replacements.end(), from - 3,
                          [] (const Replacement& r, juce::int64 offset) { return r.offset < offset; });

    for (auto r = firstAffected; r != replacements.end() && r->offset < from + cacheSize; ++r)
        for (int k = 0; k < r->size; ++k)
            if (const auto at = r->offset + k - from; at >= 0 && at < cacheSize)
                cache[(size_t) at] = r->bytes[k];
}

void ScreenedInputStream::replace (juce::int64 offset, const char* bytes, int size)
{
    jassert (size <= 4 &&
             (replacements.empty() || replacements.back().offset + replacements.back().size <= offset));
    Replacement r{ offset, {}, size };
    std::memcpy (r.bytes, bytes, (size_t) size);
    replacements.push_back (r);
}

void ScreenedInputStream::relabel (juce::int64 chunkStart, const char* newType)
{
    replace (chunkStart, newType, 4);
}

// JUCE 7.0.5's WAV reader: RIFF or RF64 (with its ds64 sizes), then chunks until the RIFF size or
// the file runs out. Every chunk ends at its start + 8 + its length, rounded up to even. An unknown
// chunk is passed over, except that one of length 0 ends the walk: an empty chunk becomes "Trkn",
// which the reader takes as one empty string.
void ScreenedInputStream::screenWav()
{
    using juce::int64;
    using juce::uint32;
    using juce::uint64;

    uint64 end = 0;
    int64 rf64DataLength = 0;
    auto isRF64 = false;
    const auto first = readInt();

    if (first == chunkName ("RF64"))
    {
        skipNextBytes (4);
        isRF64 = true;
    }
    else if (first == chunkName ("RIFF"))
    {
        const auto length = (uint64) (uint32) readInt();
        end = length + (uint64) getPosition();
    }
    else
    {
        return;
    }

    const auto startOfRiff = getPosition();

    if (readInt() != chunkName ("WAVE"))
        return;

    if (isRF64 && readInt() == chunkName ("ds64"))
    {
        const auto length = (uint32) readInt();

        if (length < 28)
            return;

        const auto chunkEnd = getPosition() + length + (length & 1);
        end = (uint64) readInt64() + (uint64) startOfRiff;
        rf64DataLength = readInt64();
        setPosition (chunkEnd);
    }

    while ((uint64) getPosition() < end && ! isExhausted())
    {
        const auto chunkStart = getPosition();
        const auto type = readInt();
        const auto length = (uint32) readInt();
        auto chunkEnd = getPosition() + length + (length & 1);

        if (type == chunkName ("fmt "))
        {
            const auto format = (unsigned short) readShort();
            const auto channels = (int) (unsigned int) readShort(); // as the reader compares it
            const auto extensible = format == 0xfffe && length >= 40;

            // The reader takes 16 bytes of format (40 when extensible); some of them into memory
            // it never cleared, when the file ends first.
            if (chunkStart + 8 + (extensible ? 40 : 16) > totalLength)
                formatCutShort = true;

            // An extensible format of more than two channels: the reader would add them to its
            // channel map one by one, each time counting those it has (32767 took 15 ms a chunk).
            // The subformat decides as the plain tags do: float (3), integer (1) or unknown (2,
            // which the reader refuses as it refuses an unknown subformat).
            if (extensible && channels > 2)
            {
                skipNextBytes (20);
                const auto data1 = (juce::uint32) readInt();
                const auto data2 = (juce::uint16) readShort();
                const auto data3 = (juce::uint16) readShort();
                juce::uint8 data4[8] = {};
                read (data4, 8);

                const juce::uint8 waveGuidTail[] = { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
                const juce::uint8 ambisonicGuidTail[] = { 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };
                const auto wave =
                    data2 == 0x0000 && data3 == 0x0010 && std::memcmp (data4, waveGuidTail, 8) == 0;
                const auto ambisonic = data1 == 1 && data2 == 0x0721 && data3 == 0x11d3 &&
                                       std::memcmp (data4, ambisonicGuidTail, 8) == 0;
                const auto tag = wave && data1 == 3 ? 3 : (wave && data1 == 1) || ambisonic ? 1 : 2;
                const char plainTag[] = { (char) tag, 0 };
                replace (chunkStart + 8, plainTag, 2);
            }

            for (const int ogg : { 0x674f, 0x6750, 0x6751, 0x676f, 0x6770, 0x6771 })
                if (format == ogg)
                    return; // an Ogg Vorbis stream: the reader stops here and refuses the file
        }
        else if (type == chunkName ("data"))
        {
            if (isRF64 && rf64DataLength > 0)
                chunkEnd = getPosition() + rf64DataLength + (rf64DataLength & 1);

            sampleDataStart = getPosition();
        }
        else if (isOneOf (type,
                          { "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn" }))
        {
            relabel (chunkStart, length > 0 ? "JUNK" : "Trkn");
        }
        else if (chunkEnd <= getPosition())
        {
            break;
        }

        setPosition (chunkEnd);
    }
}

// JUCE 7.0.5's AIFF reader: FORM, AIFF or AIFC, then chunks until the FORM size runs out, each
// ending at its start + 8 + its length, rounded up to even. A bad version or format ends the walk,
// as does an unknown chunk once version, format and sound data have all been seen (or at the end
// of the file, where the walk ends anyway): from then on a chunk becomes "basc", a small fixed record
// the reader takes whatever the chunk's length, before then it becomes unknown and is passed over.
void ScreenedInputStream::screenAiff()
{
    using juce::uint32;

    if (readInt() != chunkName ("FORM"))
        return;

    const auto formLength = readIntBigEndian();
    const auto end = getPosition() + formLength;

    if (! isOneOf (readInt(), { "AIFF", "AIFC" }))
        return;

    auto hasGotVer = false, hasGotData = false, hasGotType = false;

    while (getPosition() < end)
    {
        const auto chunkStart = getPosition();
        const auto type = readInt();
        const auto length = (uint32) readIntBigEndian();
        const auto chunkEnd = getPosition() + length;

        if (type == chunkName ("FVER"))
        {
            hasGotVer = true;
            const auto version = readIntBigEndian();

            if (version != 0 && version != (int) 0xa2805140)
                break;
        }
        else if (type == chunkName ("COMM"))
        {
            hasGotType = true;

            // Channels, frames, bits, the sample rate, then the compression type if there is room:
            // the rate goes into memory the reader never cleared, when the file ends first.
            if (chunkStart + 8 + (length > 18 ? 22 : 18) > totalLength)
                formatCutShort = true;

            skipNextBytes (8);
            unsigned char rate[10] = {};
            read (rate, 10);

            if ((rate[0] & 0x80) != 0 || rate[0] <= 0x3f || rate[0] > 0x40 ||
                (rate[0] == 0x40 && rate[1] > 0x1c))
                break;

            if (length > 18 && ! isOneOf (readInt(), { "NONE", "twos", "sowt", "fl32", "FL32" }))
                break;
        }
        else if (type == chunkName ("SSND"))
        {
            hasGotData = true;
            const auto offset = readIntBigEndian();
            sampleDataStart = getPosition() + 4 + offset;
        }
        else if (isOneOf (type, { "MARK", "COMT", "INST", "cate" }))
        {
            relabel (chunkStart, hasGotVer && hasGotData && hasGotType ? "basc" : "JUNK");
        }
        else if (type != chunkName ("basc") &&
                 ((hasGotVer && hasGotData && hasGotType) || chunkEnd < getPosition() || isExhausted()))
        {
            break;
        }

        setPosition (chunkEnd + (chunkEnd & 1));
    }
}
