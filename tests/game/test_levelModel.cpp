// The level's model played without its screen: a level made in code
// measures its men's paths over its arcs, and finds and cancels the goals
// its busy men hold, as the level screen's level does.
#include "game/level/level.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/recordingMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::RecordingGoal;
using rwtest::RecordingMan;
using rwtest::tJournal;

// 0 —road— 1 —road bed— 2, and 3 alone.
void buildLine(cLevel& level)
{
    for (const float x : {0.0f, 100.0f, 200.0f, 400.0f})
        level.addPoint({x, 0.0f});
    const auto join = [&level](int32_t a, int32_t b, eArcType type) {
        level.getPoint(a).addArc(b, static_cast<int32_t>(type), 100.0f, {});
        level.getPoint(b).addArc(a, static_cast<int32_t>(type), 100.0f, {});
    };
    join(0, 1, eArcType::PlayerRoad);
    join(1, 2, eArcType::DamagedRoad);
}

TEST(LevelModel, AManWalksItsRoadsAtFullSpeedAndItsRoadBedsAtHisOwn)
{
    cLevel level;
    buildLine(level);
    ASSERT_EQ(level.getPointCount(), 4);
    tJournal journal;
    RecordingMan slow(journal, "m1", 1);
    slow.crossCountrySpeed = 0.5f;

    struct Case {
        const iMan* man;
        int32_t from;
        int32_t to;
        float length;
    };
    const Case cases[] = {
        {&slow, 0, 1, 100.0f},          // a road
        {&slow, 0, 2, 300.0f},          // a road, then a bed at half speed
        {&slow, 2, 0, 300.0f},          // the same way back
        {nullptr, 0, 2, 200.0f},        // no one in particular walks at 1.0
        {&slow, 0, 3, kNoPathDistance}, // no arc reaches it
        {&slow, 0, 7, kNoPathDistance}, // no such point
    };
    for (const Case& c : cases)
        EXPECT_EQ(level.getManPathLength(c.man, c.from, c.to), c.length) << c.from << " to " << c.to;
}

TEST(LevelModel, TheGoalsOfItsBusyMenAreFoundAndCancelledByTransaction)
{
    cLevel level;
    buildLine(level);
    level.startTransactions();
    tJournal journal;
    RecordingMan first(journal, "m1", 1);
    RecordingMan second(journal, "m2", 2);
    RecordingGoal upgrade(journal, "g1", 7, kUpgradeGoalType);
    RecordingGoal carry(journal, "g2", 8);
    upgrade.setDstPoint(2);
    for (RecordingMan* man : {&first, &second})
        level.addMan(man);
    first.setGlobalGoal(&upgrade);
    second.setGlobalGoal(&carry);
    level.setManBusy(&first);
    level.setManBusy(&second);
    EXPECT_EQ(level.getBusyMen().size(), 2u);

    EXPECT_TRUE(level.hasGoalOfType(kUpgradeGoalType));
    EXPECT_TRUE(level.hasUpgradeGoalFor(2));
    EXPECT_FALSE(level.hasUpgradeGoalFor(1));

    journal.clear();
    level.cancelGoalsOfTransaction(8);
    EXPECT_EQ(journal, (tJournal{"g2.cancel"}));

    // A man who leaves is in none of its lists.
    level.removeMan(&first);
    EXPECT_FALSE(level.hasGoalOfType(kUpgradeGoalType));
    EXPECT_EQ(level.getMen(), (std::vector<iMan*>{&second}));
}

} // namespace
