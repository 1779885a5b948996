// Every allocation of the program counted, for the checks and figures of
// what a frame asks of the heap. Included by exactly one file of a program:
// it replaces the global operator new and delete (the array forms call
// them). Under the address
// sanitizer, which keeps its own allocator, nothing is replaced,
// kCountingHeap is false and the count stays 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RW_COUNTING_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RW_COUNTING_HEAP 0
#endif
#endif
#ifndef RW_COUNTING_HEAP
#define RW_COUNTING_HEAP 1
#endif

namespace rwtest {

constexpr bool kCountingHeap = RW_COUNTING_HEAP != 0;

inline std::atomic<uint64_t> g_allocations{0};

// The allocations since the program started.
inline uint64_t allocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

} // namespace rwtest

#if RW_COUNTING_HEAP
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
