/*
 * Puts a counting layer in front of the process's heap: its own malloc family and operator new in
 * ordinary builds, allocator hooks in sanitizer builds. Both routes call noteAllocation, which
 * adds to per-thread totals while a scope is open, and keep process-wide tallies of live blocks
 * whether or not one is. A scope only remembers the totals at its start and subtracts them later.
 * Telling our own allocations apart needs watchModule first: it fills the address table that
 * noteAllocation searches with a stack trace, and since no lock guards that table, it must be
 * filled before other threads open scopes.
 */
#include "AllocationCounter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <malloc.h>

// GCC says it builds with a sanitizer by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUENBY_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUENBY_SANITIZER_ALLOCATOR 1
#endif
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

namespace
{
// Addresses as they are in the running process, with begin included and end excluded, so
// neighbouring functions do not overlap.
struct CodeRange
{
    uintptr_t begin, end;
    std::string name;
};

thread_local int openScopes = 0;
// Set while the stack is being walked, so that an allocation made by the walk itself is not
// counted and cannot recurse.
thread_local bool insideHook = false;
// These only grow. Scopes work by difference, so they can nest, and an inner scope's allocations
// count in the outer one too.
thread_local std::size_t totalCount = 0, oursCount = 0;

std::vector<CodeRange> ourCode;
// A fixed array, because a std::string filled from inside malloc could allocate again. It is
// shared by all threads.
char culprit[256] = {};

// Constant-initialised, so they are ready for allocations made before this file's dynamic
// initialisers run. Relaxed order is enough, as no other data is published through them.
std::atomic<int64_t> liveBlockCount{ 0 }, liveByteCount{ 0 };

// Declared early because the definition depends on which allocator the build uses, chosen further
// down.
std::size_t usableSize (const volatile void* block) noexcept;

void noteLive (const volatile void* block) noexcept
{
    if (block != nullptr)
    {
        liveBlockCount.fetch_add (1, std::memory_order_relaxed);
        liveByteCount.fetch_add ((int64_t) usableSize (block), std::memory_order_relaxed);
    }
}

// Must run before the block is released, since its size is asked of the allocator. A null pointer,
// which free accepts, changes nothing.
void noteFreed (const volatile void* block) noexcept
{
    if (block != nullptr)
    {
        liveBlockCount.fetch_sub (1, std::memory_order_relaxed);
        liveByteCount.fetch_sub ((int64_t) usableSize (block), std::memory_order_relaxed);
    }
}

bool isOurs (const std::string& name)
{
    // rfind with position 0 tries only the start of the name: "kt::Product::Product" matches,
    // "juce::kt::f" does not.
    for (const char* prefix :
         { "QuenbyProcessor::", "ChorusEngine::", "ChorusVoice::", "PhaseSine::", "EngineKernels::",
           "BrushBend::", "FaceLayout::", "FaceJson::", "FaceManifest::", "FaceLever::", "FaceLeverPainter::",
           "faceAdapter::", "Lever::", "LeverKnob::", "LeverPainter::", "Footswitch::", "BristleAnimator::",
           "kt::" })
        if (name.rfind (prefix, 0) == 0)
            return true;
    // Searched anywhere in the name, so a library template instantiated for the editor, such as a
    // make_unique, counts as ours too.
    return name.find ("QuenbyEditor") != std::string::npos;
}

// Finds how far the loader shifted the module from the addresses in its file, or 0 if no loaded
// module has this path. The path must already be resolved, as it is compared with each module's
// resolved name.
uintptr_t loadBiasOf (const std::string& path)
{
    struct Search
    {
        std::string path;
        uintptr_t bias = 0;
        bool found = false;
    } search{ path };

    dl_iterate_phdr (
        [] (dl_phdr_info* info, std::size_t, void* data)
        {
            // The callback is a plain function pointer and cannot capture, so the search travels
            // through the data argument.
            auto& s = *static_cast<Search*> (data);
            char resolved[PATH_MAX];
            if (info->dlpi_name != nullptr && realpath (info->dlpi_name, resolved) != nullptr &&
                s.path == resolved)
            {
                s.bias = info->dlpi_addr;
                s.found = true;
                // A non-zero result ends the iteration.
                return 1;
            }
            return 0;
        },
        &search);

    return search.found ? search.bias : 0;
}
} // namespace

