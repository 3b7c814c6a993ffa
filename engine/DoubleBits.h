#pragma once

#include <cstdint>
#include <cstring>

/** A double's IEEE 754 bits and back, for the arithmetic that works on them directly. */
struct DoubleBits
{
    static uint64_t of (double value) noexcept
    {
        uint64_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    static double value (uint64_t bits) noexcept
    {
        double result;
        std::memcpy (&result, &bits, sizeof result);
        return result;
    }
};
