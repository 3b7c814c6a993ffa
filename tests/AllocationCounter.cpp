/*
 * Counts the heap allocations a thread makes while at least one AllocationCounter is open on it.
 * Depending on the build, the replaced allocation functions or a sanitizer hook report to
 * noteAllocation, which raises a per-thread total. A counter keeps the total it started from and
 * returns the difference, so it must be opened, read and closed on the same thread.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int openScopes = 0;
// Never reset, so nested scopes can share it: if an outer one starts at 5 and an inner one at 7, a
// total of 9 reads as 4 and 2.
thread_local std::size_t allocations = 0;
} // namespace

AllocationCounter::AllocationCounter()
    : start (allocations)
{
    ++openScopes;
}
AllocationCounter::~AllocationCounter()
{
    --openScopes;
}
std::size_t AllocationCounter::count() const noexcept
{
    return allocations - start;
}

void AllocationCounter::noteAllocation() noexcept
{
    if (openScopes > 0)
        ++allocations;
}

// The framework's own containers allocate with malloc, not operator new, so the C allocator is
// watched too. Sanitizer builds bring their own allocator, which reports to a hook instead.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_calloc (count, size);
    }

    // Counts as one allocation even when the block shrinks or stays in place.
    void* realloc (void* p, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_realloc (p, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_memalign (alignment, size);
    }
}

// Goes past the malloc above, which would count the same request a second time after operator new
// has noted it.
static void* rawAllocate (std::size_t size)
{
    return __libc_malloc (size);
}
#else
// The sanitizers' allocator reports every allocation, malloc and operator new alike, to a hook
// (declared here: GCC installs no sanitizer headers).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

[[maybe_unused]] static const int sanitizerHookInstalled = __sanitizer_install_malloc_and_free_hooks (
    [] (const volatile void*, std::size_t) { AllocationCounter::noteAllocation(); },
    [] (const volatile void*) {});

static void* rawAllocate (std::size_t size)
{
    return std::malloc (size);
}
#endif

void* operator new (std::size_t size)
{
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
    AllocationCounter::noteAllocation();
#endif
    // malloc may return null for zero bytes, which would be taken for a failure here, so zero asks
    // for one byte.
    if (auto* p = rawAllocate (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    // Notes nothing itself: the forwarded call does, which keeps an array at one count.
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
    AllocationCounter::noteAllocation();
#endif
    return rawAllocate (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}

void operator delete (void* p) noexcept
{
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
