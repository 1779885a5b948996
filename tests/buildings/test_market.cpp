// The market's schedule (free mode and order mode) as tables over the
// market's clock, its orders with their goals and flying numbers, the
// performed operation, the tasks' saved records, and the shop's upgrade
// plans.
#include "engine/core/profileManager.h"
#include "game/common/profileVariables.h"
#include "game/level/levelStatistics.h"
#include "game/level/progressFloatExt.h"
#include "tests/buildings/tradeFixture.h"
#include "tests/support/memoryArch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::MemoryArch;
using rwtest::TradeModelTest;

// Adds schedule stepping and ordering to the trade fixture. Both helpers use m_market, so a test
// calls buildMarket first, and order() also needs goods placed if the task has a price.
class MarketTest : public TradeModelTest {
protected:
    // What is offered after each step of one second, from clock 0.
    std::vector<std::string> offeredOverTime(int steps)
    {
        // Entry i is read after step i + 1 but shows the schedule as of second i: a task with
        // start_time 2 first appears in the third entry.
        std::vector<std::string> out;
        for (int i = 0; i < steps; ++i) {
            m_market->runSchedule(1.0f);
            out.push_back(offered());
        }
        return out;
    }

    // Orders the task with the level's goods counted anew.
    void order(cMarketTask& t)
    {
        // The recount makes goods that a test has just placed on buildings part of what the order
        // can be paid from.
        level().updateGlobalResources(true);
        t.createUpgradeGoals();
    }
};

// One row of the schedule table: the market's XML and what must be on offer after each second.
struct ScheduleCase {
    const char* name;
    // Goes onto the market itself; Ordered="1" selects order mode and an empty string leaves free
    // mode.
    const char* attributes;
    const char* tasks;
    // One entry per one-second step, so its length also sets how long the case runs. Ids on offer
    // together are joined by spaces, and "-" stands for no task on offer.
    std::vector<std::string> offered;
};

// Traced for the first case, start 2, length 3, delay 1: a is open for seconds 2 to 4, closed for
// second 5, and open again from 6, so the start time is not waited for a second time. In order
// mode the tasks follow one another instead, and the first start is likewise waited for once: a,
// a, b, then a again at once.
TEST_F(MarketTest, TheScheduleOffersTasksByStartLengthDelayRepeatAndDependency)
{
    const std::vector<ScheduleCase> cases = {
        // Free mode.
        {"start, length, delay, repeat", "",
         R"(<T id="a" start_time="2" length="3" delay="1"/>)",
         {"-", "-", "a", "a", "a", "-", "a", "a"}},
        {"ends without repeat", "", R"(<T id="a" start_time="1" length="2" repeat="0"/>)",
         {"-", "a", "a", "-", "-", "-"}},
        {"length 0 is for good", "", R"(<T id="a" start_time="1" length="0" repeat="0"/>)",
         {"-", "a", "a", "a", "a"}},
        {"a dependency never performed", "",
         R"(<T id="a" length="0"/><T id="b" depends="a" length="0"/><T id="c" depends="no" length="0"/>)"
         R"(<T id="d" depends="nobody" length="0"/>)",
         {"a c d", "a c d", "a c d"}},
        // Order mode.
        {"order, repeated", R"(Ordered="1")",
         R"(<T id="a" start_time="1" length="2"/><T id="b" length="1"/>)",
         {"-", "a", "a", "b", "a", "a", "b"}},
        {"order without repeat ends", R"(Ordered="1")",
         R"(<T id="a" start_time="1" length="2" repeat="0"/><T id="b" length="1"/>)",
         {"-", "a", "a", "b", "-", "-", "-"}},
        {"order skips a task whose dependency is not met", R"(Ordered="1")",
         R"(<T id="a" length="2"/><T id="b" depends="a" length="2"/><T id="c" length="2"/>)",
         // The skipped task's time is not added: c ends when b would have.
         {"a", "a", "-", "c", "a", "a"}},
        {"order with a negative first start never opens", R"(Ordered="1")",
         R"(<T id="a" start_time="-1" length="2"/><T id="b" length="1"/>)",
         {"-", "-", "-", "-"}},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        buildMarket(eLevelObjectType::Shop, c.tasks, c.attributes);
        EXPECT_EQ(offeredOverTime(static_cast<int>(c.offered.size())), c.offered);
        // Each case needs a level of its own. The pointer is dropped with the level it belonged
        // to, and the tick is ended before the next market is built.
        clearLevel();
        m_market = nullptr;
        endTick();
    }
}

