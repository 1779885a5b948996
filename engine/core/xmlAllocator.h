// Where the storage of document trees comes from. While a document loads,
// its element nodes, their child lists and their attributes are carved from
// blocks that the document's root owns and frees at once after its
// children: a document of tens of thousands of elements otherwise spends
// much of its load, and of its destruction, in the allocator. Outside a
// load the same calls go to the heap. Each allocation carries a small tag
// saying which, so that freeing needs no arena at hand.
#pragma once

#include <cstddef>

namespace Engine {

void* xmlAllocate(std::size_t size);
// Heap storage is freed; arena storage waits for its arena.
void xmlDeallocate(void* storage) noexcept;

template <class T>
struct tXmlAllocator {
    using value_type = T;

    tXmlAllocator() = default;
    template <class U>
    tXmlAllocator(const tXmlAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(xmlAllocate(n * sizeof(T))); }
    void deallocate(T* storage, std::size_t) noexcept { xmlDeallocate(storage); }

    friend bool operator==(const tXmlAllocator&, const tXmlAllocator&) { return true; }
};

} // namespace Engine
