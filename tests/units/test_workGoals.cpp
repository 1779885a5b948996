// Work goals on a small level, tick by tick: an upgrade's worker joins the
// unit's working men, a road segment is built end to end by its worker, a
// mill's mining men arrive and are called off together. A segment or mill
// that goes meanwhile ends the work without touching it.
#include "game/level/transactionManager.h"
#include "game/units/buildRoadGoal.h"
#include "game/units/loadGoal.h"
#include "game/units/manBuildRoadTask.h"
#include "game/units/manUpgradeTask.h"
#include "game/units/manWaitForUpgrade.h"
#include "game/units/manWalkToLoadingBay.h"
#include "game/units/mineGoal.h"
#include "game/units/upgradeGoal.h"
#include "tests/units/goalDoubles.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::TestMill;
using rwtest::TestSegment;
using rwtest::TestUnit;

// Goals and addCargo take the cargo kind as a plain number, while getCargo().get takes the enum,
// so the cast is made once here. In goods(...) wood is the third argument: goods(0, 0, 4, 0, 0)
// reads back as 4 wood.
constexpr int32_t kWorkWood = static_cast<int32_t>(eCargoType::Wood);

// A goal handed to the transaction manager is offered to the men by the goal pass that ends each
// frame, so tests add goals first and then run frames until a state shows. Goals that a test calls
// by hand, without running frames, show the answer of a single step.
class WorkGoalTest : public rwtest::UnitsModelTest {
protected:
    // Points 0 to 3 in a row, 100 apart; roads 0-1 and 1-2, and the arc
    // 2-3 of the given type.
    void buildRow(int32_t lastArc = 1)
    {
        // The third number of an arc is its type. The tests that build a segment between 2 and 3
        // pass 8 for that arc; the other two stay of type 1.
        build({{100, 100}, {200, 100}, {300, 100}, {400, 100}}, {{0, 1, 1}, {1, 2, 1}, {2, 3, lastArc}});
        level().setTasksProcessDelay(0.0f);
    }

    // Looks before each frame, so a condition that already holds costs no time, and once more
    // after the last one. The default of 1500 frames at 20 ms is 30 s of game time. Running out
    // returns false and records no failure, so callers must check the result.
    bool runUntil(const std::function<bool()>& condition, int frames = 1500)
    {
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            frame();
        }
        return condition();
    }

    // Both pointers are borrowed: a test unpacks them and must not delete through them.
    struct sWaiting {
        TestUnit* unit;
        cFriendMan* worker;
    };
    // A unit at point 2 under upgrade that needs two men, and a man of
    // point 0 sent to it by an upgrade goal, waiting there for the second.
    sWaiting workerWaitingAtAnUpgrade()
    {
        buildRow();
        auto* unit = new TestUnit(&root());
        // The last argument is the number of men the upgrade needs. With 2, a single worker stays
        // in his waiting task, which is the state this helper has to leave behind.
        unit->place(level(), 2, goods(0, 0, 0, 0, 0), 2);
        unit->setUpgrading();
        cFriendMan& worker = man(0);
        auto* goal = new cUpgradeGoal(2);
        goal->setTransactionId(9);
        level().getTransactionManager()->addGoal(goal);
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and
        // cannot stand in a function that returns one. The helper therefore goes on after a
        // failure, and its callers look at HasFailure() before they use the result.
        EXPECT_TRUE(runUntil([&] { return dynamic_cast<cManWaitForUpgrade*>(worker.getTask()) != nullptr; }));
        return {unit, &worker};
    }
};