// The same start_time of -1 means a random start in free mode; in order mode on the first task it
// holds the whole order, so five seconds of stepping leave the clock at 0.
TEST_F(MarketTest, AnOrderWithANegativeFirstStartKeepsItsClockStill)
{
    buildMarket(eLevelObjectType::Shop, R"(<T id="a" start_time="-1" length="2"/>)", R"(Ordered="1")");
    offeredOverTime(5);
    EXPECT_EQ(m_market->getClock(), 0.0f);
}

// The drawn length differs from run to run, so no exact sequence is expected, only that a comes to
// an end and b gets its turn within twelve seconds.
TEST_F(MarketTest, ARandomLengthInOrderModeIsDrawnAndTheOrderGoesOn)
{
    buildMarket(eLevelObjectType::Shop, R"(<T id="a" length="-1"/><T id="b" length="1"/>)", R"(Ordered="1")",
                R"(random_duration="4")");
    const std::vector<std::string> seen = offeredOverTime(12);
    EXPECT_GE(m_market->getNextTime(), 0.0f);
    // All twelve one-second steps are counted, unlike with a negative first start, which stops the
    // clock.
    EXPECT_EQ(m_market->getClock(), 12.0f);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "b"), seen.end());
}

// The draw is checked by its range alone, both ends included, since its value changes from run to
// run.
TEST_F(MarketTest, ARandomStartFallsWithinTheRandomPeriod)
{
    buildMarket(eLevelObjectType::Shop, R"(<T id="a" start_time="-1" length="0"/>)", "", R"(random_period="5")");
    EXPECT_EQ(m_market->getRandomPeriod(), 5.0f);
    // Must stop the test if it fails: front() on an empty schedule is undefined.
    ASSERT_EQ(m_market->getSchedule().size(), 1u);
    EXPECT_GE(m_market->getSchedule().front().time, 0.0f);
    EXPECT_LE(m_market->getSchedule().front().time, 5.0f);
    m_market->setRandomPeriod(7.0f);
    EXPECT_EQ(m_market->getRandomPeriod(), 7.0f);
}

// Tasks are looked up by id, so the second a replaces the first there and two tasks remain of
// three. The order is a plain sequence and keeps all three, with the replaced a as a separate
// object at its old place.
TEST_F(MarketTest, ALaterTaskOfARepeatedIdTakesItsPlaceWhileTheOrderKeepsBoth)
{
    buildMarket(eLevelObjectType::Shop,
                R"(<T id="a" index="0" length="0"/><T id="b" length="0"/><T id="a" index="2" length="0"/>)");
    ASSERT_EQ(m_market->getTasks().size(), 2u);
    EXPECT_EQ(task("a").getIndex(), 2);
    ASSERT_EQ(m_market->getOrder().size(), 3u);
    EXPECT_EQ(m_market->getOrder()[0]->getIndex(), 0);
    EXPECT_NE(m_market->getOrder()[0], &task("a"));
    EXPECT_EQ(m_market->getOrder()[2], &task("a"));
    // Only the map's tasks are scheduled and offered.
    m_market->runSchedule(1.0f);
    EXPECT_EQ(offered(), "a b");
    // The a on offer is the later one; its namesake with index 0 stays inactive although it is
    // still in the order.
    EXPECT_FALSE(m_market->getOrder()[0]->isActive());
}

