// Deliveries on a small level, tick by tick: a worker takes the cargo
// locked for the unit from its provider and unloads it into the unit; a
// cancel gives the cargo back once; a refused goal waits unchanged; a man
// never leaves with cargo nobody locked for him; a provider, man or unit
// that is gone ends the goal quietly.
#include "game/level/transactionManager.h"
#include "game/units/deliveryFenceGoal.h"
#include "game/units/deliveryRoadGoal.h"
#include "game/units/manWalkToLoadingBay.h"
#include "tests/units/goalDoubles.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using rwtest::goods;
using rwtest::TestMill;
using rwtest::TestSegment;
using rwtest::TestUnit;
using rwtest::tWarehouse;

// Both kinds are kept as plain int32_t because the goals take the kind as a number and the amounts
// array of sResources is indexed with it.
constexpr int32_t kWood = static_cast<int32_t>(eCargoType::Wood);
constexpr int32_t kMoney = static_cast<int32_t>(eCargoType::Money);

// Each test calls buildLevel, puts men on with man(), places an order and then lets runUntil drive
// the frames up to the state it wants to look at. The level's objects are held by raw pointer, so
// a test that deletes one clears its point first and does not use the pointer afterwards.
class DeliveryTest : public rwtest::UnitsModelTest {
protected:
    // Points 0 to 3 in a row, roads 0-1 and 1-2; 3 stands alone. The
    // warehouse on 1 holds 5 wood and 300 coins, the unit on 2 wants
    // `price`.
    void buildLevel(const sResources& price)
    {
        // A test may build several levels in a row, as the looping ones do, but each round first
        // clears the old level and ends the tick.
        build({{100, 100}, {200, 100}, {300, 100}, {400, 300}}, {{0, 1, 1}, {1, 2, 1}});
        level().setTasksProcessDelay(0.0f);
        warehouse = new tWarehouse(&root());
        warehouse->place(1, true, goods(300, 0, 5, 0, 0));
        // The link between a building and its point has two sides: place() gives the building its
        // point, and this gives the point its building. A test that moves or deletes the building
        // has to undo this side by hand.
        level().getPoint(1).object = warehouse;
        unit = new TestUnit(&root());
        unit->place(level(), 2, price);
    }

    // Frames until the condition holds; false when it never did.
    bool runUntil(const std::function<bool()>& condition, int frames = 1500)
    {
        // The condition is asked before each frame, so a state that already holds costs no frame
        // and the caller sees the level as it was when the condition first came true.
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            frame();
        }
        // One more look after the last frame, or a condition that came true in frame 1500 would be
        // reported as never met.
        return condition();
    }

    // The unit orders `needed` of the kind from the warehouse.
    void order(int32_t kind, int32_t needed, int32_t transaction = 7)
    {
        // The unit is set to delivering before its goals are made. The call below moves the goods
        // from stock to lock at once: ordering 1 of 5 wood leaves 4 in stock and 1 locked, before
        // any man has moved.
        unit->setDelivering();
        unit->createDeliveryGoalForBuilding(warehouse, kind, needed, transaction);
    }

    // Stock and lock are separate counts, and an item is in one or the other: the 5 wood at the
    // start read as 4 and 1 after an order for one. The kind is used as an index unchecked, so it
    // must be a real cargo kind.
    int32_t stock(int32_t kind) const { return warehouse->getCargo().amounts[static_cast<std::size_t>(kind)]; }
    int32_t locked(int32_t kind) const { return warehouse->getLocked().amounts[static_cast<std::size_t>(kind)]; }
    static int32_t of(const sResources& r, int32_t kind) { return r.amounts[static_cast<std::size_t>(kind)]; }

    tWarehouse* warehouse = nullptr;
    TestUnit* unit = nullptr;
};

