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
//
// A document whose blocks reach kLargeFrom bytes is a large one (no file
// of the game's data comes near): its further blocks are kLargeBlock each,
// mapped apart on a kLargeBlock boundary and offered to the system as huge
// pages. Every page a tree fills is a page fault in a process that has not
// held that much memory before, which is every load the game makes at its
// start and at each level; a 5 MB document's tree fills some 50 MB, whose
// thirteen thousand faults took several times the parse itself. A huge page
// takes one fault for 2 MB, and where the system has none the block is
// still good. The last large block's unused part is at most kLargeBlock.
//
// A document of kLargeSource bytes or more is known to be a large one
// before its tree starts (its tree takes several times its bytes), and
// takes large blocks from its first piece: its first 2 MB would otherwise
// be faulted in page by page like any small document's.
struct sXmlArena {
    static constexpr std::size_t kFirstBlock = 4 * 1024;
    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::size_t kLargeFrom = 2 * 1024 * 1024;
    static constexpr std::size_t kLargeBlock = 2 * 1024 * 1024;
    static constexpr std::size_t kLargeSource = kLargeFrom / 4;

    // sourceBytes: the size of the document the tree is loaded from.
    explicit sXmlArena(std::size_t sourceBytes = 0) : large(sourceBytes >= kLargeSource) {}
    sXmlArena(const sXmlArena&) = delete;
    sXmlArena& operator=(const sXmlArena&) = delete;
    ~sXmlArena();

    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    // The mapped blocks of a large document, unmapped with the arena.
    std::vector<unsigned char*> largeBlocks;
    // The block that small pieces are carved from, its size and how much of
    // it is taken.
    unsigned char* current = nullptr;
    std::size_t size = 0;
    std::size_t used = 0;
    // The bytes of every block.
    std::size_t reserved = 0;
    // Blocks are large ones from the first.
    bool large = false;

    // Pieces are aligned for anything unless a smaller alignment (a power
    // of two) is asked for.
    void* take(std::size_t bytes, std::size_t alignment = alignof(std::max_align_t));
};

// Gives the owner a fresh arena, for a document of sourceBytes, and routes
// this thread's tree storage into it until the scope ends.
class cXmlArenaScope {
public:
    cXmlArenaScope(std::unique_ptr<sXmlArena>& owner, std::size_t sourceBytes);
    ~cXmlArenaScope();
    cXmlArenaScope(const cXmlArenaScope&) = delete;
    cXmlArenaScope& operator=(const cXmlArenaScope&) = delete;

private:
    sXmlArena* m_previous;
};

} // namespace Engine
