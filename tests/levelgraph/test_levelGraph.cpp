// A point's arcs: kept in ascending order of the other point whatever the
// order they were made in, replaced by a later arc to the same point, and
// telling which built fences end at the point as their kinds change.
#include "game/level/graph/levelGraph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using enum eArcType;

TEST(PointArcs, StayInAscendingOrderOfTheOtherPoint)
{
    sPointInfo point;
    for (int32_t other : {7, 2, 9, 0, 4})
        point.addArc(other, 1, static_cast<float>(other), {});
    point.addArc(4, 2, 40.0f, {});
    std::vector<int32_t> order;
    for (const auto& [other, arc] : point.arcs)
        order.push_back(other);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 2, 4, 7, 9}));
    ASSERT_NE(point.findArc(4), nullptr);
    EXPECT_EQ(point.findArc(4)->type, 2);
    EXPECT_EQ(point.findArc(4)->length, 40.0f);
    EXPECT_EQ(point.findArc(5), nullptr);
    point.setArcType(5, 3);
    EXPECT_EQ(point.arcs.size(), 5u);
    EXPECT_FALSE(point.arcs.contains(5));
    EXPECT_EQ(point.getArcType(4), 2);
    EXPECT_EQ(point.getArcType(5), 0);
    point.setArcType(4, 11);
    EXPECT_EQ(point.getArcType(4), 11);
}

TEST(PointArcs, KnowWhichBuiltFencesEndAtThePoint)
{
    struct sStep {
        int32_t other;
        eArcType type;
        bool player;
        bool enemy;
    };
    const sStep steps[] = {
        {1, PlayerFencePlan, false, false},
        {1, PlayerFence, true, false},
        {2, EnemyFence, true, true},
        {1, PlayerFencePlan, false, true},
        {2, EnemyFenceOpen, false, false},
        {3, EnemyFence, false, true},
    };
    sPointInfo point;
    point.addArc(1, 0, 1.0f, {});
    point.addArc(2, 0, 1.0f, {});
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const sStep& s = steps[i];
        // Changing the kind and making the arc anew must agree.
        if (i % 2 == 0)
            point.setArcType(s.other, static_cast<int32_t>(s.type));
        else
            point.addArc(s.other, static_cast<int32_t>(s.type), 1.0f, {});
        EXPECT_EQ(point.hasBuiltFenceArc(true, false), s.player) << i;
        EXPECT_EQ(point.hasBuiltFenceArc(false, true), s.enemy) << i;
        EXPECT_EQ(point.hasBuiltFenceArc(true, true), s.player || s.enemy) << i;
        EXPECT_FALSE(point.hasBuiltFenceArc(false, false)) << i;
    }
}

}  // namespace