// Follows one item through its three places, lock, man's hands and unit, and checks at each step
// that it has left the place before.
TEST_F(DeliveryTest, ADeliveryRunsFromTheLockToTheUnitWhichThenUpgrades)
{
    buildLevel(goods(0, 0, 1, 0, 0));
    cFriendMan& m = man(0);
    order(kWood, 1);
    EXPECT_EQ(stock(kWood), 4);
    EXPECT_EQ(locked(kWood), 1);
    ASSERT_EQ(level().getTransactionManager()->getGoals().size(), 1u);
    auto* goal = dynamic_cast<cDeliveryGoal*>(level().getTransactionManager()->getGoals().front());
    ASSERT_NE(goal, nullptr);

    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal; })) << "given to the man";
    EXPECT_TRUE(goal->isGoingToSrc());
    EXPECT_EQ(m.getCapacity(), 1);
    // The pick-up empties the lock and not the stock. The stock already fell from 5 to 4 when the
    // order was placed, so it has to stay at 4 here.
    ASSERT_TRUE(runUntil([&] { return !goal->isGoingToSrc(); })) << "picked up at the warehouse";
    EXPECT_EQ(of(m.getCargo(), kWood), 1);
    EXPECT_EQ(locked(kWood), 0);
    EXPECT_EQ(stock(kWood), 4);
    EXPECT_EQ(m.getPointIndex(), 1);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; })) << "unloaded";
    EXPECT_EQ(of(unit->getDeliveredCargo(), kWood), 1);
    EXPECT_EQ(m.getCargo().getTotal(true), 0);
    // The price was a single piece of wood, so this one unloading completes it and the upgrade
    // starts without another order.
    EXPECT_TRUE(unit->isUpgrading());
    EXPECT_EQ(m.getPointIndex(), 2);
    EXPECT_EQ(level().getFreeMen().size(), 1u);
}

TEST_F(DeliveryTest, ACancelGivesTheCargoBackBeforeAndAfterThePickUp)
{
    // The field returned is what the cancel must give back, and also what the order must have
    // locked. Each case expects it to equal needed.
    struct sCase {
        int32_t kind;
        int32_t needed;
        bool afterPickUp;
        int32_t returned;
    };
    // The coins show that a large amount travels as one goal: 250 of 300 are locked together, the
    // stock falls to 50 and the cancel brings it back to 300. The wood cases do the same with 5, 4
    // and 5.
    for (const sCase& c : {sCase{kMoney, 250, false, 250}, sCase{kMoney, 250, true, 250},
                           sCase{kWood, 1, false, 1}, sCase{kWood, 1, true, 1}}) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.afterPickUp ? " after" : " before"));
        // The unit's price is zero, yet the order still makes a goal, because the amount comes
        // from the call. No case runs on to the unloading, so the price never matters.
        buildLevel(goods(0, 0, 0, 0, 0));
        cFriendMan& m = man(0);
        const int32_t before = stock(c.kind);
        order(c.kind, c.needed);
        ASSERT_EQ(stock(c.kind), before - c.returned);
        ASSERT_EQ(locked(c.kind), c.returned);
        auto* goal = dynamic_cast<cDeliveryGoal*>(level().getTransactionManager()->getGoals().front());
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->getCount(), c.returned);
        ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal; }));
        if (c.afterPickUp) {
            ASSERT_TRUE(runUntil([&] { return !goal->isGoingToSrc(); }));
            EXPECT_EQ(of(m.getCargo(), c.kind), c.returned);
            EXPECT_EQ(locked(c.kind), 0);
        }
        // Before the pick-up the goods come back out of the lock, after it out of the man's hands.
        // Both ways must end in the same stock, with the man empty and without a goal.
        goal->cancel();
        EXPECT_EQ(stock(c.kind), before);
        EXPECT_EQ(locked(c.kind), 0);
        EXPECT_EQ(m.getCargo().getTotal(true), 0);
        EXPECT_EQ(m.getGlobalGoal(), nullptr);
        // The level goes and the tick ends before the next case builds its own, so no goal or man
        // of this round is left to act in the next.
        codeLevel().clearLevel();
        endTick();
    }
}

