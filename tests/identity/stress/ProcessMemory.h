#pragma once

#include <cstdint>
#include <string>

/** What the process holds at one moment, for telling a leak from a steady state: resident pages,
    the heap blocks allocated and not yet freed and their bytes (counted by the allocation counter's
    replacement allocator, through which every module's allocations pass, the plug-in's framework
    objects among them), threads and open file descriptors. */
struct ProcessMemory
{
    int64_t residentBytes = 0, heapBytes = 0, liveBlocks = 0;
    int threads = 0, openFiles = 0;

    static ProcessMemory now();

    std::string describe() const;
};
