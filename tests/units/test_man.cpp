// The man: his speed on each kind of leg, his acceleration, his looks, the
// swap of jobs between two men who meet, his goal's lifetime, his record
// in the level state, and a man bought at the start point.
#include "engine/core/arch.h"
#include "game/level/transactionManager.h"
#include "game/level/upgradableUnit.h"
#include "game/units/goal.h"
#include "tests/support/memoryArch.h"
#include "tests/support/testStorage.h"
#include "tests/support/thrownText.h"
#include "tests/units/journalGoal.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::JournalGoal;
using rwtest::thrownText;
using rwtest::tUnitJournal;
using rwtest::UnitsModelTest;

// Six points in a row, 100 apart: a road, a road bed, a player bridge, an
// enemy bridge and a player fence between them.
class ManTest : public UnitsModelTest {
protected:
    // Point i stands at x = 100 * (i + 1). An arc reads {from, to, type}: type 1 is the road, 0
    // the road bed, 11 and 13 the player's and the enemy's bridge, 3 the player's fence.
    void buildRow()
    {
        build({{100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}, {600, 100}},
              {{0, 1, 1}, {1, 2, 0}, {2, 3, 11}, {3, 4, 13}, {4, 5, 3}}, "", "1600,600");
    }
};

// The speed is a product: 100 on a road, halved off it, times 0.8 with cargo, times his
// acceleration. The last case has them all: 100 * 0.5 * 0.8 * 4 = 160. A leg with no arc counts as
// cross-country, a leg from a point to itself as road.
TEST_F(ManTest, HisSpeedFollowsTheRoadHisCargoAndHisAcceleration)
{
    buildRow();
    cFriendMan& m = man(0);
    struct sCase {
        const char* name;
        int32_t from, to;
        sResources cargo;
        float acceleration;
        float speed;
        bool onRoad;
    };
    const sCase cases[] = {
        {"road", 0, 1, {}, 1.0f, 100.0f, true},
        {"road bed: cross-country", 1, 2, {}, 1.0f, 50.0f, false},
        {"built player bridge", 2, 3, {}, 1.0f, 100.0f, true},
        {"built enemy bridge", 3, 4, {}, 1.0f, 100.0f, true},
        {"along a fence", 4, 5, {}, 1.0f, 100.0f, true},
        {"no arc at all", 0, 5, {}, 1.0f, 50.0f, false},
        {"the same point", 2, 2, {}, 1.0f, 100.0f, true},
        {"one coin is cargo", 0, 1, goods(1, 0, 0, 0, 0), 1.0f, 80.0f, true},
        {"cargo off road", 1, 2, goods(0, 0, 2, 0, 0), 1.0f, 40.0f, false},
        {"accelerated", 1, 2, goods(0, 0, 2, 0, 0), 4.0f, 160.0f, false},
    };
    for (const sCase& c : cases) {
        m.setCargo(c.cargo);
        m.setAcceleration(c.acceleration);
        // isOnRoad and getAnimationFactor take no leg: they answer for the one getSpeed was last
        // asked about, so getSpeed has to come first in each round.
        EXPECT_FLOAT_EQ(m.getSpeed(c.from, c.to), c.speed) << c.name;
        EXPECT_EQ(m.isOnRoad(), c.onRoad) << c.name;
        EXPECT_FLOAT_EQ(m.getAnimationFactor(), c.speed / 100.0f) << c.name;
    }
}

// Each step doubles the acceleration from its starting 1 until the limit cuts it: 2, 4, 8, then 10
// in place of 16. These values are exact in a float, so plain equality is enough.
TEST_F(ManTest, ExchangesAccelerateAManWithAGoalUpToTheLimit)
{
    buildRow();
    cFriendMan& m = man(0);
    tUnitJournal& journal = m_journal;
    m.setGlobalGoal(new JournalGoal(journal, "g"));
    std::vector<float> steps;
    for (int i = 0; i < 5; ++i) {
        m.stepAcceleration();
        steps.push_back(m.getAcceleration());
    }
    EXPECT_EQ(steps, (std::vector<float>{2, 4, 8, 10, 10}));
    m.setGlobalGoal(nullptr);
    m.stepAcceleration();
    EXPECT_EQ(m.getAcceleration(), 1.0f) << "no goal: back to 1";
}