TEST_F(DeliveryTest, ARefusedGoalWaitsAndLeavesEveryStockAsItWas)
{
    buildLevel(goods(0, 0, 1, 0, 0));
    man(0);
    man(0);
    // The unit stands where no road leads: every man refuses, pass after
    // pass.
    unit->place(level(), 3, goods(0, 0, 1, 0, 0));
    // The unit has moved to point 3, so point 2 must stop naming it.
    level().getPoint(2).object = nullptr;
    order(kWood, 1);
    // Both copies are taken after the order, so they hold the 4 free and 1 locked pieces. A
    // refusal that gave the goods back, or locked them a second time, would show as a difference.
    const sResources stockBefore = warehouse->getCargo();
    const sResources lockedBefore = warehouse->getLocked();
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_EQ(warehouse->getCargo(), stockBefore);
    EXPECT_EQ(warehouse->getLocked(), lockedBefore);
    EXPECT_EQ(level().getTransactionManager()->getGoals().size(), 1u) << "still offered";
    EXPECT_EQ(level().getFreeMen().size(), 2u);

    // However often it is cancelled, it gives back once.
    iGoal* goal = level().getTransactionManager()->getGoals().front();
    // The first cancel raises the stock from 4 to 5 and empties the lock. The second must change
    // neither, or the warehouse would end with 6 pieces or a negative lock.
    goal->cancel();
    goal->cancel();
    EXPECT_EQ(stock(kWood), 5);
    EXPECT_EQ(locked(kWood), 0);
}

// Two deliveries of one order lock their goods in the same storage; the
// locks are one count there. A cancelled delivery gives its own item back
// once, however often it is cancelled, and the other's item stays locked
// for it.
TEST_F(DeliveryTest, ACancelledDeliveryGivesBackOnceWhileAnotherHoldsTheSameGoodsLocked)
{
    buildLevel(goods(0, 0, 2, 0, 0));
    order(kWood, 2);
    ASSERT_EQ(stock(kWood), 3);
    ASSERT_EQ(locked(kWood), 2);
    // This is a reference to the manager's own list, which changes when a goal is removed. Both
    // goals are therefore read from it before removeGoal is called.
    const auto& queued = level().getTransactionManager()->getGoals();
    ASSERT_EQ(queued.size(), 2u);
    iGoal* first = queued.front();
    iGoal* second = queued.back();
    // The goal leaves the queue before it is cancelled and deleted, so the queue does not name it
    // when it dies. From here on the test owns it and deletes it itself.
    level().getTransactionManager()->removeGoal(first);
    first->cancel();
    // Since the lock is one count, a second return would find the other delivery's item there and
    // take it: stock 5 and lock 0 instead of 4 and 1.
    first->cancel();
    delete first;
    EXPECT_EQ(stock(kWood), 4);
    EXPECT_EQ(locked(kWood), 1) << "the other delivery's item";

    // The other one still fetches and brings its item.
    cFriendMan& m = man(0);
    // The man comes on only now, so both goals were still waiting when the first was cancelled and
    // the second is the only one left for him.
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == second; }));
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; }));
    EXPECT_EQ(of(unit->getDeliveredCargo(), kWood), 1);
    EXPECT_EQ(stock(kWood), 4);
    EXPECT_EQ(locked(kWood), 0);
}

// The lock is taken away while the man walks to the warehouse, so he finds nothing set aside
// although 4 pieces lie free in the stock. He must not help himself from those.
TEST_F(DeliveryTest, AManNeverLeavesWithCargoNobodyLockedForHim)
{
    buildLevel(goods(0, 0, 1, 0, 0));
    cFriendMan& m = man(0);
    order(kWood, 1);
    auto* goal = dynamic_cast<cDeliveryGoal*>(level().getTransactionManager()->getGoals().front());
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal; }));
    // The lock goes before he arrives.
    warehouse->unlockCargo(kWood, 1);
    // The sink is set after the man has his goal, so the trace starts with his walk and holds the
    // line written on his arrival.
    std::vector<std::wstring> trace;
    level().setTraceSink([&](const std::wstring& line) { trace.push_back(line); });
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; }));
    EXPECT_EQ(m.getCargo().getTotal(true), 0) << "nothing from nothing";
    // The order took one piece out of the stock, and unlocking it by hand did not put it back. A
    // count of 5 would mean the failed goal returned goods that it never had.
    EXPECT_EQ(stock(kWood), 4) << "and nothing given back";
    EXPECT_EQ(of(unit->getDeliveredCargo(), kWood), 0);
    // The line is compared as a whole, so a change to its wording in the goal has to be made here
    // too.
    EXPECT_NE(std::find(trace.begin(), trace.end(),
                        L"cDeliveryGoal::onSrc(): provider must have locked resources for this delivery but it hasn't."),
              trace.end());
}

