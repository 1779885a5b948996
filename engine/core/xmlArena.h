// The blocks that the storage of one loaded document is carved from (see
// xmlAllocator.h). The document's root owns its arena and must free it
// after everything carved from it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

struct sXmlArena {
    static constexpr std::size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::size_t used = kBlock;

    void* take(std::size_t size);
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
