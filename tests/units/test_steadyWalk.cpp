// A walk of many legs costs the heap nothing once it is under way: every
// man on the level ends a leg every second or so, and a frame of thousands
// of walking men must not ask the allocator for anything. The next leg takes
// over the route of the one that ended and the storage of its task, and the
// looks he takes at each leg (on a road bed, with cargo and its tool) are
// found without a string made for their names.
//
// Every allocation of this program's main thread is counted, under the
// address sanitizer by its allocator's hook.
#include "tests/support/countingHeap.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using rwtest::UnitsModelTest;

constexpr int kSteadyRoad = 1;
constexpr int kSteadyRoadBed = 0;

TEST_F(UnitsModelTest, LegAfterLegOfAWalkAllocatesNothing)
{
    // Eight points in a row, 100 apart, roads and road beds by turns: each
    // new leg changes the look between on and off the road.
    std::vector<Vector2> points;
    std::vector<std::array<int, 3>> arcs;
    for (int i = 0; i < 8; ++i) {
        points.push_back({100.0f + 100.0f * static_cast<float>(i), 300.0f});
        if (i > 0)
            arcs.push_back({i - 1, i, i % 2 ? kSteadyRoad : kSteadyRoadBed});
    }
    build(points, arcs, "", "1200,600");
    cFriendMan& empty = man(0);
    cFriendMan& carrier = man(0);
    sResources wood;
    wood.set(eCargoType::Wood, 1);
    carrier.setCargo(wood);
    ASSERT_TRUE(empty.walkTo(7, false));
    ASSERT_TRUE(carrier.walkTo(7, false));

    // Past the first leg: the walk is under way.
    for (int i = 0; i < 400 && (empty.getPointIndex() < 1 || carrier.getPointIndex() < 1); ++i)
        frame();
    ASSERT_GE(empty.getPointIndex(), 1);
    ASSERT_GE(carrier.getPointIndex(), 1);
    ASSERT_EQ(carrier.getLookName(), "walk_with_wood");

    // Frames until either man is one leg short of his goal (the arrival
    // itself may make a new goal or show him idle), left undrawn: the
    // drawing's buffers are not the walk's. A frame of the level asks the
    // heap for a few things of its own, the same in every frame whoever
    // walks; a frame in which a leg ends must ask for nothing more.
    const int32_t emptyFrom = empty.getPointIndex();
    const int32_t carrierFrom = carrier.getPointIndex();
    uint64_t plainFrame = UINT64_MAX;
    uint64_t legEndFrame = 0;
    int legEnds = 0;
    for (int i = 0; i < 2000 && empty.getPointIndex() < 6 && carrier.getPointIndex() < 6; ++i) {
        const int32_t emptyAt = empty.getPointIndex();
        const int32_t carrierAt = carrier.getPointIndex();
        const uint64_t before = rwtest::allocationCount();
        tickUndrawn();
        const uint64_t allocations = rwtest::allocationCount() - before;
        if (empty.getPointIndex() != emptyAt || carrier.getPointIndex() != carrierAt) {
            ++legEnds;
            legEndFrame = std::max(legEndFrame, allocations);
        } else {
            plainFrame = std::min(plainFrame, allocations);
        }
    }
    ASSERT_GE(empty.getPointIndex() - emptyFrom, 3) << "several legs were walked";
    ASSERT_GE(carrier.getPointIndex() - carrierFrom, 3) << "several legs were walked";
    ASSERT_TRUE(empty.isWalking());
    ASSERT_TRUE(carrier.isWalking());
    ASSERT_GE(legEnds, 6);
    EXPECT_LE(legEndFrame, plainFrame) << "a frame without a leg's end asks the heap " << plainFrame
                                       << " times, one with an end " << legEndFrame << " times";
}

// Men who pass each other on a busy level swap their walks every few
// frames: the swap trades the two routes instead of copying them.
TEST_F(UnitsModelTest, TwoMenWhoSwapTheirWalksAskTheHeapForNothing)
{
    std::vector<Vector2> points;
    std::vector<std::array<int, 3>> arcs;
    for (int i = 0; i < 6; ++i) {
        points.push_back({100.0f + 100.0f * static_cast<float>(i), 300.0f});
        if (i > 0)
            arcs.push_back({i - 1, i, kSteadyRoad});
    }
    build(points, arcs, "", "1200,600");
    cFriendMan& a = man(0);
    cFriendMan& b = man(5);
    ASSERT_TRUE(a.walkTo(5, false));
    ASSERT_TRUE(b.walkTo(0, false));
    for (int i = 0; i < 20; ++i)
        frame();
    ASSERT_TRUE(a.isWalking());
    ASSERT_TRUE(b.isWalking());

    const uint64_t before = rwtest::allocationCount();
    a.exchangeGoals(&b, false);
    const uint64_t allocations = rwtest::allocationCount() - before;
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(a.getManWalkTask()->getRoute().back(), 0) << "a walks b's way now";
    EXPECT_EQ(b.getManWalkTask()->getRoute().back(), 5);
}

} // namespace
