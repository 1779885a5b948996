// The work on an upgrade: men who arrive wait until the unit has as many as
// it needs, then all are hired together and each works the upgrade time on
// one shared bar; a unit with nothing left to do sends the waiters' goals
// back; a unit removed under a working man is not touched again.
#include "engine/ui/viewManager.h"
#include "game/level/upgradableUnit.h"
#include "game/units/manUpgradeTask.h"
#include "game/units/manWaitForUpgrade.h"
#include "tests/support/testStorage.h"
#include "tests/units/friendManSupport.h"
#include "tests/units/journalGoal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::JournalGoal;
using rwtest::RecordingUnit;
using rwtest::UnitsModelTest;

class UpgradeTaskTest : public UnitsModelTest {
protected:
    void SetUp() override
    {
        UnitsModelTest::SetUp();
        writeFile(dataDir() / "GameLogic/FriendMan.xml", rwtest::kWorkerSettings);
        setLevelObjectMaker(eLevelObjectType::Shop, makeUnit);
    }

    static cLevelObject* makeUnit(Engine::cView* parent) { return new RecordingUnit(parent); }

    // Three points on roads; the unit on point 1, upgrading.
    RecordingUnit& buildUnit(int32_t menNeeded, float upgradeTime)
    {
        build({{100, 100}, {200, 100}, {300, 100}}, {{0, 1, 1}, {1, 2, 1}},
              R"(<Buildings><Building Type="17"><Points><P index="1"/></Points></Building></Buildings>)");
        auto* unit = rwtest::standOn<RecordingUnit>(level(), 1);
        EXPECT_NE(unit, nullptr);
        unit->point = 1;
        unit->menNeeded = menNeeded;
        unit->upgradeTime = upgradeTime;
        unit->setUpgrading();
        return *unit;
    }

    // A man at the unit with a work goal of the order, counted among its
    // working men, waiting.
    cFriendMan& arrive(RecordingUnit& unit, const std::string& name, int32_t transaction = 5)
    {
        cFriendMan& m = man(1);
        auto* goal = new JournalGoal(m_journal, name, transaction);
        goal->setType(static_cast<int32_t>(eGoalType::Upgrade));
        goal->setMan(&m);
        m.setGlobalGoal(goal);
        unit.getWorkingMen().push_back(&m);
        m.startWaitForUpgrade(&unit);
        return m;
    }

    static bool waits(const cFriendMan& m) { return dynamic_cast<const cManWaitForUpgrade*>(m.getTask()) != nullptr; }
    static bool works(const cFriendMan& m) { return dynamic_cast<const cManUpgradeTask*>(m.getTask()) != nullptr; }
};

TEST_F(UpgradeTaskTest, ThreeWaitersAreHiredTogetherAndEachWorksTheWholeTime)
{
    RecordingUnit& unit = buildUnit(3, 0.5f);
    cFriendMan& a = arrive(unit, "a");
    for (int i = 0; i < 5; ++i)
        frame();
    cFriendMan& b = arrive(unit, "b");
    cFriendMan& other = arrive(unit, "other order", 6);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(waits(a));
    EXPECT_TRUE(waits(b));
    EXPECT_TRUE(waits(other)) << "a man on another order does not count";
    EXPECT_EQ(a.getLookName(), "wait_no_cargo");
    EXPECT_TRUE(unit.journal.empty());

    cFriendMan& c = arrive(unit, "c");
    frame();
    EXPECT_TRUE(works(a));
    EXPECT_TRUE(works(b));
    EXPECT_TRUE(works(c));
    EXPECT_TRUE(waits(other));
    EXPECT_EQ(a.getLookName(), "upgrade");
    EXPECT_TRUE(a.getTool()->isVisible()) << "his tool in hand";
    EXPECT_EQ(unit.journal, (std::vector<std::string>{"hire", "bar 0..0.50", "bar 0..0.50", "bar 0..0.50"}))
        << "hired once, by the first wait that ended";
    // b and c, hired by a's wait in the same frame, worked that frame
    // already; the bar shows the last worker's time. 0.5 s of work at 20 ms
    // a frame: 25 frames (and one of float rest).
    EXPECT_NEAR(unit.barValue, 0.02f, 0.001f);
    int frames = 0;
    while (works(a) && frames < 100) {
        frame();
        ++frames;
        if (works(c)) {
            EXPECT_NEAR(unit.barValue, 0.02f * static_cast<float>(frames + 1), 0.001f);
        }
    }
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 26);
    EXPECT_FALSE(works(b));
    EXPECT_FALSE(works(c));
    EXPECT_EQ(unit.journal, (std::vector<std::string>{"hire", "bar 0..0.50", "bar 0..0.50", "bar 0..0.50", "bar hidden",
                                                      "worker 1", "worker 2", "worker 3"}))
        << "the first to finish hides the bar; each is counted";
    for (const cFriendMan* m : {&a, &b, &c}) {
        EXPECT_TRUE(m->isIdle());
        EXPECT_EQ(m->getLookName(), "wait_no_cargo");
    }
    EXPECT_FALSE(a.getTool()->isVisible());
    unit.getWorkingMen().clear();
}

TEST_F(UpgradeTaskTest, OneNeededManStartsWorkingOnTheFirstFrame)
{
    RecordingUnit& unit = buildUnit(1, 0.1f);
    cFriendMan& m = arrive(unit, "g");
    EXPECT_TRUE(waits(m));
    frame();
    EXPECT_TRUE(works(m));
    unit.getWorkingMen().clear();
}

TEST_F(UpgradeTaskTest, AUnitWithNothingToDoCancelsTheWaitersGoal)
{
    RecordingUnit& unit = buildUnit(2, 0.1f);
    cFriendMan& m = arrive(unit, "g");
    frame();
    EXPECT_TRUE(waits(m));
    unit.setIdle();
    unit.getWorkingMen().clear();
    frame();
    EXPECT_FALSE(waits(m));
    EXPECT_EQ(m.getGlobalGoal(), nullptr);
    endTick();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"g.cancel", "g.delete"}));
    EXPECT_TRUE(unit.journal.empty()) << "nobody hired";
}

TEST_F(UpgradeTaskTest, AUnitRemovedUnderAWorkingManIsNotTouchedAgain)
{
    RecordingUnit& unit = buildUnit(1, 1.0f);
    cFriendMan& m = arrive(unit, "g");
    frame();
    ASSERT_TRUE(works(m));
    frame();
    // The level takes the unit off its point and deletes it.
    level().getPoint(1).object = nullptr;
    Engine::cViewManager::queueDestroy(&unit);
    endTick();
    frame();
    EXPECT_FALSE(works(m)) << "the work ends with its unit";
    EXPECT_TRUE(m.isIdle());
    EXPECT_EQ(m.getPointIndex(), 1);
}

} // namespace
