// Every allocation of the program counted, for the checks and figures of
// what a frame asks of the heap. Included by exactly one file of a program:
// it replaces the global operator new and delete (the array forms call
// them). Under the address sanitizer, which keeps its own allocator and its
// own operators, nothing is replaced: the sanitizer's allocation hook
// counts instead, every block its allocator hands the program's main
// thread (malloc's as well as new's, so a count there is the stricter).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RW_COUNTING_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RW_COUNTING_HOOK 1
#endif
#endif
#ifndef RW_COUNTING_HOOK
#define RW_COUNTING_HOOK 0
#endif

#if RW_COUNTING_HOOK
#include <pthread.h>
#include <sanitizer/allocator_interface.h>
#endif

namespace rwtest {

inline std::atomic<uint64_t> g_allocations{0};

#if RW_COUNTING_HOOK
// The thread whose blocks count: the main thread, which runs the tests.
// The sound and drawing libraries' own threads take blocks of the
// sanitizer's allocator too, at moments of their own.
inline const pthread_t g_countedThread = pthread_self();

inline void countAllocation(const volatile void*, std::size_t)
{
    if (pthread_equal(pthread_self(), g_countedThread))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}

inline void countNoRelease(const volatile void*) {}

inline const bool g_countingHookInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, countNoRelease) != 0;
#endif

// The allocations since the program started.
inline uint64_t allocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

} // namespace rwtest

#if !RW_COUNTING_HOOK
// These operators are the program's new and delete, on malloc and free: gcc
// sees free reach storage that an inlined new took, and takes the pair for
// a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size)
{
    rwtest::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