TEST_F(WorkGoalTest, AnUpgradeWorkerWaitsForTheDeliveriesThenJoinsTheWork)
{
    buildRow();
    auto* unit = new TestUnit(&root());
    unit->place(level(), 2, goods(0, 0, 0, 0, 0));
    cFriendMan& m = man(0);
    auto* goal = new cUpgradeGoal(2);
    goal->setTransactionId(9);
    // The goal is not yet with the manager and no frame runs, so the unit's state can be set by
    // hand and the goal asked about each case alone.
    unit->setDelivering();
    // True means the goal has to wait. The argument is the transaction being served, with -1 for
    // none: goal 9 waits while 4 is served, and may go on 9 or -1 once the unit is upgrading.
    EXPECT_TRUE(goal->checkTransaction(-1)) << "the deliveries run";
    unit->setUpgrading();
    EXPECT_TRUE(goal->checkTransaction(4)) << "another upgrade is served";
    EXPECT_FALSE(goal->checkTransaction(9));
    EXPECT_FALSE(goal->checkTransaction(-1));
    level().getTransactionManager()->addGoal(goal);

    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal; }));
    // An upgrade worker carries nothing, so his goal has no leg to a source; a load goal starts
    // with one.
    EXPECT_FALSE(goal->isGoingToSrc());
    ASSERT_TRUE(runUntil([&] { return unit->getWorkingMen().size() == 1u; }));
    EXPECT_EQ(unit->getWorkingMen().front(), &m);
    EXPECT_EQ(m.getPointIndex(), 2);
    EXPECT_EQ(m.getGlobalGoal(), goal) << "he keeps his goal while he works";

    // Cancelling the goal of a man already at work winds the whole upgrade up: the unit counts one
    // finish and goes idle, and the man is free. A goal that is merely refused must not do this.
    goal->cancel();
    EXPECT_EQ(unit->finished, 1);
    EXPECT_TRUE(unit->isIdle());
    EXPECT_EQ(m.getGlobalGoal(), nullptr);
}

TEST_F(WorkGoalTest, TheFirstUpgradeWorkerWaitsAtTheUnitUntilTheSecondComes)
{
    buildRow();
    auto* unit = new TestUnit(&root());
    unit->place(level(), 2, goods(0, 0, 0, 0, 0), 2);
    unit->setUpgrading();
    cFriendMan& a = man(0);
    // Two goals of one transaction, but one man on the level so far: the second goal stays in the
    // queue until another man is made below.
    for (int i = 0; i < 2; ++i) {
        auto* goal = new cUpgradeGoal(2);
        goal->setTransactionId(9);
        level().getTransactionManager()->addGoal(goal);
    }
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<cManWaitForUpgrade*>(a.getTask()) != nullptr; }))
        << "he waits at the unit";
    EXPECT_EQ(a.getPointIndex(), 2);
    // The waiting man is already among the unit's working men, so the count is 1 before any work
    // starts and reaches 2 when the second man comes.
    EXPECT_EQ(unit->getWorkingMen().size(), 1u);
    // 30 frames are 0.6 s of game time, each with its own goal pass, so a worker who would start
    // alone has the chance to do so.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NE(dynamic_cast<cManWaitForUpgrade*>(a.getTask()), nullptr) << "alone he does not start";

    cFriendMan& b = man(0);
    // The wait is on the first man's task; the second is then looked at without another frame, so
    // he must have begun no later than the first.
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<cManUpgradeTask*>(a.getTask()) != nullptr; }));
    EXPECT_NE(dynamic_cast<cManUpgradeTask*>(b.getTask()), nullptr) << "both work together";
    EXPECT_EQ(unit->getWorkingMen().size(), 2u);
}

TEST_F(WorkGoalTest, AWaitingWorkerWhoseUnitWentIdleGivesUp)
{
    const auto [unit, worker] = workerWaitingAtAnUpgrade();
    ASSERT_FALSE(HasFailure());
    cFriendMan& a = *worker;
    // The qualified name bypasses virtual dispatch: the base class's own finish runs, whatever
    // TestUnit overrides. The unit goes idle while the worker still waits with his goal.
    unit->cUpgradableUnit::finishUpgrade();
    ASSERT_TRUE(runUntil([&] { return a.getGlobalGoal() == nullptr; })) << "his goal is cancelled";
    EXPECT_EQ(dynamic_cast<cManUpgradeTask*>(a.getTask()), nullptr);
}

