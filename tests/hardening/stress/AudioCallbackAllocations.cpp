/*
 * Stands in for the C library's allocation functions and the global operator new and delete, so
 * that heap use can be counted at its source. Each allocating function calls noteAllocation, hands
 * the request to the C library's own entry point, then updates the process-wide live totals. On a
 * thread with an open scope, noteAllocation also walks the stack and compares its addresses with
 * the ranges watchModule collected. That table has no lock, so fill it before other threads open
 * scopes.
 */
#include "AudioCallbackAllocations.h"
#include "ProcessMemory.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

namespace
{
struct CodeRange
{
    uintptr_t begin, end;
    std::string name;
};

thread_local int openScopes = 0;
// Set while noteAllocation works, so an allocation made by the stack walk itself neither recurses
// nor gets counted.
thread_local bool insideHook = false;
// These only grow; a scope subtracts the values it saw at its start, which lets scopes nest on one
// thread.
thread_local std::size_t totalCount = 0, oursCount = 0;

std::vector<CodeRange> ourCode;
std::atomic<int64_t> liveBlocks{ 0 }, liveBytes{ 0 };

// Adds the usable size, not the size asked for, because that is what uncounted can read back from
// the block later. A failed allocation passes through as null and changes nothing.
void* counted (void* block) noexcept
{
    if (block != nullptr)
    {
        liveBlocks.fetch_add (1, std::memory_order_relaxed);
        liveBytes.fetch_add ((int64_t) malloc_usable_size (block), std::memory_order_relaxed);
    }
    return block;
}

// Must run before the block is released, since it reads the size from the block.
void uncounted (void* block) noexcept
{
    if (block != nullptr)
    {
        liveBlocks.fetch_sub (1, std::memory_order_relaxed);
        liveBytes.fetch_sub ((int64_t) malloc_usable_size (block), std::memory_order_relaxed);
    }
}
// A fixed array, so that recording a name allocates nothing. It is shared by all threads and is
// not cleared between scopes.
char culprit[256] = {};

bool isOurs (const std::string& name)
{
    // The prefix must start the name: "kt::ArtStore::find" matches, but a std::vector member that
    // merely has a kt:: type as its argument does not.
    for (const char* prefix :
         { "QuenbyProcessor::", "ChorusEngine::", "ChorusVoice::", "PhaseSine::", "kt::" })
        if (name.rfind (prefix, 0) == 0)
            return true;
    return name.find ("QuenbyEditor") != std::string::npos;
}

uintptr_t loadBiasOf (const std::string& path)
{
    struct Search
    {
        std::string path;
        uintptr_t bias = 0;
        bool found = false;
    } search{ path };

    // The lambda captures nothing because the loader takes a plain function pointer, so its state
    // travels through the data pointer. Returning 1 ends the walk.
    dl_iterate_phdr (
        [] (dl_phdr_info* info, std::size_t, void* data)
        {
            auto& s = *static_cast<Search*> (data);
            char resolved[PATH_MAX];
            if (info->dlpi_name != nullptr && realpath (info->dlpi_name, resolved) != nullptr &&
                s.path == resolved)
            {
                s.bias = info->dlpi_addr;
                s.found = true;
                return 1;
            }
            return 0;
        },
        &search);

    // Zero stands for "not loaded", and watchModule gives up on it.
    return search.found ? search.bias : 0;
}
} // namespace

// A scope must be read and destroyed on the thread that made it, as the counters it uses are
// thread-local.
AudioCallbackAllocations::AudioCallbackAllocations()
    : startTotal (totalCount)
    , startOurs (oursCount)
{
    ++openScopes;
}

AudioCallbackAllocations::~AudioCallbackAllocations()
{
    --openScopes;
}

std::size_t AudioCallbackAllocations::total() const noexcept
{
    return totalCount - startTotal;
}

std::size_t AudioCallbackAllocations::ours() const noexcept
{
    return oursCount - startOurs;
}

std::string AudioCallbackAllocations::firstCulprit()
{
    return culprit;
}

