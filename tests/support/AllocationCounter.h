#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/** Counts the heap allocations made on the calling thread while a scope is open. Linking it into a
    test program replaces malloc and operator new, so it sees every allocation, the framework's
    malloc-based buffers included.

    It can also tell ours apart from a plug-in wrapper's: an allocation is ours when its call stack
    passes through a function of a watched module (a loaded plug-in binary) whose name says it is
    our code (the processor, the engine, the pedal face, the kit). The module's function addresses
    come from its own symbol table, read from the file once it is loaded. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    /** Every allocation on this thread since the scope opened. */
    std::size_t count() const noexcept;

    /** Those of them made by our code in a watched module. */
    std::size_t ours() const noexcept;

    /** The name of the first function of ours seen allocating, or empty. */
    static std::string firstCulprit();

    /** Reads the functions of ours from a module loaded in this process; returns how many. */
    static int watchModule (const std::string& modulePath);

    static void noteAllocation() noexcept;

    /** The whole process's heap blocks allocated and not yet freed, and their usable bytes, on
        every thread and in every module: what a leak leaves growing. */
    static int64_t liveBlocks() noexcept;
    static int64_t liveBytes() noexcept;

private:
    std::size_t startCount, startOurs;
};