// A waiting worker who lost his goal meanwhile has nothing to wait for: the
// wait ends and he goes back to waiting idle, the unit left as it was.
TEST_F(WorkGoalTest, AWaitingWorkerWhoLostHisGoalStopsWaitingAndTheUnitIsLeftAlone)
{
    const auto [unit, worker] = workerWaitingAtAnUpgrade();
    ASSERT_FALSE(HasFailure());
    cFriendMan& a = *worker;
    // Clears the man's side directly and not through the goal's cancel(), which would wind the
    // upgrade up. That is why the unit must still be upgrading at the end, with no finish counted.
    a.setGlobalGoal(nullptr);
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<cManWaitForUpgrade*>(a.getTask()) == nullptr; }))
        << "the wait ends";
    EXPECT_EQ(dynamic_cast<cManUpgradeTask*>(a.getTask()), nullptr) << "nobody was hired";
    EXPECT_EQ(a.getGlobalGoal(), nullptr);
    EXPECT_TRUE(unit->isUpgrading());
    EXPECT_EQ(unit->finished, 0);
}

TEST_F(WorkGoalTest, AnUpgradeWorkerNoManReachesIsRefusedAndTheUpgradeGoesOn)
{
    // Point 3 has no arc, so no road leads to it from either man, at 0 or at 2.
    build({{100, 100}, {200, 100}, {300, 100}, {400, 300}}, {{0, 1, 1}, {1, 2, 1}});
    auto* unit = new TestUnit(&root());
    unit->place(level(), 3, goods(0, 0, 0, 0, 0));
    unit->setUpgrading();
    cFriendMan& a = man(0);
    cFriendMan& b = man(2);
    auto* goal = new cUpgradeGoal(3);
    goal->setTransactionId(9);
    level().getTransactionManager()->addGoal(goal);
    // Each candidate of each pass refuses it.
    for (int pass = 0; pass < 2; ++pass) {
        // No frame runs after addGoal, so these direct calls are the only offers. The second pass
        // shows that a refusal leaves nothing behind that would change the next answer; the goal
        // keeps its place in the queue with no man.
        EXPECT_FALSE(goal->assign(&a));
        EXPECT_FALSE(goal->assign(&b));
    }
    EXPECT_EQ(unit->finished, 0) << "refusing does not wind the upgrade up";
    EXPECT_TRUE(unit->isUpgrading());
    EXPECT_EQ(goal->getMan(), nullptr);
    EXPECT_EQ(level().getTransactionManager()->getGoals().size(), 1u);
}

// A mill no man can reach: its mining and loading goals are refused and
// wait in the queue, and the mill keeps calling its men: a refusal winds up
// neither its mining nor its loading bay's calls.
TEST_F(WorkGoalTest, MineAndLoadGoalsNoManReachesAreRefusedAndTheMillIsLeftAsItWas)
{
    build({{100, 100}, {200, 100}, {300, 100}, {400, 300}}, {{0, 1, 1}, {1, 2, 1}});
    level().setTasksProcessDelay(0.0f);
    auto* mill = new TestMill(&root());
    mill->place(3, true, goods(0, 0, 4, 0, 0));
    mill->loadingMen = 2;
    // The goals are given just a point number, so the mill has to be entered at its point for them
    // to find it.
    level().getPoint(3).object = mill;
    cFriendMan& a = man(0);
    cFriendMan& b = man(2);
    std::vector<cGoal*> goals{new cMineGoal(3, kWorkWood), new cMineGoal(3, kWorkWood), new cLoadGoal(3, kWorkWood),
                              new cLoadGoal(3, kWorkWood)};
    for (std::size_t i = 0; i < goals.size(); ++i) {
        // The first two goals share transaction 13 for mining and the last two share 14 for
        // loading, so that a refusal ending either group would show in hasTransaction below.
        goals[i]->setTransactionId(i < 2 ? 13 : 14);
        level().getTransactionManager()->addGoal(goals[i]);
    }
    for (cGoal* goal : goals) {
        EXPECT_FALSE(goal->assign(&a));
        EXPECT_FALSE(goal->assign(&b));
        EXPECT_EQ(goal->getMan(), nullptr);
    }
    // After the direct offers the level's own goal pass makes the same offers for 20 frames, and
    // must leave the mill, the queue and both free men as they were.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(mill->stops, 0) << "the mill still calls its miners";
    EXPECT_EQ(mill->state, eMillState::MenCalled);
    EXPECT_EQ(mill->loadingMen, 2) << "and its carriers";
    EXPECT_EQ(level().getTransactionManager()->getGoals().size(), 4u) << "every goal still offered";
    EXPECT_TRUE(level().getTransactionManager()->hasTransaction(13));
    EXPECT_TRUE(level().getTransactionManager()->hasTransaction(14));
    EXPECT_EQ(mill->getCargo().get(eCargoType::Wood), 4);
    EXPECT_EQ(level().getFreeMen().size(), 2u);
}

