/*
 * Builds an icon and a compiled resource file with the real tools, then parses the resulting bytes
 * by hand and compares them with what went in. Drawn test images are written as PNGs and assembled
 * by the CMake script; one test reads the resulting icon directly, another has windres compile the
 * resource script that names it. All parsing rests on one bounds-checked little-endian reader, so
 * truncated output shows up as zeros and failed expectations instead of reads past the end. The
 * drawing function is deterministic, so expected pixels are drawn again when needed.
 */
#include "ExternalTool.h"
#include "ScratchFolder.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <map>

// The Windows resources of the VST3, the app and the AAX library, built here as the Windows builds
// build them: the icon by their icon step, the resource script from identity/Windows.cmake,
// compiled by mingw-w64's windres.

namespace
{
// Reads `bytes` bytes, at most four, as a little-endian number. A field that would run past the
// end reads as 0, so callers must treat 0 as possibly absent.
uint32_t readLE (const juce::MemoryBlock& data, size_t offset, int bytes)
{
    if (offset + (size_t) bytes > data.getSize())
        return 0;

    uint32_t value = 0;
    // Starts at the highest byte and shifts it up as lower ones arrive: 34 12 gives 0x12, then
    // 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | (uint8_t) data[offset + (size_t) i];
    return value;
}

// Copies a range out of the block, or gives an empty block if any of it lies past the end; it
// never returns a shortened piece.
juce::MemoryBlock slice (const juce::MemoryBlock& data, size_t offset, size_t size)
{
    if (offset + size > data.getSize())
        return {};
    return { data.begin() + offset, size };
}

bool startsWithPngSignature (const juce::MemoryBlock& data)
{
    // The length is checked before comparing, so that a short or empty block is never read past
    // its end.
    const uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    return data.getSize() >= 8 && std::memcmp (data.getData(), signature, 8) == 0;
}

/** Test art: opaque pixels of a colour that depends on position and size, with a lattice of fully
    transparent ones; `withAlpha` false makes a PNG without an alpha channel. */
juce::Image makeArt (int size, bool withAlpha)
{
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, size, size, true);

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Each row's transparent pixels are seven apart and shift with y: row 0 has x = 0, 7,
            // 14, row 1 has x = 5, 12. Mask bits therefore vary within bytes and between rows, and
            // a flipped or shifted mask would show.
            const auto transparent = withAlpha && (x + 2 * y) % 7 == 0;
            image.setPixelAt (x, y,
                              transparent ? juce::Colours::transparentBlack
                                          : juce::Colour ((uint8_t) (x * 5 + size), (uint8_t) (y * 3),
                                                          (uint8_t) (x ^ y), (uint8_t) 255));
        }

    // Alpha equals x along row 100, from fully transparent to opaque. Bitmap entries are left
    // without partial alpha, because their test compares colours only where alpha is 255.
    if (withAlpha && size == 256) // partial alpha too, in the entry stored as PNG
        for (int x = 0; x < size; ++x)
            image.setPixelAt (x, 100, juce::Colour ((uint8_t) x, 40, 200, (uint8_t) x));

    return image;
}

