#include "engine/core/xmlArena.h"

#include "engine/core/xmlAllocator.h"

#include <algorithm>
#include <new>

namespace Engine {

namespace {

// Precedes every allocation; keeps what follows aligned for anything.
struct alignas(std::max_align_t) sTag {
    bool inArena;
};

constexpr std::size_t roundUp(std::size_t size)
{
    return (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

thread_local sXmlArena* t_arena = nullptr;

} // namespace

void* sXmlArena::take(std::size_t bytes)
{
    bytes = roundUp(bytes);
    if (bytes > kBlock / 4) {
        // Large pieces get a block of their own; the current block goes on.
        blocks.insert(blocks.begin(), std::make_unique_for_overwrite<unsigned char[]>(bytes));
        reserved += bytes;
        return blocks.front().get();
    }
    if (size - used < bytes) {
        size = size == 0 ? kFirstBlock : std::min(size * 2, kBlock);
        while (size < bytes)
            size *= 2;
        blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(size));
        reserved += size;
        used = 0;
    }
    void* storage = blocks.back().get() + used;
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

cXmlArenaScope::cXmlArenaScope(std::unique_ptr<sXmlArena>& owner) : m_previous(t_arena)
{
    owner = std::make_unique<sXmlArena>();
    t_arena = owner.get();
}

cXmlArenaScope::~cXmlArenaScope()
{
    t_arena = m_previous;
}

} // namespace Engine