// Three kinds of bad amount: a negative one, two whose sum of 4,000,000,000 no longer fits a
// signed 32-bit integer, and a single one that does fit but is still far too large.
TEST_F(MarketTest, ATaskWithANegativeOrOverlargeCargoIsRefusedWhenTheLevelIsRead)
{
    // A billion pieces of wood are a billion errands to order at once.
    for (const char* cargo : {R"(<src_cargo Money="-5"/>)", R"(<dst_cargo Wood="2000000000" Iron="2000000000"/>)",
                              R"(<dst_cargo Wood="1000000000"/>)"}) {
        SCOPED_TRACE(cargo);
        EXPECT_THROW(buildMarket(eLevelObjectType::Shop, std::string(R"(<T id="a">)") + cargo + "</T>"), std::string);
        // The build stopped halfway by throwing, so what it had set up is cleared before the next
        // cargo is tried.
        clearLevel();
        m_market = nullptr;
        endTick();
    }
}

// Money travels as one load whatever its amount, other goods piece by piece. The price of 10 money
// and 2 wood gives 1 + 2 = 3 deliveries, and the yield of 30 money and 3 wood gives 1 + 3 = 4
// loads.
TEST_F(MarketTest, AnOrderQueuesItsDeliveriesOneWorkerAndTheYieldsLoads)
{
    buildMarket(eLevelObjectType::Shop,
                R"(<T id="a" length="0"><src_cargo Money="10" Wood="2"/><dst_cargo Money="30" Wood="3"/></T>)");
    // The arguments of goods() run money, food, wood, stone, iron. The price is split over two
    // buildings, so the order has to draw on both.
    m_start->place(1, true, goods(10, 0, 0, 0, 0));
    m_warehouse->place(0, true, goods(0, 0, 2, 0, 0));
    m_market->runSchedule(1.0f);
    cMarketTask& a = task("a");
    level().updateGlobalResources(true);
    ASSERT_TRUE(a.canStart());
    order(a);

    const std::vector<cGoal*> deliveries = queuedOfType(4);
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0]->getAmount(), 10);
    // Goals of type 10 are the worker's; type 4 are the deliveries to the market and type 9 the
    // loads of the yield.
    EXPECT_EQ(queuedOfType(10).size(), 1u);
    const std::vector<cGoal*> loads = queuedOfType(9);
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[0]->getAmount(), 30);
    EXPECT_EQ(loads[0]->getCargoType(), 0);
    for (std::size_t i = 1; i < loads.size(); ++i) {
        EXPECT_EQ(loads[i]->getAmount(), 1);
        EXPECT_EQ(loads[i]->getCargoType(), static_cast<int32_t>(eCargoType::Wood));
    }
    EXPECT_TRUE(a.isDelivering());
    ASSERT_EQ(a.getPendingOrders().size(), 1u);
    // Every goal of the order is of its one transaction; the loads wait.
    for (cGoal* goal : queuedOfType(9))
        EXPECT_TRUE(goal->checkTransaction(0));
    EXPECT_EQ(deliveries[0]->getTransactionId(), a.getPendingOrders().front());
}

// The money is there but only one wood of the two, so a partly covered price must count as not
// payable.
TEST_F(MarketTest, AnOrderTheLevelCannotPayTakesNothing)
{
    buildMarket(eLevelObjectType::Shop, R"(<T id="a" length="0"><src_cargo Money="10" Wood="2"/></T>)");
    m_start->place(1, true, goods(10, 0, 1, 0, 0));
    m_market->runSchedule(1.0f);
    cMarketTask& a = task("a");
    level().updateGlobalResources(true);
    EXPECT_FALSE(a.canStart());
    // Ordering without heeding canStart throws, and it has to do so before a goal is queued or any
    // cargo is touched: the checks below find no goals, the start's goods whole and the task idle.
    EXPECT_THROW(order(a), std::string);
    EXPECT_TRUE(level().getTransactionManager()->getGoals().empty());
    EXPECT_EQ(m_start->getCargo(), goods(10, 0, 1, 0, 0));
    EXPECT_TRUE(a.isIdle());
    EXPECT_TRUE(a.getPendingOrders().empty());
}