AllocationCounter::AllocationCounter()
    : startCount (totalCount)
    , startOurs (oursCount)
{
    ++openScopes;
}

AllocationCounter::~AllocationCounter()
{
    --openScopes;
}

std::size_t AllocationCounter::count() const noexcept
{
    // If the thread's total was 40 when the scope opened and is 43 now, this gives 3. The total is
    // thread-local, so read it on the thread that opened the scope.
    return totalCount - startCount;
}

std::size_t AllocationCounter::ours() const noexcept
{
    return oursCount - startOurs;
}

// The returned string may itself allocate, so read the counts first if a scope is still open. A
// new scope does not clear the name.
std::string AllocationCounter::firstCulprit()
{
    return culprit;
}

// Gives 0 when the path does not resolve, the module is not loaded or the file is not ELF. The
// same result comes from a module stripped of its full symbol table, so callers should check it
// before relying on ours().
int AllocationCounter::watchModule (const std::string& modulePath)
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
        if (sections[s].sh_type != SHT_SYMTAB)
            continue;

        const auto* symbols = reinterpret_cast<const Elf64_Sym*> (file.data() + sections[s].sh_offset);
        // For a symbol table, sh_link is the index of the section that holds its names.
        const auto* names = file.data() + sections[sections[s].sh_link].sh_offset;

        for (std::size_t k = 0; k < sections[s].sh_size / sizeof (Elf64_Sym); ++k)
        {
            // Imported functions have size 0 here, and their range would be empty.
            if (ELF64_ST_TYPE (symbols[k].st_info) != STT_FUNC || symbols[k].st_size == 0)
                continue;

            int status = 0;
            char* demangled = abi::__cxa_demangle (names + symbols[k].st_name, nullptr, nullptr, &status);
            // Names that are not mangled C++, such as C functions, fail to demangle and are kept
            // as they stand. The demangled text comes from malloc, hence the free below, which
            // accepts the null of a failure.
            const std::string name = status == 0 ? demangled : names + symbols[k].st_name;
            std::free (demangled);

            if (isOurs (name))
            {
                // With a bias of 0x7f0000000000, a function at 0x1200 of size 0x80 covers
                // 0x7f0000001200 up to, but not including, 0x7f0000001280.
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

int64_t AllocationCounter::liveBlocks() noexcept
{
    return liveBlockCount.load (std::memory_order_relaxed);
}

int64_t AllocationCounter::liveBytes() noexcept
{
    return liveByteCount.load (std::memory_order_relaxed);
}

void AllocationCounter::noteAllocation() noexcept
{
    // Checked first, so that allocations outside a scope cost almost nothing.
    if (openScopes == 0 || insideHook)
        return;

    ++totalCount;

    // With no module watched, count() still works and the costly stack walk is skipped.
    if (ourCode.empty())
        return;

    insideHook = true;
    void* frames[64];
    // Only the innermost 64 frames are seen; a function of ours further out is not credited.
    const auto depth = backtrace (frames, 64);

    for (int f = 0; f < depth; ++f)
    {
        const auto address = reinterpret_cast<uintptr_t> (frames[f]);
        for (const auto& range : ourCode)
            if (address >= range.begin && address < range.end)
            {
                // The increment happens on every match. The name is kept only for this thread's
                // first one, and only if no other is stored; copying one character less than the
                // array leaves its final zero in place.
                if (oursCount++ == 0 && culprit[0] == 0)
                    std::strncpy (culprit, range.name.c_str(), sizeof (culprit) - 1);
                // Ends the frame loop too, so an allocation counts once even when several
                // functions of ours are on the stack.
                f = depth;
                break;
            }
    }

    insideHook = false;
}

// The framework's own containers allocate with malloc, not operator new, so the C allocator is
// replaced too, every way of asking for a block and of giving one back. Sanitizer builds bring their
// own allocator, which reports to hooks instead.
#if ! defined(QUENBY_SANITIZER_ALLOCATOR)
namespace
{
std::size_t usableSize (const volatile void* block) noexcept
{
    return malloc_usable_size (const_cast<void*> (block));
}

void* counted (void* block) noexcept
{
    noteLive (block);
    return block;
}
} // namespace

extern "C"
{
    // The C library's own entry points. Calling malloc by its usual name from the replacements
    // would call them again without end.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void* __libc_pvalloc (std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return counted (__libc_malloc (size));
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return counted (__libc_calloc (count, size));
    }

    void* realloc (void* p, std::size_t size)
    {
        // Each call counts as one allocation, even one that shrinks or frees the block.
        AllocationCounter::noteAllocation();
        // Read before the call, because the old block may no longer exist after it.
        const auto oldSize = p != nullptr ? (int64_t) malloc_usable_size (p) : 0;
        auto* block = __libc_realloc (p, size);

        // A null p makes a new block. A resize changes only the bytes: from 24 usable to 40 adds
        // 16 and leaves the block count alone. If a non-zero size fails, the old block is still
        // live and nothing changes.
        if (p == nullptr)
            noteLive (block);
        else if (block != nullptr)
            liveByteCount.fetch_add ((int64_t) malloc_usable_size (block) - oldSize,
                                     std::memory_order_relaxed);
        else if (size == 0) // the C library's realloc to 0 bytes frees the block
        {
            liveBlockCount.fetch_sub (1, std::memory_order_relaxed);
            liveByteCount.fetch_sub (oldSize, std::memory_order_relaxed);
        }
        return block;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return counted (__libc_memalign (alignment, size));
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return counted (__libc_memalign (alignment, size));
    }

    void* valloc (std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return counted (__libc_valloc (size));
    }

    void* pvalloc (std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return counted (__libc_pvalloc (size));
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        *result = counted (__libc_memalign (alignment, size));
        // This function reports failure through its result, not through errno.
        return *result != nullptr ? 0 : ENOMEM;
    }

    void free (void* p)
    {
        noteFreed (p);
        __libc_free (p);
    }
}
#else
// The sanitizers' allocator reports every allocation, malloc and operator new alike, to a hook
// (declared here: GCC installs no sanitizer headers).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size (const volatile void*);

namespace
{
std::size_t usableSize (const volatile void* block) noexcept
{
    return __sanitizer_get_allocated_size (block);
}
} // namespace

// The variable exists only so that its initialiser installs the hooks during static
// initialisation, before any test runs.
[[maybe_unused]] static const int sanitizerHookInstalled = __sanitizer_install_malloc_and_free_hooks (
    [] (const volatile void* block, std::size_t)
    {
        AllocationCounter::noteAllocation();
        noteLive (block);
    },
    [] (const volatile void* block) { noteFreed (block); });
#endif

// operator new through malloc, so that it is counted exactly once.
void* operator new (std::size_t size)
{
    // malloc may answer a request for 0 bytes with null, which would look like a failure here;
    // operator new must return a real pointer, so one byte is asked for.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Returns null on failure instead of throwing, so it calls malloc directly rather than the
    // throwing form.
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept
{
    // Pairs with the malloc in operator new, so the block leaves the live tallies through the same
    // free.
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
// <new> leaves the sized forms out where the compiler does not call them, but the C++ library,
// built with them, may still.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept;
// Gives the definitions below a prior declaration when the header has none.
void operator delete[] (void* p, std::size_t) noexcept;
#endif

void operator delete (void* p, std::size_t) noexcept
{
    // The size is not needed: the allocator knows each block's own.
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