TEST_F(DeliveryTest, ACancelWhoseProviderOrManIsGoneEndsQuietly)
{
    struct sCase {
        bool afterPickUp;
        bool removeMan;
    };
    // The provider is lost once before and once after the pick-up, the man only while he carries
    // the load.
    for (const sCase& c : {sCase{false, false}, sCase{true, false}, sCase{true, true}}) {
        SCOPED_TRACE(std::to_string(c.afterPickUp) + std::to_string(c.removeMan));
        buildLevel(goods(0, 0, 1, 0, 0));
        cFriendMan* m = &man(0);
        order(kWood, 1);
        auto* goal = dynamic_cast<cDeliveryGoal*>(level().getTransactionManager()->getGoals().front());
        ASSERT_TRUE(runUntil([&] { return m->getGlobalGoal() == goal; }));
        if (c.afterPickUp) {
            ASSERT_TRUE(runUntil([&] { return !goal->isGoingToSrc(); }));
        }
        if (c.removeMan) {
            // The goal outlives him until the end of the frame.
            m->setGlobalGoal(nullptr);
            // The man has let go of the goal, but the goal is made to name him while he is
            // deleted. That getMan() then gives null shows that the goal notices his end and keeps
            // no stale pointer.
            goal->setMan(m);
            delete m;
            m = nullptr;
            EXPECT_EQ(goal->getMan(), nullptr);
            EXPECT_NO_THROW(goal->cancel());
            EXPECT_EQ(stock(kWood), 4) << "his load went with him";
        } else {
            // The point lets go of the warehouse before the delete, so the level's point does not
            // lead to a dead object while the cancel runs.
            level().getPoint(1).object = nullptr;
            delete warehouse;
            warehouse = nullptr;
            EXPECT_NO_THROW(goal->cancel());
            EXPECT_EQ(m->getGlobalGoal(), nullptr);
            EXPECT_EQ(m->getCargo().getTotal(true), 0);
        }
        codeLevel().clearLevel();
        endTick();
    }
}

// The segment is deleted while the first goal's man is carrying its wood. That goal has to end
// through its handle alone, and the second, still waiting, must not be handed out.
TEST_F(DeliveryTest, ASegmentRemovedWhileItsCargoIsCarriedIsNeverTouched)
{
    buildLevel(goods(0, 0, 1, 0, 0));
    cFriendMan& m = man(0);
    auto* segment = new TestSegment(&root());
    segment->setPoints(2, 3);
    // Two deliveries for one segment: the segment's reference names the
    // last; both hold it as a checked handle.
    warehouse->takeCargo(kWood, 2);
    // The road goals are constructed directly, so the test does what an order does for the unit:
    // it takes 2 pieces from the stock, 5 to 3, and locks them.
    warehouse->lockCargo(kWood, 2);
    auto* first = new cDeliveryRoadGoal(1, 2, kWood, segment);
    auto* second = new cDeliveryRoadGoal(1, 2, kWood, segment);
    EXPECT_EQ(segment->getDeliveryGoal(), second);
    level().getTransactionManager()->addGoal(first);
    level().getTransactionManager()->addGoal(second);
    // A false answer means the goal may be offered, a true one that it is held back.
    EXPECT_FALSE(first->checkTransaction(-1));
    segment->first = false;
    EXPECT_TRUE(first->checkTransaction(-1)) << "waits while another segment is first";
    segment->first = true;

    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == first; }));
    ASSERT_TRUE(runUntil([&] { return !first->isGoingToSrc(); }));
    delete segment;
    EXPECT_TRUE(second->checkTransaction(-1)) << "a goal whose segment is gone is not offered";
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; }));
    EXPECT_EQ(m.getCargo().getTotal(true), 0);
    // Of the 3 pieces left in the stock and the 2 locked, the carried one came back to the stock,
    // which makes 4, and the waiting goal's piece is still locked.
    EXPECT_EQ(stock(kWood), 4) << "the load went back to the warehouse";
    EXPECT_EQ(locked(kWood), 1) << "the waiting goal keeps its item";
}