// goods takes money, food, wood, stone and iron in that order, and the name goes by the same
// order, not by amount: 2 food beside 3 wood is "food", 4 stone beside 1 iron is "stone".
TEST_F(ManTest, HisLookNamesTheFirstKindHeCarries)
{
    buildRow();
    cFriendMan& m = man(0);
    const std::pair<sResources, const char*> cases[] = {
        {goods(0, 0, 0, 0, 0), "no_cargo"}, {goods(1, 0, 0, 0, 0), "money"}, {goods(0, 2, 3, 0, 0), "food"},
        {goods(0, 0, 0, 0, 1), "iron"},     {goods(0, 0, 0, 4, 1), "stone"},
    };
    for (const auto& [cargo, name] : cases) {
        m.setCargo(cargo);
        EXPECT_EQ(m.getCargoName(), name);
    }
    m.setCargo(goods(0, 0, 1, 0, 0));
    // The qualified name runs cMan's own version without virtual dispatch, whatever a derived
    // class adds to it.
    m.cMan::updateAnimation();
    EXPECT_EQ(m.getLookName(), "walk_with_wood");
    EXPECT_TRUE(m.getTool()->isVisible()) << "the wood's tool state is shown";
    m.setCargo(goods(0, 0, 0, 1, 0));
    m.cMan::updateAnimation();
    EXPECT_EQ(m.getLookName(), "walk_with_wood") << "a missing look is skipped";
    m.setCargo({});
    m.cMan::updateAnimation();
    EXPECT_EQ(m.getLookName(), "walk_no_cargo");
    EXPECT_FALSE(m.getTool()->isVisible());
}

// Two men on one road, walking toward each other.
class ExchangeTest : public ManTest {
protected:
    // Goal, cargo and capacity differ between the two men, so each thing the swap moves can be
    // told apart afterwards: a starts at point 0 with one wood and room for 1, b at point 2 with
    // empty hands and room for 3.
    void SetUp() override
    {
        ManTest::SetUp();
        buildRow();
        a = &man(0);
        b = &man(2);
        goalA = new JournalGoal(journal, "ga");
        a->setGlobalGoal(goalA);
        a->setCargo(goods(0, 0, 1, 0, 0));
        a->setCapacity(1);
        b->setCapacity(3);
    }

    cFriendMan* a = nullptr;
    cFriendMan* b = nullptr;
    JournalGoal* goalA = nullptr;
    tUnitJournal& journal = m_journal;
};

TEST_F(ExchangeTest, AManWithoutAWalkRefusesTheSwapBeforeAnythingChanges)
{
    // Just a is given a walk. The man without one must be found before goal, cargo, capacity or
    // point moves; a check made halfway would leave the two jobs mixed.
    ASSERT_TRUE(a->walkTo(2, false));
    ASSERT_FALSE(b->isWalking());
    auto unchanged = [&](const char* call) {
        EXPECT_EQ(a->getGlobalGoal(), goalA) << call;
        EXPECT_EQ(goalA->getMan(), a) << call;
        EXPECT_EQ(b->getGlobalGoal(), nullptr) << call;
        EXPECT_EQ(a->getCargo(), goods(0, 0, 1, 0, 0)) << call;
        EXPECT_EQ(b->getCargo(), goods(0, 0, 0, 0, 0)) << call;
        EXPECT_EQ(a->getCapacity(), 1) << call;
        EXPECT_EQ(b->getCapacity(), 3) << call;
        EXPECT_EQ(a->getPointIndex(), 0) << call;
        EXPECT_EQ(b->getPointIndex(), 2) << call;
        EXPECT_EQ(a->getAcceleration(), 1.0f) << call;
    };
    // The message counts the man called as man1 and the partner as man2, so b is man2 here and
    // man1 in the call the other way round.
    EXPECT_EQ(thrownText([&] { a->exchangeGoals(b, false); }), "cMan::exchangeGoals(): man2 hasn't walk task");
    unchanged("a with b");
    EXPECT_EQ(thrownText([&] { b->exchangeGoals(a, true); }), "cMan::exchangeGoals(): man1 hasn't walk task");
    unchanged("b with a");
}