TEST_F(WorkGoalTest, ARoadSegmentIsBuiltFromTheNearerEndToTheOther)
{
    buildRow(8);
    cFriendMan& m = man(0);
    auto* segment = new TestSegment(&root());
    segment->setPoints(2, 3);
    segment->setUpgrading();
    auto* goal = new cBuildRoadGoal(3, segment);
    // The goal's constructor enters the goal in its segment. This reference has to be cleared when
    // the goal goes, which the end of the test checks.
    EXPECT_EQ(segment->getBuildGoal(), goal);
    EXPECT_EQ(goal->getSrcPoint(), 2);
    EXPECT_EQ(goal->getDstPoint(), 3);
    goal->setTransactionId(3);
    level().getTransactionManager()->addGoal(goal);

    ASSERT_TRUE(runUntil([&] { return m.isBuildingRoad(); }));
    // From point 0 the ends lie 200 and 300 away, so he starts at 2 and the segment keeps its
    // direction.
    EXPECT_EQ(m.getPointIndex(), 2);
    EXPECT_EQ(segment->getWorkingMen().size(), 1u);
    EXPECT_EQ(goal->getSrcPoint(), 2) << "the near end stays the start";
    ASSERT_TRUE(runUntil([&] { return !m.isBuildingRoad(); }));
    ASSERT_FALSE(segment->tiles.empty());
    // Equal neighbours are allowed, a step back is not. The last value need not reach 1.0:
    // anything above 0.7 and up to 1.0 passes.
    for (std::size_t i = 1; i < segment->tiles.size(); ++i)
        EXPECT_GE(segment->tiles[i], segment->tiles[i - 1]) << "the tiles follow the man";
    EXPECT_GT(segment->tiles.back(), 0.7f);
    EXPECT_LE(segment->tiles.back(), 1.0f);
    // The worker reports his own part as done, once. Finishing the segment is counted apart from
    // that and does not follow from it here.
    EXPECT_EQ(segment->workersDone, 1);
    EXPECT_EQ(segment->finished, 0);
    EXPECT_EQ(m.getPointIndex(), 3);
    EXPECT_EQ(m.getGlobalGoal(), nullptr);
    // The man has let go of the goal, but the goal object itself goes at the end of a tick, so one
    // is ended before the segment's reference is read.
    endTick();
    EXPECT_EQ(segment->getBuildGoal(), nullptr) << "the goal went and cleared its reference";
}

TEST_F(WorkGoalTest, AWorkerToldToBuildASegmentLaysItFromItsFirstEndToItsSecond)
{
    buildRow(8);
    cFriendMan& m = man(2);
    auto* segment = new TestSegment(&root());
    segment->setPoints(2, 3);
    segment->setUpgrading();
    // Starts the task directly with no goal behind it, so the direction comes from the segment's
    // own ends and no choice of the nearer one is made.
    m.startBuildRoad(segment);
    EXPECT_TRUE(m.isBuildingRoad());
    const auto* work = dynamic_cast<const cManBuildRoadTask*>(m.getTask());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getPoint1(), 2);
    EXPECT_EQ(work->getPoint2(), 3);
    ASSERT_TRUE(runUntil([&] { return !m.isBuildingRoad(); }));
    ASSERT_FALSE(segment->tiles.empty()) << "the tiles were laid behind him";
    EXPECT_GT(segment->tiles.back(), 0.7f);
    EXPECT_EQ(segment->workersDone, 1);
    EXPECT_EQ(m.getPointIndex(), 3) << "he ends at the second end";
    // Deleted only after the man has left his building task, so nothing he still does refers to
    // it.
    delete segment;
}