// Spent amounts are placed 50 apart to the left. Gained ones alternate sides: 1, then -50 and 51,
// then -100 and 101. Stone is not in the price, so only four spent numbers fly.
TEST_F(MarketTest, SpentAmountsFlyLeftwardsAndGainedOnesLeftAndRight)
{
    buildMarket(eLevelObjectType::Shop,
                R"(<T id="a" length="0"><src_cargo Money="1" Food="2" Wood="3" Iron="5"/>)"
                R"(<dst_cargo Money="1" Food="1" Wood="1" Stone="1" Iron="1"/></T>)");
    m_start->place(1, true, goods(1, 2, 3, 0, 5));
    m_market->runSchedule(1.0f);
    cMarketTask& a = task("a");
    order(a);
    EXPECT_EQ(flyingOffsets(), (std::vector<float>{0.0f, -50.0f, -100.0f, -150.0f}));
    // The arrival alone performs the operation here; no delivery is reported first, as only the
    // numbers matter.
    a.onWorkerArrived();
    const std::vector<float> all = flyingOffsets();
    ASSERT_EQ(all.size(), 9u);
    // The four spent numbers are still in the list, 4 + 5 = 9, so the gained ones start at index
    // 4.
    EXPECT_EQ(std::vector<float>(all.begin() + 4, all.end()), (std::vector<float>{1.0f, -50.0f, 51.0f, -100.0f, 101.0f}));
}

TEST_F(MarketTest, APerformedOperationAddsTheYieldCountsTheDealAndEndsTheOrder)
{
    buildMarket(eLevelObjectType::Shop,
                R"(<T id="a" length="0" repeat="0"><src_cargo Money="5"/><dst_cargo Wood="3" Money="7"/></T>)");
    m_start->place(1, true, goods(5, 0, 0, 0, 0));
    m_market->runSchedule(1.0f);
    cMarketTask& a = task("a");
    order(a);
    // Read before the operation is performed, because that takes the transaction off the pending
    // list.
    const int32_t transaction = a.getPendingOrders().front();
    // The steps of a trade in their order: the price arrives (cargo type 0 is money), the task
    // turns to its worker, and the worker's arrival performs it.
    a.addDelivered(0, 5);
    a.setUpgrading();
    a.onWorkerArrived();
    EXPECT_TRUE(a.isCompleted());
    EXPECT_TRUE(a.getFlagA());
    // Length 0 would keep the task on offer for good, but repeat="0" withdraws it once performed.
    EXPECT_FALSE(a.isActive());
    EXPECT_TRUE(a.isIdle());
    EXPECT_FALSE(a.hasTransaction(transaction));
    // Only the yield reaches the market's cargo; the 5 money delivered as the price is not added
    // to it.
    EXPECT_EQ(m_market->getCargo(), goods(7, 0, 3, 0, 0));
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::ShopDeals], 1);
    // The loads may go now.
    for (cGoal* goal : queuedOfType(9))
        EXPECT_FALSE(goal->checkTransaction(0));
}