TEST_F(ExchangeTest, TwoMenWhoMeetSwapTheirJobsOnceAndTurnBack)
{
    ASSERT_TRUE(a->walkTo(2, false));
    ASSERT_TRUE(b->walkTo(0, false));
    for (int i = 0; i < 20; ++i)
        frame();
    a->exchangeGoals(b, false);
    EXPECT_EQ(b->getGlobalGoal(), goalA);
    EXPECT_EQ(goalA->getMan(), b);
    EXPECT_EQ(a->getGlobalGoal(), nullptr);
    EXPECT_EQ(b->getCargo(), goods(0, 0, 1, 0, 0));
    EXPECT_EQ(b->getCapacity(), 1);
    EXPECT_EQ(a->getCapacity(), 3);
    // Each takes over the other's starting point and route with the job: a now counts from point 2
    // and walks to 0, where he came from.
    EXPECT_EQ(a->getPointIndex(), 2);
    EXPECT_EQ(b->getPointIndex(), 0);
    EXPECT_EQ(a->getManWalkTask()->getRoute().back(), 0) << "a walks b's way now";
    EXPECT_EQ(b->getManWalkTask()->getRoute().back(), 2);
    // The swap steps the acceleration of the man who now holds the goal, from 1 to 2; the one
    // without a goal stays at 1.
    EXPECT_EQ(b->getAcceleration(), 2.0f);
    EXPECT_EQ(a->getAcceleration(), 1.0f);
    // The level counts the man with the goal as busy and the other as free,
    // as it does whenever a man takes or drops a goal.
    const std::vector<iMan*> busy = level().getBusyMen();
    const std::vector<iMan*> idle = level().getFreeMen();
    EXPECT_NE(std::find(busy.begin(), busy.end(), b), busy.end());
    EXPECT_EQ(std::find(busy.begin(), busy.end(), a), busy.end());
    EXPECT_NE(std::find(idle.begin(), idle.end(), a), idle.end());
    EXPECT_EQ(std::find(idle.begin(), idle.end(), b), idle.end());

    // Not with the same partner again, even after the timer ran out.
    for (int i = 0; i < 30; ++i)
        frame();
    a->exchangeGoals(b, false);
    EXPECT_EQ(b->getGlobalGoal(), goalA);
    // Dropped goals are deleted here and write it down, so the journal is read after the tick and
    // not before.
    endTick();
    EXPECT_TRUE(journal.empty()) << "the goal changed hands and was never dropped";
}