TEST_F(WorkGoalTest, ASegmentWhoseEndsAreEquallyFarIsStartedFromItsSecondEnd)
{
    buildRow(8);
    // Point 1 lies 100 from both 0 and 2. On this tie the goal takes the second end as its start
    // and turns the segment round too: setPoints(0, 2) reads back as 2 and 0.
    cFriendMan& m = man(1);
    auto* segment = new TestSegment(&root());
    segment->setPoints(0, 2);
    cBuildRoadGoal goal(2, segment);
    ASSERT_TRUE(goal.assign(&m));
    EXPECT_EQ(goal.getSrcPoint(), 2);
    EXPECT_EQ(goal.getDstPoint(), 0);
    EXPECT_EQ(segment->getP1(), 2);
    EXPECT_EQ(segment->getP2(), 0);
    // The goal lives on the stack and dies with this function, while the man stays in the level.
    // His task is dropped first and then the goal's link to him, so neither outlives what it
    // refers to.
    m.setTask(nullptr);
    goal.setMan(nullptr);
}

TEST_F(WorkGoalTest, ASegmentRemovedUnderTheBuilderEndsHisWorkWithoutTouchingIt)
{
    buildRow(8);
    cFriendMan& m = man(0);
    auto* segment = new TestSegment(&root());
    segment->setPoints(2, 3);
    segment->setUpgrading();
    auto* goal = new cBuildRoadGoal(3, segment);
    goal->setTransactionId(3);
    level().getTransactionManager()->addGoal(goal);
    // A second goal on the same segment, kept out of the manager: no pass offers it, and the test
    // has to delete it itself.
    auto* waiting = new cBuildRoadGoal(3, segment);
    ASSERT_TRUE(runUntil([&] { return m.isBuildingRoad(); }));
    for (int i = 0; i < 10; ++i)
        frame();
    delete segment;
    // False does not mean "may start" here, as it does for an upgrade: the goal has found its
    // segment gone and cancelled itself, so a caller has to look at isCanceled() as well.
    EXPECT_FALSE(waiting->checkTransaction(-1));
    EXPECT_TRUE(waiting->isCanceled()) << "a goal whose segment is gone cancels itself";
    delete waiting;
    // 200 frames are 4 s of game time, a tighter bound than the default. The man himself must
    // survive: he ends without a goal and is counted among the free men again.
    EXPECT_TRUE(runUntil([&] { return !m.isBuildingRoad(); }, 200));
    EXPECT_EQ(m.getGlobalGoal(), nullptr);
    EXPECT_EQ(level().getFreeMen().size(), 1u);
}

TEST_F(WorkGoalTest, MiningMenArriveAndAreCalledOffTogether)
{
    buildRow();
    auto* mill = new TestMill(&root());
    mill->place(2, true, goods(0, 0, 0, 0, 0));
    level().getPoint(2).object = mill;
    cFriendMan& m = man(0);
    auto* first = new cMineGoal(2, kWorkWood);
    auto* second = new cMineGoal(2, kWorkWood);
    first->setTransactionId(11);
    second->setTransactionId(11);
    level().getTransactionManager()->addGoal(first);
    level().getTransactionManager()->addGoal(second);
    // With no capacity the goal has to wait even though no other transaction is served. The room
    // is given back before any frame runs, so the pass below sees a mill that can take goods.
    mill->setCapacity(0);
    EXPECT_TRUE(first->checkTransaction(-1)) << "no room in the mill";
    mill->setCapacity(100);

    ASSERT_TRUE(runUntil([&] { return mill->miningMen == 1; }));
    EXPECT_EQ(m.getGlobalGoal(), first);
    EXPECT_EQ(m.getPointIndex(), 2);
    EXPECT_TRUE(level().getTransactionManager()->hasTransaction(11));
    // Cancelling one mining goal ends the whole transaction, including the second goal, which
    // never got a man. The stops are checked as "at least one", since more than one call may reach
    // the mill.
    first->cancel();
    EXPECT_FALSE(level().getTransactionManager()->hasTransaction(11)) << "the other mining man is called off too";
    EXPECT_GE(mill->stops, 1);
    EXPECT_EQ(m.getGlobalGoal(), nullptr);
}

