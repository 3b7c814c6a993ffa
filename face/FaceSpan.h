#pragma once

/** The whole numbers [start, end): a run of columns or rows. Empty when end <= start. */
struct FaceSpan final
{
    int start = 0, end = 0;

    constexpr int getStart() const noexcept { return start; }
    constexpr int getEnd() const noexcept { return end; }
    constexpr int getLength() const noexcept { return end - start; }
    constexpr bool isEmpty() const noexcept { return end <= start; }
};