TEST_F(DeliveryTest, AFenceDeliveryGoesToTheFencesNearestWorkPoint)
{
    buildLevel(goods(0, 0, 0, 0, 0));
    cFriendMan& m = man(0);
    auto* fence = new rwtest::TestFenceLine(&root());
    // From the warehouse on 1 both are one road away, and the first wins;
    // from the man's own point 0 the other would be nearer.
    fence->workPoints = {2, 0};
    // The upgrade level with its price of one wood goes in first, then the delivery capacity is
    // reset, then the fence starts delivering. The order matters if the capacity is to allow for
    // that one piece.
    fence->getLevels().emplace_back(new rwtest::TestUpgradeLevel(goods(0, 0, 1, 0, 0), 1));
    fence->resetDeliveryCapacity();
    fence->setDelivering();
    warehouse->takeCargo(kWood, 1);
    warehouse->lockCargo(kWood, 1);
    auto* goal = new cDeliveryFenceGoal(1, 2, kWood, fence);
    goal->setTransactionId(30);
    std::vector<std::wstring> trace;
    // The sink is in place before the goal is queued, so the lines written when it is assigned
    // cannot be missed.
    level().setTraceSink([&](const std::wstring& line) { trace.push_back(line); });
    level().getTransactionManager()->addGoal(goal);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal; }));
    const std::vector<std::wstring> chain{L"cDeliveryFenceGoal::assign()", L"cDeliveryRoadGoal::assign()",
                                          L"cDeliveryGoal::assign()"};
    // std::search finds the three lines only when they stand next to each other and in this order,
    // from the most derived class to the base. Another line traced between them would fail the
    // test.
    auto at = std::search(trace.begin(), trace.end(), chain.begin(), chain.end());
    EXPECT_NE(at, trace.end()) << "its own line, the road's, the delivery's";
    ASSERT_TRUE(runUntil([&] { return !goal->isGoingToSrc(); }));
    EXPECT_EQ(goal->getDstPoint(), 2) << "the work point nearest to the warehouse";
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; }));
    EXPECT_EQ(fence->getDeliveredCargo().get(eCargoType::Wood), 1);
    EXPECT_EQ(m.getCargo().getTotal(true), 0);
    EXPECT_EQ(locked(kWood), 0);
}

TEST_F(DeliveryTest, ADeliveryFromAMillTakesItsCargoAtTheLoadingBay)
{
    buildLevel(goods(0, 0, 1, 0, 0));
    // The mill stands where the warehouse stood.
    level().getPoint(1).object = nullptr;
    // The fixture's stock() and locked() read through this pointer, so they cannot be used once it
    // is null. The rest of the test asks the mill directly.
    delete warehouse;
    warehouse = nullptr;
    auto* mill = new TestMill(&root());
    mill->place(1, true, goods(0, 0, 3, 0, 0));
    level().getPoint(1).object = mill;
    cFriendMan& m = man(0);
    unit->setDelivering();
    unit->createDeliveryGoalForBuilding(mill, kWood, 1, 7);
    auto* goal = dynamic_cast<cDeliveryGoal*>(level().getTransactionManager()->getGoals().front());
    ASSERT_NE(goal, nullptr);

    // The three conditions together catch the moment between reaching the mill's point and
    // loading: he has the goal, is on point 1 and no longer walks along a road.
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal && m.getPointIndex() == 1 && !m.isWalking(); }));
    EXPECT_NE(dynamic_cast<cManWalkToLoadingBay*>(m.getTask()), nullptr) << "he walks round to the bay";
    EXPECT_TRUE(goal->isGoingToSrc());
    EXPECT_FALSE(goal->isOnLoadingBay());
    EXPECT_EQ(m.getCargo().getTotal(true), 0) << "nothing is taken at the mill's door";
    EXPECT_EQ(mill->getLocked().get(eCargoType::Wood), 1);

    ASSERT_TRUE(runUntil([&] { return !goal->isGoingToSrc(); })) << "picked up at the bay";
    EXPECT_TRUE(goal->isOnLoadingBay());
    EXPECT_EQ(dynamic_cast<cManWalkToLoadingBay*>(m.getTask()), nullptr);
    EXPECT_EQ(m.getCargo().get(eCargoType::Wood), 1);
    EXPECT_EQ(mill->getLocked().get(eCargoType::Wood), 0);
    // The mill had 3 pieces and the order locked one, so 2 stay free. Loading at the bay empties
    // the lock and leaves this number alone.
    EXPECT_EQ(mill->getCargo().get(eCargoType::Wood), 2);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; }));
    EXPECT_EQ(unit->getDeliveredCargo().get(eCargoType::Wood), 1);
    EXPECT_TRUE(unit->isUpgrading());
}

