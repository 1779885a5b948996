// The child list on its own: the same answers whether its entries are inside
// the list or on the heap, and walks that stay right while the list changes
// under them, across the move from the one to the other.
#include "engine/ui/childList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Engine::cChildList;
using Engine::cView;

// The list never looks into its children: distinct addresses stand for them.
std::array<char, 64> g_standIns{};

cView* child(uint64_t serial)
{
    return reinterpret_cast<cView*>(&g_standIns[serial % g_standIns.size()]);
}

std::vector<uint64_t> serials(const cChildList& list)
{
    std::vector<uint64_t> out;
    for (const auto& [serial, view] : list) {
        EXPECT_EQ(view, child(serial)) << "serial " << serial << " lost its child";
        out.push_back(serial);
    }
    return out;
}

std::vector<uint64_t> range(uint64_t first, uint64_t last)
{
    std::vector<uint64_t> out;
    for (uint64_t s = first; s <= last; ++s)
        out.push_back(s);
    return out;
}

// Sizes below, at, just past and well past what the list keeps inside.
constexpr std::array<uint64_t, 5> kSizes{1, cChildList::kInline - 1, cChildList::kInline, cChildList::kInline + 1, 9};

TEST(ChildList, AWalkSeesChildrenAddedDuringItWhenTheEntriesMoveToTheHeapOrGrowThere)
{
    for (const uint64_t size : kSizes) {
        SCOPED_TRACE(size);
        cChildList list;
        for (uint64_t s = 1; s <= size; ++s)
            list.add(s, child(s));
        std::vector<uint64_t> walked;
        uint64_t next = size + 1;
        for (const auto& [serial, view] : list) {
            walked.push_back(serial);
            EXPECT_EQ(view, child(serial));
            // Each of the first two steps adds enough to outgrow any array.
            if (walked.size() <= 2)
                for (int i = 0; i < 5; ++i, ++next)
                    list.add(next, child(next));
        }
        EXPECT_EQ(walked, range(1, size + 10));
        EXPECT_EQ(list.size(), size + 10);
    }
}

TEST(ChildList, AChildRemovedDuringAWalkAheadOfItIsNotVisitedAndTheRestAre)
{
    for (const uint64_t size : kSizes) {
        if (size < 2)
            continue;
        SCOPED_TRACE(size);
        cChildList list;
        for (uint64_t s = 1; s <= size; ++s)
            list.add(s, child(s));
        std::vector<uint64_t> walked;
        for (const auto& [serial, view] : list) {
            walked.push_back(serial);
            // The first step takes the second child away, the newest one too.
            if (serial == 1) {
                list.remove(2);
                if (size > 2)
                    list.remove(size);
            }
        }
        std::vector<uint64_t> expected{1};
        for (uint64_t s = 3; s < size; ++s)
            expected.push_back(s);
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(serials(list), expected);
    }
}

TEST(ChildList, KeepsSerialOrderForLateAndRepeatedAddsAndRemovesAnywhere)
{
    for (const uint64_t size : kSizes) {
        SCOPED_TRACE(size);
        cChildList list;
        // Every other serial, then the gaps filled from the back: each fill
        // goes before entries already there.
        for (uint64_t s = 2; s <= 2 * size; s += 2)
            list.add(s, child(s));
        for (auto s = static_cast<int64_t>(2 * size - 1); s >= 1; s -= 2)
            list.add(static_cast<uint64_t>(s), child(static_cast<uint64_t>(s)));
        list.add(1, child(1));
        list.add(2 * size, child(2 * size));
        EXPECT_EQ(serials(list), range(1, 2 * size)) << "no serial twice, in order";

        list.remove(2 * size + 7);
        list.remove(1);
        list.remove(size);
        std::vector<uint64_t> expected;
        for (uint64_t s = 2; s <= 2 * size; ++s)
            if (s != size)
                expected.push_back(s);
        EXPECT_EQ(serials(list), expected);
        EXPECT_EQ(list.size(), expected.size());
    }
}

TEST(ChildList, DeleteAllDeletesEachChildOnceOldestFirstWhenOneTakesASiblingAlong)
{
    for (const uint64_t size : kSizes) {
        if (size < 3)
            continue;
        SCOPED_TRACE(size);
        cChildList list;
        for (uint64_t s = 1; s <= size; ++s)
            list.add(s, child(s));
        std::vector<uint64_t> deleted;
        list.deleteAll([&](cView* view) {
            const auto serial = static_cast<uint64_t>(reinterpret_cast<char*>(view) - g_standIns.data());
            deleted.push_back(serial);
            // The second child's destructor takes the newest with it, which
            // leaves its parent's list as any child does.
            if (serial == 2) {
                deleted.push_back(size);
                list.remove(size);
            }
            list.remove(serial);
        });
        std::vector<uint64_t> expected{1, 2, size};
        for (uint64_t s = 3; s < size; ++s)
            expected.push_back(s);
        EXPECT_EQ(deleted, expected);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.begin(), list.end());

        // The emptied list takes children again.
        list.add(size + 1, child(size + 1));
        EXPECT_EQ(serials(list), std::vector<uint64_t>{size + 1});
    }
}

} // namespace
