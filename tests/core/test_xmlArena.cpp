// The blocks a loaded document's tree is carved from: pieces stay aligned
// and apart, and the blocks grow with what the document takes, so that a
// small document cached for the program's life holds about its own size.
#include "engine/core/xmlArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Each case takes equal pieces from a fresh arena, then checks alignment, overlap and the total
// reserved. The cases run from 240 bytes to 5.4 million in order to reach the different block
// sizes.
TEST(XmlArena, BlocksGrowWithWhatIsTaken)
{
    using Engine::sXmlArena;
    struct Case {
        std::size_t piece;
        std::size_t count;
    };
    const Case cases[] = {{24, 10},    {100, 30},   {100, 1000}, {5000, 40},
                          {20000, 3},  {16, 20000}, {100, 50000}, {9000, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " pieces of " + std::to_string(c.piece));
        sXmlArena arena;
        std::vector<std::pair<std::uintptr_t, std::size_t>> taken;
        for (std::size_t i = 0; i < c.count; ++i) {
            void* piece = arena.take(c.piece);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(piece) % alignof(std::max_align_t), 0u);
            // Every byte is written, so a piece that ran past the end of its block would touch
            // memory outside it.
            std::memset(piece, int(i & 0xFF), c.piece);
            taken.emplace_back(reinterpret_cast<std::uintptr_t>(piece), c.piece);
        }
        std::sort(taken.begin(), taken.end());
        // After sorting by address it is enough to compare neighbours: if no piece reaches into
        // the next one, no two pieces overlap.
        for (std::size_t i = 1; i < taken.size(); ++i)
            ASSERT_LE(taken[i - 1].first + taken[i - 1].second, taken[i].first) << "pieces overlap";

        // This counts only the bytes asked for. Padding comes on top, so with a 16-byte
        // max_align_t a 100-byte piece uses 112, and the factor of 2 in the bounds below has to
        // cover that as well as the unused tail of the last block.
        const std::size_t asked = c.piece * c.count;
        if (asked <= sXmlArena::kFirstBlock)
            EXPECT_EQ(arena.reserved, sXmlArena::kFirstBlock) << "a small document holds one small block";
        else if (asked < sXmlArena::kLargeFrom)
            EXPECT_LE(arena.reserved, 2 * asked + sXmlArena::kFirstBlock);
        else
            EXPECT_LE(arena.reserved, 2 * asked + sXmlArena::kLargeBlock);
        EXPECT_GE(arena.reserved, asked);
        // Only a large document's blocks are mapped apart, in huge-page
        // sized blocks; a small one keeps to the growing small blocks.
        EXPECT_EQ(arena.largeBlocks.empty(), asked < sXmlArena::kLargeFrom);
        // Each large block must start at a multiple of its own size, not merely at an aligned
        // address.
        for (const unsigned char* block : arena.largeBlocks)
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % sXmlArena::kLargeBlock, 0u);
    }
}

TEST(XmlArena, ALargeDocumentTakesLargeBlocksFromItsFirstPiece)
{
    using Engine::sXmlArena;
    struct Case {
        std::size_t source;
        bool large;
    };
    // The size given to the constructor decides the kind of block before anything is taken. The
    // limit itself already counts as large, hence the row one byte below it.
    const Case cases[] = {{0, false},
                          {20000, false},
                          {sXmlArena::kLargeSource - 1, false},
                          {sXmlArena::kLargeSource, true},
                          {5 << 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " bytes of document");
        sXmlArena arena(c.source);
        for (int i = 0; i < 1000; ++i)
            std::memset(arena.take(200), 1, 200);
        EXPECT_EQ(arena.largeBlocks.size(), c.large ? 1u : 0u);
        EXPECT_EQ(arena.blocks.empty(), c.large) << "a large document holds no small blocks";
        // The 200,000 bytes taken fit into one large block. The small figure is 252 KiB, the sum
        // of 4 + 8 + 16 + 32 + 64 + 128; stopping at 64 would give only 124 KiB, too little for
        // the pieces.
        EXPECT_EQ(arena.reserved, c.large ? sXmlArena::kLargeBlock : std::size_t(256 * 1024 - 4 * 1024));
    }
}

TEST(XmlArena, PiecesKeepTheAlignmentAskedFor)
{
    using Engine::sXmlArena;
    sXmlArena arena;
    std::vector<std::pair<std::uintptr_t, std::size_t>> taken;
    const std::size_t alignments[] = {1, 8, 1, 4, alignof(std::max_align_t), 1, 1, 8};
    for (int round = 0; round < 300; ++round) {
        for (std::size_t alignment : alignments) {
            // Sizes vary from 1 to 23 bytes so that the next piece often starts at an unaligned
            // offset. The first piece has 1 + 1 % 23 = 2 bytes, so the 8-aligned one after it must
            // skip some padding.
            const std::size_t bytes = 1 + (round * 7 + alignment) % 23;
            // The strictest alignment is requested through the one-argument call, which checks
            // that it is the default.
            void* piece = alignment == alignof(std::max_align_t) ? arena.take(bytes) : arena.take(bytes, alignment);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(piece) % alignment, 0u) << bytes << " bytes";
            std::memset(piece, round & 0xFF, bytes);
            taken.emplace_back(reinterpret_cast<std::uintptr_t>(piece), bytes);
        }
    }
    std::sort(taken.begin(), taken.end());
    for (std::size_t i = 1; i < taken.size(); ++i)
        ASSERT_LE(taken[i - 1].first + taken[i - 1].second, taken[i].first) << "pieces overlap";
}

} // namespace