// The bar over the market is the trade's delivered price: it stands on the
// market from the panel's place while an order runs, fills as the price
// arrives, and goes when the order is performed. The trade's own
// "Progress" bar is not shown for it.
TEST_F(MarketTest, AnOrdersBarOnTheMarketFillsAsItsPriceArrives)
{
    // Has to be set before buildMarket, since the task and its bars exist once the market is
    // built.
    m_marketTaskSettings = R"(<MarketTask><Progress ProgressMaxValue="1"/>)"
                           R"(<CargoProgress ProgressMaxValue="1"/></MarketTask>)";
    buildMarket(eLevelObjectType::Shop, R"(<T id="a" length="0"><src_cargo Money="4" Wood="2"/><dst_cargo Food="1"/></T>)",
                "", R"(progress_panel_pos="10,-20")");
    m_start->place(1, true, goods(4, 0, 2, 0, 0));
    m_market->runSchedule(1.0f);
    cMarketTask& a = task("a");
    cProgressFloatExt* bar = a.getDeliveredStorage().getProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), m_market);
    order(a);
    // What the menu does once it placed the order.
    m_market->updateProgressPanels();
    EXPECT_TRUE(bar->getOwnVisible());
    EXPECT_EQ(bar->getPosition().x, m_market->getPosition().x + 10.0f);
    EXPECT_EQ(bar->getPosition().y, m_market->getPosition().y - 20.0f);
    // The maximum is the number of pieces in the price, 4 money + 2 wood = 6, and replaces the 1
    // from the settings.
    EXPECT_EQ(bar->getMaxValue(), 6.0f);
    EXPECT_EQ(bar->getValue(), 0.0f);
    // Every piece counts the same whatever its kind: 4 money brings the bar to 4, and the 2 wood
    // that follow fill it to 6.
    a.addDelivered(0, 4);
    EXPECT_EQ(bar->getValue(), 4.0f);
    a.addDelivered(2, 2);
    EXPECT_EQ(bar->getValue(), 6.0f);
    ASSERT_NE(a.getProgressBar(), nullptr);
    EXPECT_FALSE(a.getProgressBar()->getOwnVisible());
    a.setUpgrading();
    a.onWorkerArrived();
    // Hidden and also set back to 0, so a later order does not begin with a full bar.
    EXPECT_FALSE(bar->getOwnVisible());
    EXPECT_EQ(bar->getValue(), 0.0f);
}

TEST_F(MarketTest, ARepeatingTaskOrderedTwiceDeliversAgainAfterTheFirstIsPerformed)
{
    buildMarket(eLevelObjectType::Shop, R"(<T id="a" length="0"><src_cargo Money="5"/><dst_cargo Wood="1"/></T>)");
    // Exactly enough for two orders at 5 each, which is why canStart still holds after the first.
    m_start->place(1, true, goods(10, 0, 0, 0, 0));
    m_market->runSchedule(1.0f);
    cMarketTask& a = task("a");
    order(a);
    ASSERT_TRUE(a.canStart());
    order(a);
    ASSERT_EQ(a.getPendingOrders().size(), 2u);
    const int32_t second = a.getPendingOrders().back();
    // The second order's deliveries wait for the first to be performed.
    for (cGoal* goal : queuedOfType(4))
        EXPECT_EQ(goal->checkTransaction(0), goal->getTransactionId() == second);
    a.addDelivered(0, 5);
    a.setUpgrading();
    a.onWorkerArrived();
    // With an order still pending the task goes back to delivering instead of idle, and the second
    // transaction becomes its first.
    EXPECT_TRUE(a.isDelivering());
    EXPECT_EQ(a.getFirstTransaction(), second);
    // checkTransaction returns true while a goal has to wait, so false means these deliveries may
    // now set out.
    for (cGoal* goal : queuedOfType(4)) {
        if (goal->getTransactionId() == second) {
            EXPECT_FALSE(goal->checkTransaction(0));
        }
    }
    EXPECT_TRUE(a.isActive());
}