juce::File writePng (const juce::File& file, const juce::Image& image)
{
    // JUCE's FileOutputStream writes at the end of an existing file, so an old one has to go
    // first. The stream closes when the function returns, before a caller hands the path to a
    // tool.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

// The Windows builds' own icon step: icotool, checked and called by a CMake script.
ExternalTool runIconScript (const juce::File& output, const juce::Array<juce::File>& images)
{
    // The paths go to CMake as one list, whose separator is the semicolon. The -D definitions come
    // before -P, because CMake defines them for a script only in that order.
    juce::StringArray paths;
    for (auto& image : images)
        paths.add (image.getFullPathName());

    return ExternalTool::run ({ QUENBY_CMAKE, juce::String ("-DICOTOOL=") + QUENBY_ICOTOOL,
                                "-DOUTPUT=" + output.getFullPathName(),
                                "-DIMAGES=" + paths.joinIntoString (";"), "-P", QUENBY_ICON_SCRIPT });
}

// The order matters: the tests expect entry i of the icon, and of each icon group, to have size i
// of this array.
const int iconSizes[] = { 16, 32, 48, 256 };

/** Writes the four sizes (the 48 without alpha) into `folder` and assembles them into `ico`. */
void makeIcon (const juce::File& folder, const juce::File& ico)
{
    // Returns void because GoogleTest's ASSERT_ macros need that. The PNGs stay in `folder`, where
    // the icon test later reads the 256 one back as its reference.
    juce::Array<juce::File> images;
    for (auto size : iconSizes)
        images.add (writePng (folder.getChildFile ("quenby-" + juce::String (size) + ".png"),
                              makeArt (size, size != 48)));

    ASSERT_TRUE (ExternalTool::isInstalled (QUENBY_ICOTOOL)) << "icotool is needed (Debian package icoutils)";
    const auto result = runIconScript (ico, images);
    ASSERT_EQ (result.exitCode, 0) << result.output;
}

/** A resource of a compiled .res file. Names are ordinals or upper-cased strings. */
struct Resource
{
    uint32_t type = 0;
    juce::String name;
    juce::MemoryBlock data;
};

// Reads one name field and moves `offset` past it. A first word of 0xffff marks an ordinal in the
// next word, so FF FF 03 00 gives "3" and moves 4 bytes; otherwise it is UTF-16 text ending in a
// zero word.
juce::String readNameOrOrdinal (const juce::MemoryBlock& res, size_t& offset)
{
    if (readLE (res, offset, 2) == 0xffff)
    {
        const auto ordinal = readLE (res, offset + 2, 2);
        offset += 4;
        return juce::String (ordinal);
    }

    juce::String name;
    for (; offset + 2 <= res.getSize(); offset += 2)
    {
        const auto c = readLE (res, offset, 2);
        if (c == 0)
            break;
        name += juce::String::charToString ((juce::juce_wchar) c);
    }
    // Steps over the terminating zero, so that the next field starts at `offset`.
    offset += 2;
    return name.toUpperCase();
}

// Walks the entries of a .res file, each a header followed by its data. Entries without data are
// dropped, among them the empty one that opens a 32-bit .res file.
std::vector<Resource> readResources (const juce::MemoryBlock& res)
{
    std::vector<Resource> resources;
    size_t offset = 0;

    while (offset + 8 <= res.getSize())
    {
        const auto dataSize = readLE (res, offset, 4);
        const auto headerSize = readLE (res, offset + 4, 4);
        auto field = offset + 8;

        Resource resource;
        // Type and name sit next to each other, and each read advances `field`, so the type must
        // be read first. A type spelled in letters becomes 0, which is none of the types the test
        // looks for.
        resource.type = (uint32_t) readNameOrOrdinal (res, field).getIntValue();
        resource.name = readNameOrOrdinal (res, field);
        // The data is found from the header's stated size, not from `field`, because more header
        // fields follow the name.
        resource.data = slice (res, offset + headerSize, dataSize);

        if (dataSize > 0)
            resources.push_back (resource);

        // Entries start on 4-byte boundaries: a 32-byte header with 62 bytes of data ends at 94,
        // so the next begins at 96.
        offset = (offset + headerSize + dataSize + 3) & ~(size_t) 3;
    }

    return resources;
}

/** The strings of a VS_VERSIONINFO block, by key, and its fixed part's version words. */
struct VersionInfo
{
    std::map<juce::String, juce::String> strings;
    // Each MS word pair holds major and minor, each LS pair the two lower numbers, with the first
    // in the upper 16 bits.
    uint32_t signature = 0, fileVersionMS = 0, fileVersionLS = 0, productVersionMS = 0, productVersionLS = 0;
    uint32_t fileType = 0;
};

// Like the text branch of readNameOrOrdinal, but stops at the enclosing node's `end` and keeps the
// case, since version keys and values are compared exactly.
juce::String readUtf16 (const juce::MemoryBlock& data, size_t& offset, size_t end)
{
    juce::String text;
    for (; offset + 2 <= end; offset += 2)
    {
        const auto c = readLE (data, offset, 2);
        if (c == 0)
            break;
        text += juce::String::charToString ((juce::juce_wchar) c);
    }
    offset += 2;
    return text;
}

// Reads one node of the version tree and recurses into its children. A node is three 16-bit fields
// (length, value length, type), a UTF-16 key, padding, a value, padding, then children. Depth 0 is
// the root, 1 the string or variable section, 2 a language table or a variable, 3 a single string.
void readVersionNode (const juce::MemoryBlock& data, size_t offset, VersionInfo& info, int depth)
{
    const auto end = std::min (offset + readLE (data, offset, 2), data.getSize());
    const auto valueLength = readLE (data, offset + 2, 2);
    const auto isText = readLE (data, offset + 4, 2) == 1;
    auto position = offset + 6;
    const auto key = readUtf16 (data, position, end);
    // Padding is counted from the start of the data: the root's key VS_VERSION_INFO ends at 6 + 32
    // = 38, so its value begins at 40.
    position = (position + 3) & ~(size_t) 3;

    // Only the root carries the 52-byte fixed part; the offsets below are positions within it.
    if (depth == 0 && valueLength >= 52)
    {
        info.signature = readLE (data, position, 4);
        info.fileVersionMS = readLE (data, position + 8, 4);
        info.fileVersionLS = readLE (data, position + 12, 4);
        info.productVersionMS = readLE (data, position + 16, 4);
        info.productVersionLS = readLE (data, position + 20, 4);
        info.fileType = readLE (data, position + 36, 4);
    }

    if (depth == 3 && isText)
    {
        auto valuePosition = position;
        info.strings[key] = readUtf16 (data, valuePosition, end);
        return;
    }

    // The value length counts 16-bit characters for text but bytes for binary data, hence the
    // doubling.
    position = (position + (isText ? 2 * valueLength : valueLength) + 3) & ~(size_t) 3;

    while (position + 6 <= end)
    {
        const auto childLength = readLE (data, position, 2);
        // A zero length would leave `position` where it is and the loop would never end.
        if (childLength == 0)
            break;
        readVersionNode (data, position, info, depth + 1);
        position = (position + childLength + 3) & ~(size_t) 3;
    }
}

// A file that can't be read gives an empty block, which the header checks in the tests then
// reject.
juce::MemoryBlock readFile (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace

TEST (AaxWindowsIcon, HoldsTheFourDrawnSizesAs32BitImagesWithThe256AsPng)
{
    const ScratchFolder folder;
    const auto ico = folder.get().getChildFile ("quenby.ico");
    makeIcon (folder.get(), ico);
    const auto data = readFile (ico);

    ASSERT_EQ (readLE (data, 0, 2), 0u); // reserved
    ASSERT_EQ (readLE (data, 2, 2), 1u); // an icon, not a cursor
    ASSERT_EQ (readLE (data, 4, 2), 4u);

    for (size_t i = 0; i < 4; ++i)
    {
        const auto size = iconSizes[i];
        SCOPED_TRACE (size);
        // A 6-byte header is followed by 16-byte entries, at 6, 22, 38 and 54. Bytes 8 to 11 of an
        // entry give the image's size, bytes 12 to 15 its offset in the file.
        const auto entry = 6 + 16 * i;
        EXPECT_EQ (readLE (data, entry, 1), (uint32_t) size % 256); // 0 stands for 256
        EXPECT_EQ (readLE (data, entry + 1, 1), (uint32_t) size % 256);
        EXPECT_EQ (readLE (data, entry + 4, 2), 1u);  // planes
        EXPECT_EQ (readLE (data, entry + 6, 2), 32u); // bits per pixel
        const auto image = slice (data, readLE (data, entry + 12, 4), readLE (data, entry + 8, 4));
        ASSERT_GT (image.getSize(), 0u);

        const auto art = makeArt (size, size != 48);

        if (size == 256)
        {
            ASSERT_TRUE (startsWithPngSignature (image));
            const auto decoded = juce::PNGImageFormat::loadFrom (image.getData(), image.getSize());
            ASSERT_TRUE (decoded.isValid());
            ASSERT_EQ (decoded.getWidth(), 256);
            EXPECT_TRUE (decoded.hasAlphaChannel());

            // Compared with the source file as the same decoder reads it.
            const auto source =
                juce::ImageFileFormat::loadFrom (folder.get().getChildFile ("quenby-256.png"));
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    ASSERT_EQ (decoded.getPixelAt (x, y).getARGB(), source.getPixelAt (x, y).getARGB())
                        << x << "," << y;
            continue;
        }

        // A bitmap: its header, bottom-up BGRA pixels, then the AND mask, set where transparent.
        ASSERT_FALSE (startsWithPngSignature (image));
        EXPECT_EQ (readLE (image, 0, 4), 40u);
        EXPECT_EQ (readLE (image, 4, 4), (uint32_t) size);
        // The header's height counts the colour rows and the mask rows together.
        EXPECT_EQ (readLE (image, 8, 4), (uint32_t) (2 * size));
        EXPECT_EQ (readLE (image, 14, 2), 32u);
        EXPECT_EQ (readLE (image, 16, 4), 0u); // uncompressed

        // The mask has one bit per pixel, with rows padded to 32 bits: 4 bytes for sizes 16 and
        // 32, 8 for 48. Size 16 thus totals 40 + 1024 + 64 = 1128 bytes.
        const auto maskStride = (size_t) ((size + 31) / 32 * 4);
        ASSERT_EQ (image.getSize(), 40 + (size_t) (size * size * 4) + maskStride * (size_t) size);

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // Row 0 of the file is the bottom of the picture, for the colours and the mask
                // alike.
                const auto row = (size_t) (size - 1 - y);
                const auto pixel = 40 + (row * (size_t) size + (size_t) x) * 4;
                const auto colour = art.getPixelAt (x, y);
                const auto alpha = readLE (image, pixel + 3, 1);
                ASSERT_EQ (alpha, colour.getAlpha()) << x << "," << y;

                const auto maskByte =
                    readLE (image, 40 + (size_t) (size * size * 4) + row * maskStride + (size_t) x / 8, 1);
                // The leftmost pixel is the highest bit: x = 9 is bit 6 of the row's second byte.
                // The 48 art has no alpha channel, so its pixels must come out with alpha 255 and
                // a clear mask.
                EXPECT_EQ ((maskByte >> (7 - x % 8)) & 1u, alpha == 0 ? 1u : 0u) << x << "," << y;

                // Colour is compared only where it can be seen; the bytes under transparent pixels
                // are left open.
                if (alpha == 255)
                {
                    EXPECT_EQ (readLE (image, pixel, 1), colour.getBlue());
                    EXPECT_EQ (readLE (image, pixel + 1, 1), colour.getGreen());
                    EXPECT_EQ (readLE (image, pixel + 2, 1), colour.getRed());
                }
            }
    }
}

TEST (AaxWindowsIcon, RefusesArtThatCannotBeAnIconAndWritesNothing)
{
    // Without icotool every case would fail for that reason alone and prove nothing about the art.
    ASSERT_TRUE (ExternalTool::isInstalled (QUENBY_ICOTOOL)) << "icotool is needed (Debian package icoutils)";
    const ScratchFolder folder;

    const auto notPng = folder.get().getChildFile ("notes.png");
    notPng.replaceWithText ("not an image");

    struct Case
    {
        const char* name;
        juce::File image;
    };
    // Each case runs alone, so a refusal can only come from that one image.
    const Case cases[] = {
        { "not square",
          writePng (folder.get().getChildFile ("wide.png"), juce::Image (juce::Image::ARGB, 32, 16, true)) },
        { "larger than 256",
          writePng (folder.get().getChildFile ("big.png"), juce::Image (juce::Image::ARGB, 512, 512, true)) },
        { "not a PNG", notPng },
        { "missing", folder.get().getChildFile ("absent.png") },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto ico = folder.get().getChildFile ("out.ico");
        const auto result = runIconScript (ico, { c.image });
        EXPECT_NE (result.exitCode, 0);
        // A non-zero exit alone could also mean that cmake never ran the script, so the output
        // must name it too.
        EXPECT_TRUE (result.output.contains ("AssembleIcon.cmake")) << result.output;
        EXPECT_FALSE (ico.exists());
    }
}

TEST (AaxWindowsResources, CarryTheVersionStringsAndNumbersAndTwoIconGroupsOfFourImages)
{
    ASSERT_TRUE (ExternalTool::isInstalled (QUENBY_WINDRES))
        << "x86_64-w64-mingw32-windres is needed (Debian package binutils-mingw-w64-x86-64)";

    // The resource script names this icon; the test makes it from its own art.
    const juce::File ico (QUENBY_WINDOWS_ICO);
    const ScratchFolder folder;
    // The PNGs go into the scratch folder but the icon goes to the path the script names, and it
    // must be there before windres runs.
    makeIcon (folder.get(), ico);

    const auto res = folder.get().getChildFile ("QuenbyAax.res");
    const auto compiled = ExternalTool::run ({ QUENBY_WINDRES, "--preprocessor=cpp", "-i", QUENBY_WINDOWS_RC,
                                               "-O", "res", "-o", res.getFullPathName() });
    ASSERT_EQ (compiled.exitCode, 0) << compiled.output;

    const auto resources = readResources (readFile (res));
    constexpr uint32_t iconType = 3, groupIconType = 14, versionType = 16;

    std::map<juce::String, juce::MemoryBlock> icons, groups;
    // Points into `resources`, which is neither changed nor destroyed while the pointer is in use.
    const Resource* version = nullptr;
    for (auto& r : resources)
    {
        if (r.type == iconType)
            icons[r.name] = r.data;
        else if (r.type == groupIconType)
            groups[r.name] = r.data;
        else if (r.type == versionType)
            version = &r;
    }

    // Two icon groups, each listing the four sizes, all 32-bit, the 256 one a PNG.
    ASSERT_EQ (groups.size(), 2u);
    for (auto* name : { "IDI_ICON1", "IDI_ICON2" })
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (groups.count (name), 1u);
        const auto& group = groups[name];
        ASSERT_EQ (readLE (group, 2, 2), 1u);
        ASSERT_EQ (readLE (group, 4, 2), 4u);

        for (size_t i = 0; i < 4; ++i)
        {
            // Group entries are 14 bytes, not 16: they end in a 2-byte icon ordinal where the .ico
            // file has a 4-byte offset. They start at 6, 20, 34 and 48.
            const auto entry = 6 + 14 * i;
            EXPECT_EQ (readLE (group, entry, 1), (uint32_t) iconSizes[i] % 256);
            EXPECT_EQ (readLE (group, entry + 6, 2), 32u);
            const auto iconId = juce::String (readLE (group, entry + 12, 2));
            // Checked before the lookups below, since operator[] would quietly add an empty icon
            // for an unknown ordinal.
            ASSERT_EQ (icons.count (iconId), 1u);
            EXPECT_EQ (icons[iconId].getSize(), readLE (group, entry + 8, 4));
            EXPECT_EQ (startsWithPngSignature (icons[iconId]), iconSizes[i] == 256);
        }
    }

    ASSERT_NE (version, nullptr);
    EXPECT_EQ (version->name, "1");
    VersionInfo info;
    readVersionNode (version->data, 0, info, 0);

    EXPECT_EQ (info.signature, 0xfeef04bdu);
    EXPECT_EQ (info.fileVersionMS, (0u << 16) | 1u); // 0.1
    EXPECT_EQ (info.fileVersionLS, (0u << 16) | 0u); // .0.0
    EXPECT_EQ (info.productVersionMS, info.fileVersionMS);
    EXPECT_EQ (info.productVersionLS, info.fileVersionLS);
    EXPECT_EQ (info.fileType, 2u); // a DLL

    const std::map<juce::String, juce::String> expected{
        { "CompanyName", "Tarnwick Sound" }, { "FileDescription", "Quenby" }, { "FileVersion", "0.1.0" },
        { "ProductName", "Quenby" },         { "ProductVersion", "0.1.0" },
    };
    // Comparing whole maps makes an extra string fail as well as a missing or different one. The
    // translation entry is not among them, as it sits at depth 2.
    EXPECT_EQ (info.strings, expected);
}