// A man bringing goods home from a mill pays for an order with a single
// item only where his way leads: the order sends him there with it. Ways
// the level closes to him: a player's fence across the arc, no arc at all,
// no point.
TEST_F(ManTest, AnItemCarriedHomePaysForAnOrderOnlyWhereHisWayLeads)
{
    // 0 - 1 a road, 1 - 2 a road bed, 2 - 3 the player's fence; 4 alone.
    build({{100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 300}}, {{0, 1, 1}, {1, 2, 0}, {2, 3, 3}}, "",
          "1600,600");
    cFriendMan& carrier = man(0);
    // The man holds it; he lets it go when he drops it.
    auto* load = new JournalGoal(m_journal, "load");
    load->setType(static_cast<int32_t>(eGoalType::Load));
    load->setGoingToSrc(false);
    carrier.setGlobalGoal(load);
    carrier.setCargo(goods(0, 0, 1, 0, 0));
    struct sCase {
        const char* name;
        int32_t point;
        bool reaches;
    };
    // The points run from 0 to 4, so 5 is past the end and must get a plain false. The road bed
    // before point 2 slows him but doesn't stop him; the fence beyond it does.
    const sCase cases[] = {
        {"his own point", 0, true},
        {"along the road", 1, true},
        {"on across country", 2, true},
        {"behind the player's fence", 3, false},
        {"a point no arc joins", 4, false},
        {"no point", 5, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(carrier.canReach(c.point), c.reaches);
        const sResources lacking = c.reaches ? goods(0, 0, 0, 0, 0) : goods(0, 0, 1, 0, 0);
        // take returns what is still lacking. His one wood is all there is, so it covers the order
        // where he can get to the point, and otherwise the full 1 wood comes back. Each round uses
        // a fresh check, so that one round's take doesn't count in the next.
        EXPECT_EQ(cSupplyCheck().take(goods(0, 0, 1, 0, 0), {}, c.point), lacking);
    }
    carrier.setGlobalGoal(nullptr);
}

TEST_F(ManTest, HisCargoIsTakenUpToHisCapacityAndGivenAsFarAsTheStorageHasRoom)
{
    buildRow();
    cFriendMan& m = man(0);
    auto* store = new rwtest::tWarehouse(&root());
    // Traced through: 8 wood less his 5 leaves 3, and 5 added make 8 again, so just 2 of his 5 fit
    // into 10 and he keeps 3. With the store full, the next call moves 0.
    store->setCapacity(10);
    store->place(1, true, goods(0, 0, 8, 0, 0));
    m.setCapacity(5);
    EXPECT_EQ(m.loadCargoFrom(static_cast<int32_t>(eCargoType::Wood), *store), 5);
    EXPECT_EQ(m.getCargo().get(eCargoType::Wood), 5);
    EXPECT_EQ(store->getCargo().get(eCargoType::Wood), 3);
    store->addCargo(static_cast<int32_t>(eCargoType::Wood), 5);
    EXPECT_EQ(m.unloadCargoTo(static_cast<int32_t>(eCargoType::Wood), *store), 2) << "room for two";
    EXPECT_EQ(store->getCargo().get(eCargoType::Wood), 10);
    EXPECT_EQ(m.getCargo().get(eCargoType::Wood), 3) << "he keeps the rest";
    EXPECT_EQ(m.unloadCargoTo(static_cast<int32_t>(eCargoType::Wood), *store), 0);
    EXPECT_EQ(m.getCargo().get(eCargoType::Wood), 3);
}

TEST_F(ManTest, AFinishedGoalIsDeletedOnceAfterTheFrameNeverInItsOwnCall)
{
    buildRow();
    cFriendMan& m = man(0);
    tUnitJournal& journal = m_journal;
    auto* goal = new JournalGoal(journal, "g");
    // Its final work sends the man to wait, which drops the goal whose
    // call is still running.
    goal->finalWork = [&](JournalGoal&) { m.waitTask(true); };
    EXPECT_TRUE(m.hasNoGoal());
    m.setGlobalGoal(goal);
    EXPECT_FALSE(m.hasNoGoal());
    m.makeDecision();
    // The second entry is written after waitTask has dropped the goal, and it reads the goal's own
    // type, so the object must still exist then. Deleting it inside the drop would leave the
    // running call on freed memory.
    EXPECT_EQ(journal, (tUnitJournal{"g.finalWork", "g.finalWork done, type 3"}));
    EXPECT_EQ(m.getGlobalGoal(), nullptr);
    EXPECT_TRUE(m.hasNoGoal());
    // The drop has already retired the goal. The list must hold it once, or the end of the tick
    // would delete it twice.
    cGoal::retire(goal);
    EXPECT_EQ(cGoal::retiredCount(), 1u) << "retired twice, held once";
    endTick();
    EXPECT_EQ(journal, (tUnitJournal{"g.finalWork", "g.finalWork done, type 3", "g.delete"}));
}

TEST_F(ManTest, ADroppedGoalGoesWithTheFrameWhoeverDropsIt)
{
    buildRow();
    cFriendMan& m = man(0);
    tUnitJournal& journal = m_journal;
    // Dropped by a cancel from inside, by deleteGoal, by a removed man.
    auto* cancelled = new JournalGoal(journal, "c");
    m.setGlobalGoal(cancelled);
    cancelled->cancel();
    auto* deleted = new JournalGoal(journal, "d");
    m.setGlobalGoal(deleted);
    m.deleteGoal();
    cFriendMan& other = man(1);
    other.setGlobalGoal(new JournalGoal(journal, "r"));
    other.removeFromLevel();
    EXPECT_EQ(journal, (tUnitJournal{"c.cancel"})) << "nothing deleted inside the frame";
    EXPECT_EQ(cGoal::retiredCount(), 2u);
    // Two of the three goals are held as retired by now; the second tick gives the third time to
    // be retired and deleted as well. The order of deletion is no part of the rule, hence the
    // sort.
    endTick();
    endTick();
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (tUnitJournal{"c.cancel", "c.delete", "d.delete", "r.delete"}));
}