// A trade that costs nothing has no delivery that would end its delivering:
// its next order goes straight to its worker, or the worker would wait for
// ever and the order's yield never come.
TEST_F(MarketTest, TheNextOrderOfATradeThatCostsNothingGoesStraightToItsWorker)
{
    buildMarket(eLevelObjectType::Shop, R"(<T id="a" length="0"><dst_cargo Wood="1"/></T>)");
    m_market->runSchedule(1.0f);
    cMarketTask& a = task("a");
    order(a);
    // With nothing to deliver, even the first order skips delivering and is at once in its
    // worker's stage.
    EXPECT_TRUE(a.isUpgrading());
    order(a);
    ASSERT_EQ(a.getPendingOrders().size(), 2u);
    // Performing the first order takes it off the list and must itself move the second on to its
    // worker, as no delivery will come to do it.
    a.onWorkerArrived();
    ASSERT_EQ(a.getPendingOrders().size(), 1u);
    EXPECT_TRUE(a.isUpgrading());
    const int32_t second = a.getPendingOrders().front();
    for (cGoal* goal : queuedOfType(10))
        if (goal->getTransactionId() == second) {
            EXPECT_FALSE(goal->checkTransaction(0)) << "its worker may go";
        }
}

// Both tasks start in the level file as b then a, with delays that differ from their start times,
// so a changed order and a replaced start time both show after the restore.
TEST_F(MarketTest, ATaskRecordHoldsItsFieldsAndARestoredTaskWaitsForItsDelay)
{
    buildMarket(eLevelObjectType::Shop,
                R"(<T id="b" index="0" start_time="3" length="4" delay="6" repeat="0" product_id="-1">)"
                R"(<src_cargo Money="1" Iron="2"/><dst_cargo Food="3"/></T>)"
                R"(<T id="a" index="1" start_time="1" length="0" delay="2"/>)");
    task("b").setCompleted(true);
    MemoryArch writer(false);
    task("b").saveState(writer);
    // Fixes the record's size for this task at 105 bytes, so a field added, dropped or resized in
    // saving is noticed.
    EXPECT_EQ(writer.bytes().size(), 28u + 4 + 5 + 4 + 12 + 2 + 8 + 40 + 2);

    MemoryArch whole(false);
    m_market->save(whole);
    MemoryArch reader(true, whole.bytes());
    m_market->restore(reader);
    // The restore must use up exactly what was saved; a byte too many or too few would shift
    // whatever is read after the market.
    EXPECT_EQ(reader.getPosition(), reader.getSize());
    ASSERT_EQ(m_market->getOrder().size(), 2u);
    // The record's order, which is by id, whatever the level file's was.
    EXPECT_EQ(m_market->getOrder()[0]->getId(), "a");
    EXPECT_EQ(m_market->getOrder()[1]->getId(), "b");
    cMarketTask& b = task("b");
    EXPECT_TRUE(b.isCompleted());
    EXPECT_FALSE(b.isActive());
    EXPECT_FALSE(b.getRepeat());
    // The start of 3 from the level file has given way to the delay of 6; for task a likewise 1
    // becomes 2.
    EXPECT_EQ(b.getStartTime(), 6.0f);
    EXPECT_EQ(b.getLength(), 4.0f);
    EXPECT_EQ(b.getPrice(), goods(1, 0, 0, 0, 2));
    EXPECT_EQ(b.getDstCargo(), goods(0, 3, 0, 0, 0));
    EXPECT_EQ(task("a").getStartTime(), 2.0f);

    // A record cut off is refused and leaves the tasks as they were.
    MemoryArch cut(true, whole.bytes().substr(0, whole.bytes().size() - 30));
    // The record breaks off 30 bytes early, after part of it could already be read, so the
    // existing tasks may only be replaced once all of it has been.
    EXPECT_THROW(m_market->restore(cut), std::string);
    EXPECT_EQ(m_market->getOrder().size(), 2u);
    EXPECT_TRUE(task("b").isCompleted());
}