int AudioCallbackAllocations::watchModule (const std::string& modulePath)
{
    char resolved[PATH_MAX];
    if (realpath (modulePath.c_str(), resolved) == nullptr)
        return 0;

    const auto bias = loadBiasOf (resolved);
    std::ifstream in (resolved, std::ios::binary);
    const std::vector<char> file ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

    if (bias == 0 || file.size() < sizeof (Elf64_Ehdr) || std::memcmp (file.data(), ELFMAG, SELFMAG) != 0)
        return 0;

    const auto* header = reinterpret_cast<const Elf64_Ehdr*> (file.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*> (file.data() + header->e_shoff);
    int added = 0;

    for (int s = 0; s < header->e_shnum; ++s)
    {
        // Only the full symbol table is read, not the dynamic one, so a module stripped of it adds
        // no functions.
        if (sections[s].sh_type != SHT_SYMTAB)
            continue;

        const auto* symbols = reinterpret_cast<const Elf64_Sym*> (file.data() + sections[s].sh_offset);
        // A symbol table's sh_link is the index of the section holding its names.
        const auto* names = file.data() + sections[sections[s].sh_link].sh_offset;

        for (std::size_t k = 0; k < sections[s].sh_size / sizeof (Elf64_Sym); ++k)
        {
            // Imported functions have no size here and no code in this module.
            if (ELF64_ST_TYPE (symbols[k].st_info) != STT_FUNC || symbols[k].st_size == 0)
                continue;

            int status = 0;
            // Demangling fails for plain C names; the raw name is then kept, and freeing the null
            // result does nothing.
            char* demangled = abi::__cxa_demangle (names + symbols[k].st_name, nullptr, nullptr, &status);
            const std::string name = status == 0 ? demangled : names + symbols[k].st_name;
            std::free (demangled);

            if (isOurs (name))
            {
                // Symbol values are relative to the load address: with bias 0x7f0000000000, value
                // 0x1200 and size 0x40, the range runs from 0x7f0000001200 up to but not including
                // 0x7f0000001240.
                ourCode.push_back (
                    { bias + symbols[k].st_value, bias + symbols[k].st_value + symbols[k].st_size, name });
                ++added;
            }
        }
    }

    // The unwinder loads on its first use, which allocates; let that happen now.
    void* frames[4];
    backtrace (frames, 4);
    return added;
}

void AudioCallbackAllocations::noteAllocation() noexcept
{
    if (openScopes == 0 || insideHook)
        return;

    insideHook = true;
    ++totalCount;

    void* frames[64];
    const auto depth = backtrace (frames, 64);

    // Frames come innermost first, so the name recorded is that of our function nearest the
    // allocation. Callers beyond 64 frames are not seen.
    for (int f = 0; f < depth; ++f)
    {
        const auto address = reinterpret_cast<uintptr_t> (frames[f]);
        for (const auto& range : ourCode)
            if (address >= range.begin && address < range.end)
            {
                if (oursCount++ == 0 && culprit[0] == 0)
                    std::strncpy (culprit, range.name.c_str(), sizeof (culprit) - 1);
                // Ends the outer loop too, so one allocation counts once however many of our
                // functions are on the stack.
                f = depth;
                break;
            }
    }

    insideHook = false;
}

int64_t liveHeapBlocks() noexcept
{
    return liveBlocks.load (std::memory_order_relaxed);
}

int64_t liveHeapBytes() noexcept
{
    return liveBytes.load (std::memory_order_relaxed);
}

// Every allocation of the process, the plug-in modules' included, comes through here, and every
// block given back.
extern "C"
{
    // glibc's own entry points; calling malloc from the replacements below would come straight
    // back to them.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void* __libc_pvalloc (std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        AudioCallbackAllocations::noteAllocation();
        return counted (__libc_malloc (size));
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        AudioCallbackAllocations::noteAllocation();
        return counted (__libc_calloc (count, size));
    }

    void* realloc (void* p, std::size_t size)
    {
        AudioCallbackAllocations::noteAllocation();
        // Read before the call, as the old block may be gone afterwards.
        const auto oldSize = p != nullptr ? (int64_t) malloc_usable_size (p) : 0;
        // A resized block changes only the bytes: from 24 usable to 40 adds 16, and the block
        // count stays. When a non-zero request fails, the old block is still live, so neither
        // total moves.
        auto* block = __libc_realloc (p, size);

        if (p == nullptr)
            counted (block);
        else if (block != nullptr)
            liveBytes.fetch_add ((int64_t) malloc_usable_size (block) - oldSize, std::memory_order_relaxed);
        else if (size == 0) // the C library's realloc to 0 bytes frees the block
        {
            liveBlocks.fetch_sub (1, std::memory_order_relaxed);
            liveBytes.fetch_sub (oldSize, std::memory_order_relaxed);
        }
        return block;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        AudioCallbackAllocations::noteAllocation();
        return counted (__libc_memalign (alignment, size));
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        AudioCallbackAllocations::noteAllocation();
        return counted (__libc_memalign (alignment, size));
    }

    void* valloc (std::size_t size)
    {
        AudioCallbackAllocations::noteAllocation();
        return counted (__libc_valloc (size));
    }

    void* pvalloc (std::size_t size)
    {
        AudioCallbackAllocations::noteAllocation();
        return counted (__libc_pvalloc (size));
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        AudioCallbackAllocations::noteAllocation();
        *result = counted (__libc_memalign (alignment, size));
        return *result != nullptr ? 0 : ENOMEM;
    }

    void free (void* p)
    {
        uncounted (p);
        __libc_free (p);
    }
}

void* operator new (std::size_t size)
{
    // operator new must give a non-null pointer even for size 0, hence the 1. This calls the
    // malloc above, which does the counting.
    if (auto* p = malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return malloc (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept
{
    // Reaches the replaced free, so blocks from operator new leave the live totals again.
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