TEST_F(WorkGoalTest, AMineGoalWhoseMillIsGoneEndsQuietly)
{
    buildRow();
    auto* mill = new TestMill(&root());
    mill->place(2, true, goods(0, 0, 0, 0, 0));
    level().getPoint(2).object = mill;
    cFriendMan& m = man(0);
    auto* goal = new cMineGoal(2, kWorkWood);
    goal->setTransactionId(12);
    level().getTransactionManager()->addGoal(goal);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal; }));
    // The point lets go of the mill before it is deleted, so a lookup by point number finds
    // nothing rather than a dangling pointer. The cancel must still free the man.
    level().getPoint(2).object = nullptr;
    delete mill;
    EXPECT_NO_THROW(goal->cancel());
    EXPECT_EQ(m.getGlobalGoal(), nullptr);
}

} // namespace

namespace {

// Adds a source and a destination to the row of points. Tests that need a mill put it on point 3,
// which stays empty here.
class LoadGoalTest : public WorkGoalTest {
protected:
    // A port on 1 and a warehouse on 2, both reached by the player's roads.
    void buildStorages()
    {
        // Makers have to be set before build, which creates the buildings through them; the casts
        // below rely on the classes chosen here.
        rwtest::installStorageMakers();
        setLevelObjectMaker(eLevelObjectType::Port, rwtest::makeStorage<rwtest::TestStorage<eLevelObjectType::Port>>);
        build({{100, 100}, {200, 100}, {300, 100}, {400, 100}}, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}},
              R"(<Buildings><Building Type="16"/><Building Type="9"/></Buildings>)");
        level().setTasksProcessDelay(0.0f);
        // The buildings are told apart by class, so their order in the level's list does not
        // matter.
        for (cLevelObject* object : level().getLevelObjects()) {
            if (auto* p = dynamic_cast<rwtest::TestStorage<eLevelObjectType::Port>*>(object))
                port = p;
            else if (auto* w = dynamic_cast<rwtest::TestStorage<eLevelObjectType::Warehouse>*>(object))
                warehouse = w;
        }
        ASSERT_NE(port, nullptr);
        ASSERT_NE(warehouse, nullptr);
        // The port starts with 3 wood to take and the warehouse empty, so it has room for a load.
        port->place(1, true, goods(0, 0, 3, 0, 0));
        level().getPoint(1).object = port;
        warehouse->place(2, true, goods(0, 0, 0, 0, 0));
        level().getPoint(2).object = warehouse;
    }

    // Both are made by the level and go with it. A test that builds a second level must call
    // buildStorages again before using them.
    rwtest::TestStorage<eLevelObjectType::Port>* port = nullptr;
    rwtest::TestStorage<eLevelObjectType::Warehouse>* warehouse = nullptr;
};

TEST_F(LoadGoalTest, ALoadIsCarriedFromItsSourceToTheNearestStorageWithRoom)
{
    buildStorages();
    cFriendMan& m = man(0);
    auto* goal = new cLoadGoal(1, kWorkWood);
    goal->setTransactionId(21);
    level().getTransactionManager()->addGoal(goal);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal; }));
    EXPECT_TRUE(goal->isGoingToSrc());
    // The source leg ends when the item is in his hands: the port goes from 3 to 2 and the man
    // holds 1. The destination is read after that, and the warehouse ends with 1.
    ASSERT_TRUE(runUntil([&] { return !goal->isGoingToSrc(); }));
    EXPECT_EQ(m.getCargo().get(eCargoType::Wood), 1);
    EXPECT_EQ(port->getCargo().get(eCargoType::Wood), 2);
    EXPECT_EQ(goal->getDstPoint(), 2);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; }));
    EXPECT_EQ(warehouse->getCargo().get(eCargoType::Wood), 1);
    EXPECT_EQ(m.getCargo().getTotal(true), 0);
    EXPECT_EQ(m.getPointIndex(), 2);
}