// A task set field by field saves and restores what was set.
TEST_F(MarketTest, ATaskSetFieldByFieldKeepsItsFieldsThroughItsRecord)
{
    // The record of a is read into b, which has none of these values, so each one found there
    // afterwards must have come from the record.
    buildMarket(eLevelObjectType::Shop, R"(<T id="a"/><T id="b"/>)");
    cMarketTask& a = task("a");
    a.setIndex(4);
    a.setId("c");
    a.setDepends("b");
    a.setStartTime(3.0f);
    a.setLength(5.0f);
    a.setDelay(7.0f);
    a.setRepeat(false);
    a.setProductId(12);
    // Both flags are raised on purpose: were they saved, b would come out with them set.
    a.setFlagA(true);
    a.setFlagB(true);
    EXPECT_TRUE(a.getFlagA());
    EXPECT_TRUE(a.getFlagB());
    MemoryArch writer(false);
    a.saveState(writer);
    cMarketTask& b = task("b");
    MemoryArch reader(true, writer.bytes());
    b.restoreState(reader);
    EXPECT_EQ(b.getIndex(), 4);
    EXPECT_EQ(b.getId(), "c");
    EXPECT_EQ(b.getDepends(), "b");
    EXPECT_EQ(b.getLength(), 5.0f);
    EXPECT_EQ(b.getDelay(), 7.0f);
    // A restored task is first offered after its delay.
    EXPECT_EQ(b.getStartTime(), 7.0f);
    EXPECT_FALSE(b.getRepeat());
    EXPECT_EQ(b.getProductId(), 12);
    // Neither flag is part of the record.
    EXPECT_FALSE(b.getFlagA());
    EXPECT_FALSE(b.getFlagB());
}

// Length 0 normally means on offer for good, so only the saved completion can keep this task back.
TEST_F(MarketTest, ALengthZeroTaskPerformedBeforeASaveIsNotOfferedAgain)
{
    buildMarket(eLevelObjectType::Shop, R"(<T id="a" length="0" repeat="0"/>)");
    task("a").setCompleted(true);
    MemoryArch whole(false);
    m_market->save(whole);
    MemoryArch reader(true, whole.bytes());
    m_market->restore(reader);
    // Setting the market up again after the restore must not put the performed task back on offer.
    m_market->init();
    EXPECT_EQ(offeredOverTime(3), (std::vector<std::string>{"-", "-", "-"}));
}

TEST_F(MarketTest, APlanOnSaleStartsAtNoneAndIsKeptInTheProfileOnceBought)
{
    // Written before the level is built, so that the build meets a purchase from earlier and has
    // to start the count at 0 all the same.
    Engine::cProfileManager::setInt(makeIndexedKey(profileKey::product, 21), 1);
    buildMarket(eLevelObjectType::Shop,
                R"(<T id="p" length="0" product_id="21"><src_cargo Money="5"/></T>)");
    // Bought in an earlier level, on sale again here: to be bought again.
    EXPECT_EQ(level().getProductCount(21), 0);
    // A task is found by its product only while the plan is not yet bought; after the purchase the
    // same call gives null, even though the task is still active.
    EXPECT_NE(level().getMarketTaskByProduct(21), nullptr);
    m_start->place(1, true, goods(5, 0, 0, 0, 0));
    m_market->runSchedule(1.0f);
    cMarketTask& p = task("p");
    order(p);
    p.addDelivered(0, 5);
    p.setUpgrading();
    p.onWorkerArrived();
    EXPECT_EQ(level().getProductCount(21), 1);
    // The earlier purchase and this one do not add up: the profile holds 1, not 2.
    EXPECT_EQ(Engine::cProfileManager::getInt(makeIndexedKey(profileKey::product, 21)), 1);
    EXPECT_EQ(level().getMarketTaskByProduct(21), nullptr);
    // Repeating by default, it stays on offer.
    EXPECT_TRUE(p.isActive());

    // Restored, the performed plan task stays completed and withdrawn.
    MemoryArch whole(false);
    m_market->save(whole);
    MemoryArch reader(true, whole.bytes());
    m_market->restore(reader);
    m_market->init();
    EXPECT_TRUE(task("p").isCompleted());
    // The task was still active when saved, as it repeats, so being withdrawn here comes from the
    // restore of a completed task.
    EXPECT_FALSE(task("p").isActive());
    EXPECT_EQ(level().getProductCount(21), 1);
}

} // namespace
