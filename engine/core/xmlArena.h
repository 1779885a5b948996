// The blocks that the storage of one loaded document is carved from (see
// xmlAllocator.h). The document's root owns its arena and must free it
// after everything carved from it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

// Blocks grow from kFirstBlock to kBlock, each twice the one before, so
// that a small document (most layouts and string tables) holds about its
// own size for as long as it is cached rather than a whole large block.
struct sXmlArena {
    static constexpr std::size_t kFirstBlock = 4 * 1024;
    static constexpr std::size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    // The size of the block that small pieces are carved from, and how much
    // of it is taken.
    std::size_t size = 0;
    std::size_t used = 0;
    // The bytes of every block.
    std::size_t reserved = 0;

    void* take(std::size_t bytes);
};

// Gives the owner a fresh arena and routes this thread's tree storage into
// it until the scope ends.
class cXmlArenaScope {
public:
    explicit cXmlArenaScope(std::unique_ptr<sXmlArena>& owner);
    ~cXmlArenaScope();
    cXmlArenaScope(const cXmlArenaScope&) = delete;
    cXmlArenaScope& operator=(const cXmlArenaScope&) = delete;

private:
    sXmlArena* m_previous;
};

} // namespace Engine
