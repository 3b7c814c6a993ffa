#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** Premultiplied ARGB pixels as native 32-bit words (alpha in the top byte, blue in the lowest),
    the layout the editor's framework and a browser's canvas (after a swap of red and blue) use:
    a view of rows `stride` words apart that someone else owns. */
struct FacePixels final
{
    std::uint32_t* data = nullptr;
    int width = 0, height = 0;
    int stride = 0; // words from one row to the next

    std::uint32_t* line (int row) const noexcept { return data + (std::ptrdiff_t) row * stride; }
    bool isValid() const noexcept { return data != nullptr && width > 0 && height > 0; }

    static constexpr std::uint32_t argb (std::uint8_t a, std::uint8_t r, std::uint8_t g,
                                         std::uint8_t b) noexcept
    {
        return (std::uint32_t) a << 24 | (std::uint32_t) r << 16 | (std::uint32_t) g << 8 | b;
    }
};

/** Pixels the face owns, rows packed. */
struct FaceImage final
{
    std::vector<std::uint32_t> words;
    int width = 0, height = 0;

    void resize (int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
        words.resize ((size_t) width * (size_t) height);
    }

    FacePixels pixels() noexcept { return { words.data(), width, height, width }; }
    FacePixels pixels() const noexcept
    {
        return { const_cast<std::uint32_t*> (words.data()), width, height, width };
    }
    bool isValid() const noexcept { return width > 0 && height > 0; }
};
