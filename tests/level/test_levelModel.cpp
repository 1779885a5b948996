// The level's model played without its screen: a level made in code
// measures its men's paths over its arcs, finds and cancels the goals its
// busy men hold, and runs its own frame's rules, as the level screen's level
// does.
#include "game/level/level.h"
#include "game/level/transactionManager.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/recordingMan.h"

#include <gtest/gtest.h>

#include <memory>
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

// A level stepped frame by frame with no screen: a free man who stands
// idle, two friends walking head-on inside the pass-by band, and a goal
// in the queue. What the screen would do in the midst of the step is
// marked "scenery".
class LevelStep {
public:
    LevelStep()
    {
        buildLine(level);
        level.startTransactions();
        level.setManIdleTime(0.1f);
        // 20 apart, squared; the band starts at 0.8 of it.
        level.setPassbyDistance(400.0f);
        for (RecordingMan* man : {&idle, &ahead, &facing})
            level.addMan(man);
        idle.point = 0;
        idle.joinFree();
        ahead.position = {150.0f, 0.0f};
        facing.position = {169.0f, 0.0f};
        for (RecordingMan* man : {&ahead, &facing})
            man->walking = true;
        ahead.walk.arrangePoint = facing.walk.targetPoint = 1;
        ahead.walk.targetPoint = facing.walk.arrangePoint = 2;
        goal->setDstPoint(1);
        goal->setGoingToSrc(false);
        level.getTransactionManager()->addGoal(goal.get());
    }
    ~LevelStep()
    {
        if (cTransactionManager* queue = level.getTransactionManager())
            queue->removeGoal(goal.get());
    }

    // Frames of 40 ms, each marked in the journal.
    void steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            journal.push_back("step " + std::to_string(++m_step));
            level.step(0.04f, [this] { journal.push_back("scenery"); });
        }
    }

    tJournal journal;
    cLevel level;
    RecordingMan idle{journal, "m1", 1, true, &level};
    RecordingMan ahead{journal, "m2", 2, true, &level};
    RecordingMan facing{journal, "m3", 3, true, &level};
    std::unique_ptr<RecordingGoal> goal = std::make_unique<RecordingGoal>(journal, "g1", -1);

private:
    int m_step = 0;
};

TEST(LevelModel, ItsStepCallsAnIdleManThenPassesMenByThenHandsOutAGoalEveryDelay)
{
    LevelStep play;
    play.level.setGoalAssignmentOn(true);
    play.steps(1);
    // Met once: the two walk on apart.
    play.ahead.walking = play.facing.walking = false;
    play.steps(7);
    // The idle call every 0.1 s, the goal pass once 0.25 s ran out.
    EXPECT_EQ(play.journal,
              (tJournal{"step 1", "scenery", "m2.exchange m3 opposite", "step 2", "scenery", "step 3", "m1.iAmFree",
                        "scenery", "step 4", "scenery", "step 5", "scenery", "step 6", "m1.iAmFree", "scenery",
                        "step 7", "scenery", "step 8", "scenery", "g1.assign", "m1.goal g1"}));
    EXPECT_FLOAT_EQ(play.level.getTaskTimer(), 0.25f);

    // A goal handed out puts the next call off by a whole wait: two frames
    // later than it was due.
    play.journal.clear();
    play.idle.setGlobalGoal(nullptr);
    play.steps(3);
    EXPECT_EQ(play.journal, (tJournal{"m1.goal none", "step 9", "scenery", "step 10", "scenery", "step 11",
                                      "m1.iAmFree", "scenery"}));
}

TEST(LevelModel, ItsStepHandsOutNoGoalUntilAssignmentIsOn)
{
    LevelStep play;
    play.ahead.walking = play.facing.walking = false;
    play.level.setManIdleTime(100.0f);
    play.steps(10);
    EXPECT_EQ(play.journal.size(), 20u) << "nothing but the steps and the scenery";
    EXPECT_EQ(play.level.getTransactionManager()->getGoals().size(), 1u);

    // Its clock ran on meanwhile: the first step after hands the goal out.
    play.level.setGoalAssignmentOn(true);
    play.journal.clear();
    play.steps(1);
    EXPECT_EQ(play.journal, (tJournal{"step 11", "scenery", "g1.assign", "m1.goal g1"}));
}

} // namespace