TEST_F(DeliveryTest, WhatTheUnitHasNoRoomForGoesBackToTheProvider)
{
    buildLevel(goods(0, 0, 1, 0, 0));
    cFriendMan& m = man(0);
    order(kWood, 1);
    auto* goal = dynamic_cast<cDeliveryGoal*>(level().getTransactionManager()->getGoals().front());
    // The unit's room has to be filled while the man is already carrying, so that the lack of room
    // is met at the unloading.
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == goal && !goal->isGoingToSrc(); }));
    // Meanwhile the unit's one place for wood was filled another way.
    unit->addDelivered(kWood, 1);
    ASSERT_TRUE(runUntil([&] { return m.getGlobalGoal() == nullptr; }));
    EXPECT_EQ(of(unit->getDeliveredCargo(), kWood), 1);
    EXPECT_EQ(m.getCargo().getTotal(true), 0);
    // The order left 4 in the stock and the piece he carried makes 5 again. It goes to the free
    // stock and not to the lock, since no goal waits for it any more.
    EXPECT_EQ(stock(kWood), 5) << "the item that did not fit is home again";
    EXPECT_EQ(locked(kWood), 0);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(stock(kWood), 5) << "and only once";
}

// Unlike a cancel, removing the man keeps the delivery alive: the goal starts over from the
// provider and the goods stay reserved for it.
TEST_F(DeliveryTest, AManRemovedOnTheWayLeavesHisDeliveryToTheNextMan)
{
    for (const bool afterPickUp : {false, true}) {
        SCOPED_TRACE(afterPickUp ? "after the pick-up" : "before the pick-up");
        buildLevel(goods(0, 0, 1, 0, 0));
        cFriendMan* first = &man(0);
        order(kWood, 1);
        auto* goal = dynamic_cast<cDeliveryGoal*>(level().getTransactionManager()->getGoals().front());
        ASSERT_TRUE(runUntil([&] { return first->getGlobalGoal() == goal; }));
        if (afterPickUp) {
            ASSERT_TRUE(runUntil([&] { return !goal->isGoingToSrc(); }));
        }
        // Before the pick-up the piece is still locked and simply stays so. After it the lock is
        // 0, and the piece goes from his hands back into the lock. Either way the stock stays at
        // 4.
        first->removeFromLevel();
        EXPECT_EQ(stock(kWood), 4);
        EXPECT_EQ(locked(kWood), 1) << "set aside again for the next man";
        EXPECT_TRUE(goal->isGoingToSrc());
        frame();

        cFriendMan& next = man(0);
        ASSERT_TRUE(runUntil([&] { return of(unit->getDeliveredCargo(), kWood) == 1; })) << "delivered after all";
        EXPECT_EQ(locked(kWood), 0);
        EXPECT_EQ(stock(kWood), 4);
        EXPECT_TRUE(unit->isUpgrading());
        // The unit can have its wood before the man has dropped the goal, so his release is waited
        // for separately.
        ASSERT_TRUE(runUntil([&] { return next.getGlobalGoal() == nullptr; }));
        EXPECT_EQ(next.getCargo().getTotal(true), 0);
        codeLevel().clearLevel();
        endTick();
    }
}

} // namespace