TEST_F(LoadGoalTest, AMillsProductIsTakenAtItsLoadingBay)
{
    buildStorages();
    auto* mill = new TestMill(&root());
    mill->place(3, true, goods(0, 0, 4, 0, 0));
    mill->loadingMen = 1;
    level().getPoint(3).object = mill;
    cFriendMan& m = man(0);
    auto* goal = new cLoadGoal(3, kWorkWood);
    goal->setTransactionId(22);
    level().getTransactionManager()->addGoal(goal);
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<cManWalkToLoadingBay*>(m.getTask()) != nullptr; }))
        << "he walks round the mill to its bay";
    // His point is already the mill's while the goal still counts as going to the source: arriving
    // is not taking. The item, 4 to 3, and the mill's call, 1 to 0, change only when he has been
    // at the bay.
    EXPECT_EQ(m.getPointIndex(), 3);
    EXPECT_TRUE(goal->isGoingToSrc());
    EXPECT_EQ(mill->getCargo().get(eCargoType::Wood), 4) << "nothing is taken at the door";
    EXPECT_EQ(mill->loadingMen, 1);
    ASSERT_TRUE(runUntil([&] { return !goal->isGoingToSrc(); }));
    EXPECT_EQ(mill->getCargo().get(eCargoType::Wood), 3);
    EXPECT_EQ(mill->loadingMen, 0);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; }));
    EXPECT_EQ(warehouse->getCargo().get(eCargoType::Wood), 1);
}

TEST_F(LoadGoalTest, ACancelledLoadGoesBackIntoItsSourceWhateverItsRoom)
{
    for (const bool fromMill : {false, true}) {
        SCOPED_TRACE(fromMill ? "a full mill" : "a port");
        buildStorages();
        cCargoStorage* source = port;
        int32_t at = 1;
        if (fromMill) {
            auto* mill = new TestMill(&root());
            mill->place(3, true, goods(0, 0, 4, 0, 0));
            mill->loadingMen = 1;
            level().getPoint(3).object = mill;
            source = mill;
            at = 3;
        }
        // Read before any goal exists. For the port it is 3, one is taken and held is 2, and the
        // cancel brings it back to 3. The mill is filled in between, so there just held + 1 can be
        // compared.
        const int32_t before = source->getCargo().get(eCargoType::Wood);
        cFriendMan& m = man(0);
        auto* goal = new cLoadGoal(at, kWorkWood);
        goal->setTransactionId(23);
        level().getTransactionManager()->addGoal(goal);
        ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal && !goal->isGoingToSrc(); }));
        EXPECT_EQ(m.getCargo().get(eCargoType::Wood), 1);
        if (fromMill) {
            // The mill produced up to its capacity meanwhile.
            source->addCargo(kWorkWood, source->getFreeSpace());
            ASSERT_FALSE(source->hasFreeSpace());
        }
        const int32_t held = source->getCargo().get(eCargoType::Wood);
        goal->cancel();
        EXPECT_EQ(source->getCargo().get(eCargoType::Wood), held + 1) << "the item is home again";
        EXPECT_EQ(m.getCargo().getTotal(true), 0);
        if (!fromMill) {
            EXPECT_EQ(source->getCargo().get(eCargoType::Wood), before);
        }
        // The loop builds two levels in one test: the first must be cleared and its tick ended
        // before the next buildStorages.
        codeLevel().clearLevel();
        endTick();
    }
}

// A start point that counts the goods given to it through its own
// addition, which takes them whatever its room.
class CountingStartPoint : public rwtest::TestStorage<eLevelObjectType::StartPoint> {
public:
    explicit CountingStartPoint(Engine::cView* parent) : TestStorage(parent) {}

    int32_t addCargo(int32_t kind, int32_t n) override
    {
        ++additions;
        // Writes the amount directly, with the kind as index and no look at the capacity, and
        // returns n to say that all of it was taken.
        getCargo().amounts[static_cast<std::size_t>(kind)] += n;
        return n;
    }

