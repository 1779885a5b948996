#include "engine/core/xmlArena.h"

#include "engine/core/xmlAllocator.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace Engine {

namespace {

// Precedes every allocation; keeps what follows aligned for anything.
struct alignas(std::max_align_t) sTag {
    bool inArena;
};

constexpr std::size_t roundUp(std::size_t size, std::size_t alignment = alignof(std::max_align_t))
{
    return (size + alignment - 1) & ~(alignment - 1);
}

thread_local sXmlArena* t_arena = nullptr;

// A block of kLargeBlock bytes on a kLargeBlock boundary, as a huge page
// needs; null when the system maps none.
unsigned char* mapLargeBlock()
{
    constexpr std::size_t kBlock = sXmlArena::kLargeBlock;
    void* mapped = ::mmap(nullptr, 2 * kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<unsigned char*>(mapped);
    unsigned char* block = start + (kBlock - reinterpret_cast<std::uintptr_t>(start) % kBlock) % kBlock;
    if (block != start)
        ::munmap(start, static_cast<std::size_t>(block - start));
    unsigned char* end = block + kBlock;
    if (end != start + 2 * kBlock)
        ::munmap(end, static_cast<std::size_t>(start + 2 * kBlock - end));
    // Advice: refused, the block has ordinary pages.
    ::madvise(block, kBlock, MADV_HUGEPAGE);
    return block;
}

} // namespace

sXmlArena::~sXmlArena()
{
    for (unsigned char* block : largeBlocks)
        ::munmap(block, kLargeBlock);
}

void* sXmlArena::take(std::size_t bytes, std::size_t alignment)
{
    // Every block starts aligned for anything and is a multiple of that.
    used = roundUp(used, alignment);
    bytes = roundUp(bytes, alignment);
    const bool largeNext = large || reserved >= kLargeFrom;
    if (bytes > (largeNext ? kLargeBlock : kBlock) / 4) {
        // Pieces of more than a quarter of a block get a block of their own
        // (the current block goes on), so that a block never wastes more.
        blocks.insert(blocks.begin(), std::make_unique_for_overwrite<unsigned char[]>(bytes));
        reserved += bytes;
        return blocks.front().get();
    }
    if (size - used < bytes) {
        unsigned char* mapped = largeNext ? mapLargeBlock() : nullptr;
        if (mapped) {
            largeBlocks.push_back(mapped);
            current = mapped;
            size = kLargeBlock;
        } else {
            size = size == 0 ? kFirstBlock : std::min(size * 2, kBlock);
            while (size < bytes)
                size *= 2;
            blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(size));
            current = blocks.back().get();
        }
        reserved += size;
        used = 0;
    }
    void* storage = current + used;
    used += bytes;
    return storage;
}

void* xmlAllocate(std::size_t size)
{
    const std::size_t total = sizeof(sTag) + size;
    void* block = t_arena ? t_arena->take(total) : ::operator new(total);
    auto* tag = ::new (block) sTag{t_arena != nullptr};
    return tag + 1;
}

void xmlDeallocate(void* storage) noexcept
{
    if (!storage)
        return;
    sTag* tag = static_cast<sTag*>(storage) - 1;
    if (!tag->inArena)
        ::operator delete(tag);
}

cXmlArenaScope::cXmlArenaScope(std::unique_ptr<sXmlArena>& owner, std::size_t sourceBytes) : m_previous(t_arena)
{
    owner = std::make_unique<sXmlArena>(sourceBytes);
    t_arena = owner.get();
}

cXmlArenaScope::~cXmlArenaScope()
{
    t_arena = m_previous;
}

} // namespace Engine
