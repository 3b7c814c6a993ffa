#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/** Counts the heap allocations made on the calling thread while a scope is open, and tells ours
    apart from the plug-in wrappers': an allocation is ours when its call stack passes through a
    function of the loaded plug-in module whose name says it is our code (the processor, the
    engine, the kit). The module's function addresses come from its own symbol table, read from
    the file once it is loaded. The program replaces malloc and operator new to see every
    allocation, the framework's malloc-based buffers included. */
class AudioCallbackAllocations
{
public:
    AudioCallbackAllocations();
    ~AudioCallbackAllocations();

    std::size_t total() const noexcept;
    std::size_t ours() const noexcept;

    /** The name of the first function of ours seen allocating, or empty. */
    static std::string firstCulprit();

    /** Reads the functions of ours from a module loaded in this process; returns how many. */
    static int watchModule (const std::string& modulePath);

    static void noteAllocation() noexcept;

private:
    std::size_t startTotal, startOurs;
};