    int additions = 0;
};

TEST_F(LoadGoalTest, APortsLoadWithNoRoomAnywhereIsGivenToTheStartPointThroughItsOwnAddition)
{
    setLevelObjectMaker(eLevelObjectType::Port, rwtest::makeStorage<rwtest::TestStorage<eLevelObjectType::Port>>);
    // The start point is made as the counting class, so that the way the goods arrive can be
    // checked and not just their sum.
    setLevelObjectMaker(eLevelObjectType::StartPoint, rwtest::makeStorage<CountingStartPoint>);
    setLevelObjectMaker(eLevelObjectType::Warehouse, rwtest::makeStorage<rwtest::tWarehouse>);
    build({{100, 100}, {200, 100}, {300, 100}}, {{0, 1, 1}, {1, 2, 1}},
          R"(<Buildings><Building Type="8"/><Building Type="16"/><Building Type="9"/></Buildings>)");
    level().setTasksProcessDelay(0.0f);
    CountingStartPoint* start = nullptr;
    for (cLevelObject* object : level().getLevelObjects()) {
        if (auto* s = dynamic_cast<CountingStartPoint*>(object))
            start = s;
        else if (auto* p = dynamic_cast<rwtest::TestStorage<eLevelObjectType::Port>*>(object))
            port = p;
        else if (auto* w = dynamic_cast<rwtest::tWarehouse*>(object))
            warehouse = w;
    }
    ASSERT_NE(start, nullptr);
    ASSERT_NE(port, nullptr);
    ASSERT_NE(warehouse, nullptr);
    // Start point and warehouse both hold 100 wood and have no room, so the choice of destination
    // has to fall back on the start point.
    start->place(0, true, goods(0, 0, 100, 0, 0));
    level().getPoint(0).object = start;
    port->place(1, true, goods(0, 0, 3, 0, 0));
    level().getPoint(1).object = port;
    warehouse->place(2, true, goods(0, 0, 100, 0, 0));
    level().getPoint(2).object = warehouse;

    cFriendMan& m = man(0);
    auto* goal = new cLoadGoal(1, kWorkWood);
    goal->setTransactionId(24);
    level().getTransactionManager()->addGoal(goal);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal && !goal->isGoingToSrc(); }));
    EXPECT_EQ(goal->getDstPoint(), 0) << "no storage has room: the start point takes it";
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; }));
    // The sum of 101 alone would also come from a direct change of the amounts; the count of 1
    // shows that the overridden addCargo was used, and once.
    EXPECT_EQ(start->additions, 1) << "given through the start point's own addition";
    EXPECT_EQ(start->getCargo().get(eCargoType::Wood), 101);
    EXPECT_EQ(warehouse->getCargo().get(eCargoType::Wood), 100);
    EXPECT_EQ(m.getCargo().getTotal(true), 0);
}

TEST_F(LoadGoalTest, ALoadTakenFromAMillGoesBackIntoItWhenCancelled)
{
    buildStorages();
    auto* mill = new TestMill(&root());
    mill->place(3, true, goods(0, 0, 4, 0, 0));
    mill->loadingMen = 1;
    level().getPoint(3).object = mill;
    cFriendMan& m = man(0);
    auto* goal = new cLoadGoal(3, kWorkWood);
    goal->setTransactionId(22);
    level().getTransactionManager()->addGoal(goal);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal && !goal->isGoingToSrc(); }));
    EXPECT_EQ(mill->loadingMen, 0) << "he answered the mill's call";
    EXPECT_EQ(mill->getCargo().get(eCargoType::Wood), 3);
    EXPECT_EQ(m.getCargo().get(eCargoType::Wood), 1);
    // The mill was not filled here, so the count simply returns from 3 to 4, and the man is left
    // with neither item nor goal.
    goal->cancel();
    EXPECT_EQ(mill->getCargo().get(eCargoType::Wood), 4);
    EXPECT_EQ(m.getCargo().getTotal(true), 0);
    EXPECT_EQ(m.getGlobalGoal(), nullptr);
}

} // namespace