TEST_F(ManTest, ACancelledOrderReplacesTheTasksOfTheOtherMenOnIt)
{
    buildRow();
    tUnitJournal& journal = m_journal;
    cFriendMan& a = man(0);
    cFriendMan& b = man(2);
    auto* ga = new JournalGoal(journal, "ga", 9);
    auto* gb = new JournalGoal(journal, "gb", 9);
    a.setGlobalGoal(ga);
    b.setGlobalGoal(gb);
    ASSERT_TRUE(a.walkTo(1, false));
    ASSERT_TRUE(b.walkTo(3, false));
    // This marks the goal and no more: a walks on, and the order is called off when his leg ends
    // at point 1. b, bound for 3, is stopped before he gets there and still counts as standing at
    // 2. The limit of 200 frames ends the loop if the walk doesn't.
    ga->setCanceled(true);
    for (int i = 0; i < 200 && a.isWalking(); ++i)
        frame();
    // a's leg ended on the cancelled goal: the order went, b was taken off
    // it and waits where he stood, a waits at point 1.
    EXPECT_FALSE(a.isWalking());
    EXPECT_EQ(a.getPointIndex(), 1);
    EXPECT_EQ(b.getTask(), nullptr) << "b's walk was replaced without its end";
    EXPECT_EQ(b.getGlobalGoal(), nullptr);
    EXPECT_EQ(b.getPointIndex(), 2);
    const std::vector<iMan*> free = level().getFreeMen();
    EXPECT_EQ(free.size(), 2u);
    endTick();
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (tUnitJournal{"ga.cancel", "ga.delete", "gb.cancel", "gb.delete"}));
}

TEST_F(ManTest, AWalkingManIsSavedAsHisPointAndRestoredIdleThere)
{
    buildRow();
    cFriendMan& m = man(0);
    ASSERT_TRUE(m.walkTo(3, false));
    for (int i = 0; i < 60; ++i)
        frame();
    ASSERT_TRUE(m.isWalking());
    // After 60 frames he is past point 1 on his way to 3. His point is the last one he reached,
    // and that is what gets saved.
    const int32_t point = m.getPointIndex();
    EXPECT_EQ(point, 1);

    rwtest::MemoryArch single(false);
    m.save(single);
    // The length is given because the bytes after the first are zero and would end a plain string.
    // The low byte comes first.
    EXPECT_EQ(single.bytes(), std::string("\x01\x00\x00\x00", 4)) << "his point, 32-bit";

    const std::vector<uint8_t> bytes = level().writeState();
    clearLevel();
    endTick();
    level().readState(bytes);
    ASSERT_EQ(level().getMen().size(), 1u);
    auto* restored = dynamic_cast<cFriendMan*>(level().getMen().front());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getPointIndex(), point);
    EXPECT_TRUE(restored->isIdle());
    EXPECT_EQ(level().getFreeMen().size(), 1u);
    // Neither the walk nor the place between two points is in the state: the idle man writes what
    // the walking one wrote.
    EXPECT_EQ(level().writeState(), bytes) << "the same bytes again";
}

TEST_F(UnitsModelTest, AManBoughtAtTheStartPointIsARealFreeMan)
{
    // The makers have to be in place before build, which makes the XML's building through them,
    // here as the TestStartPoint looked for below.
    rwtest::installStorageMakers();
    build({{100, 100}, {200, 100}}, {{0, 1, 1}}, R"(<Buildings><Building Type="8"/></Buildings>)");
    rwtest::TestStartPoint* start = nullptr;
    for (cLevelObject* object : level().getLevelObjects())
        if (auto* found = dynamic_cast<rwtest::TestStartPoint*>(object))
            start = found;
    ASSERT_NE(start, nullptr);
    // 10 coins against a price of 4 allow the purchase and leave 6. The totals are refreshed
    // before canBuyMan is asked, so that it decides by the stock just placed.
    start->place(1, true, goods(10, 0, 0, 0, 0));
    start->menCreated = true;
    start->manCost = goods(4, 0, 0, 0, 0);
    level().updateGlobalResources(true);
    ASSERT_TRUE(level().canBuyMan());
    EXPECT_EQ(level().getMenCount(), 0);
    level().buyMan();
    EXPECT_EQ(level().getMenCount(), 1);
    auto* bought = dynamic_cast<cFriendMan*>(level().getMen().front());
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->getPointIndex(), 1);
    EXPECT_TRUE(bought->isIdle());
    EXPECT_EQ(level().getFreeMen().size(), 1u);
    EXPECT_EQ(start->getCargo(), goods(6, 0, 0, 0, 0)) << "he was paid for";
    EXPECT_TRUE(bought->walkTo(0, false)) << "and he walks";
}

} // namespace
