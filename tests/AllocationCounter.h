#pragma once

#include <atomic>
#include <cstddef>

/** Counts heap allocations made by the calling thread while a scope is open. The test program
    replaces the global operator new to feed it. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const noexcept;

    static void noteAllocation() noexcept;

private:
    std::size_t start;
};
