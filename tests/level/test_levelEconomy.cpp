// The level's wealth: totals over the connected storages and the loading
// men, prices paid nearest storage first and then from the men's loads, a
// price the level cannot pay refused with nothing taken, the men count and
// the plan stock; and the player's order over the goal queue.
#include "engine/core/profileManager.h"
#include "game/level/level.h"
#include "game/level/transactionManager.h"
#include "game/level/levelObjectFactory.h"
#include "tests/support/boughtMan.h"
#include "tests/support/cargoLedger.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelText.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/recordingMan.h"
#include "tests/support/testStorage.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::RecordingGoal;
using rwtest::RecordingMan;
using rwtest::LevelModelTest;
using rwtest::TestStartPoint;
using rwtest::TestStorage;
using rwtest::tJournal;
using rwtest::tWarehouse;

using rwtest::thrownText;

// The goal type loadingMan hands out. A man holding such a goal has his cargo counted in the
// totals once he has left the source.
constexpr int32_t kLoadGoal = 9;

// Six points on a player road line, 100 apart; the start point on point 0,
// warehouses on points 2 and 5 and one more cut off from the roads.
class EconomyTest : public LevelModelTest {
protected:
    // The makers must be in place before buildLevel, since the build creates its objects through
    // them. The third warehouse stands on the road line like the others; the false passed to place
    // is what cuts it off, so its 50 of each kind must not show in a total or pay a price.
    void SetUp() override
    {
        LevelModelTest::SetUp();
        installLevelMakers();
        rwtest::installStorageMakers();
        std::string text = rwtest::pointsInARow(6) + "<Arcs>" + rwtest::arcsAlong(0, 5);
        text += R"(</Arcs><Buildings><Building Type="8"/><Building Type="9"/><Building Type="9"/>)"
                R"(<Building Type="9"/></Buildings>)";
        buildLevel(levelFile(text));
        m_start = rwtest::levelObjectOf<TestStartPoint>(level());
        const std::vector<tWarehouse*> warehouses = rwtest::levelObjectsOf<tWarehouse>(level());
        ASSERT_TRUE(m_start);
        ASSERT_EQ(warehouses.size(), 3u);
        m_near = warehouses[0];
        m_far = warehouses[1];
        m_cutOff = warehouses[2];
        m_start->place(0, true, goods(0, 0, 0, 0, 0));
        // Near and far are as seen from point 4: point 5 is 100 away and point 2 is 200. Seen from
        // the start point on point 0 the order turns round.
        m_near->place(5, true, goods(10, 0, 2, 0, 0));
        m_far->place(2, true, goods(10, 0, 2, 0, 0));
        m_cutOff->place(3, false, goods(50, 50, 50, 50, 50));
    }

    // The goals in m_goals belong to the test, but clearing the level deletes whatever is still
    // queued, so they are taken out first or they would be deleted twice. A test may have cleared
    // the level already, and then the queue is null. The men go after the level, which was given
    // plain pointers to them.
    void TearDown() override
    {
        if (cTransactionManager* queue = level().getTransactionManager())
            for (const auto& kept : m_goals)
                queue->removeGoal(kept.get());
        level().clear();
        m_men.clear();
        LevelModelTest::TearDown();
    }

    // A busy man on a load goal, carrying these goods.
    RecordingMan& loadingMan(const std::string& name, const sResources& cargo, bool leftSource = true)
    {
        m_men.push_back(std::make_unique<RecordingMan>(m_journal, name, m_men.size() + 1, true, &level()));
        RecordingMan& man = *m_men.back();
        level().addMan(&man);
        man.cargo = cargo;
        m_goals.push_back(std::make_unique<RecordingGoal>(m_journal, name + "load", -1, kLoadGoal));
        m_goals.back()->setGoingToSrc(!leftSource);
        // This writes an entry to the journal, so tests that compare the journal clear it after
        // making their men.
        man.setGlobalGoal(m_goals.back().get());
        return man;
    }

    // The wealth as one comparable value: the defaulted operator== compares the members in turn,
    // so a single check covers cargo, locks, loads and queue length.
    struct sSnapshot {
        std::vector<sResources> cargo;
        std::vector<sResources> locked;
        std::vector<sResources> carried;
        size_t queued = 0;
        bool operator==(const sSnapshot&) const = default;
    };
    sSnapshot snapshot()
    {
        sSnapshot s;
        // The element type is spelled out because the start point and the warehouses have
        // different pointer types. The cut-off warehouse is included, so goods taken from it would
        // show too.
        for (cCargoStorage* storage : std::initializer_list<cCargoStorage*>{m_start, m_near, m_far, m_cutOff}) {
            s.cargo.push_back(storage->getCargo());
            s.locked.push_back(storage->getLocked());
        }
        for (const auto& man : m_men)
            s.carried.push_back(man->cargo);
        s.queued = level().getTransactionManager()->getGoals().size();
        return s;
    }

    // Declared before the men and the goals, so it is destroyed after them; a goal still writes
    // its delete entry here.
    tJournal m_journal;
    std::vector<std::unique_ptr<RecordingMan>> m_men;
    std::vector<std::unique_ptr<RecordingGoal>> m_goals;
    TestStartPoint* m_start = nullptr;
    tWarehouse* m_near = nullptr;
    tWarehouse* m_far = nullptr;
    tWarehouse* m_cutOff = nullptr;
};

TEST_F(EconomyTest, TotalsCountConnectedStoragesAndMenWhoLeftTheSource)
{
    // Money is 10 + 10 from the connected warehouses; wood is 2 + 2 there and 3 on the carrier.
    // The fetcher's 7 wood and the cut-off warehouse stay out.
    loadingMan("carrier", goods(0, 0, 3, 0, 0));
    loadingMan("fetcher", goods(0, 0, 7, 0, 0), false);
    sResources totals;
    level().getGlobalResources(totals, true);
    EXPECT_EQ(totals, goods(20, 0, 7, 0, 0));
    EXPECT_EQ(level().getStorageCapacity(), 300);
    // Without a recount the cached totals come back as they were.
    m_near->setCargo(0, 0, 0, 0, 0);
    // A recount here would give 10 money and 5 wood, so the old figures show that false hands back
    // the cache.
    level().getGlobalResources(totals, false);
    EXPECT_EQ(totals, goods(20, 0, 7, 0, 0));
}

TEST_F(EconomyTest, StoragesByDistanceAreTheConnectedOnesNearestFirst)
{
    std::vector<cLevelObject*> storages;
    // From point 4 the paths are 100 to point 5, 200 to point 2 and 400 to point 0. The cut-off
    // warehouse on point 3 would tie for first place but is not listed.
    level().getStoragesByDistance(storages, 4);
    EXPECT_EQ(storages, (std::vector<cLevelObject*>{m_near, m_far, m_start}));
    EXPECT_FLOAT_EQ(m_near->floatProperty, 100.0f);
    EXPECT_FLOAT_EQ(m_start->floatProperty, 400.0f);
    // From point 1 the start point and the warehouse on point 2 are both 100 away, and the start
    // point is expected to win the tie.
    EXPECT_EQ(level().getNearestStorage(nullptr, 1, false), m_start);
}

TEST_F(EconomyTest, APriceIsPaidNearestStorageFirstThenFromTheLoads)
{
    RecordingMan& carrier = loadingMan("carrier", goods(0, 0, 3, 0, 0));
    RecordingMan& emptied = loadingMan("emptied", goods(0, 0, 0, 0, 0));
    emptied.cargo = goods(5, 0, 0, 0, 0);
    // Drops the entries made when the goals were set, so anything recorded later comes from the
    // payment.
    m_journal.clear();

    // There are 25 money and 7 wood to spend: 20 and 4 in the warehouses, 5 and 3 on the men. The
    // payment leaves 2 of each.
    EXPECT_TRUE(level().consumeGlobalResources(goods(23, 0, 5, 0, 0), 4));
    // Money: 10 from the near warehouse, 10 from the far one, 3 from the
    // men's loads; wood: 2, 2, then 1 from the carrier.
    EXPECT_EQ(m_near->getCargo(), goods(0, 0, 0, 0, 0));
    EXPECT_EQ(m_far->getCargo(), goods(0, 0, 0, 0, 0));
    EXPECT_EQ(carrier.cargo, goods(0, 0, 2, 0, 0));
    // He gives 3 of his 5 money and keeps 2, so he stays on his job and the journal is still
    // empty.
    EXPECT_EQ(emptied.cargo, goods(2, 0, 0, 0, 0));
    EXPECT_EQ(m_cutOff->getCargo(), goods(50, 50, 50, 50, 50));
    EXPECT_TRUE(m_journal.empty());

    // A man whose whole load is taken leaves his job.
    level().consumeGlobalResources(goods(2, 0, 0, 0, 0), 4);
    EXPECT_EQ(m_journal, (tJournal{"emptied.wait"}));
    EXPECT_EQ(level().getGlobalResourcesRef(), goods(0, 0, 2, 0, 0));
}

TEST_F(EconomyTest, APriceTheLevelCannotPayTakesNothing)
{
    loadingMan("carrier", goods(0, 0, 3, 0, 0));
    const sSnapshot before = snapshot();
    // Money and wood could be paid; stone cannot (the cut-off warehouse
    // does not count).
    EXPECT_EQ(thrownText([&] { level().consumeGlobalResources(goods(5, 0, 5, 1, 0), 4); }),
              "cTacticMap::consumeGlobalResources(): there is not enough global resources on the level");
    // The whole price has to be checked before anything is taken; paying kind by kind would
    // already have cost the near warehouse 5 money.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(m_journal.size() == 1);  // only the load goal taken at the start
}

TEST_F(EconomyTest, AZeroPriceTakesNothingAndStillRecounts)
{
    // The change goes straight to the storage, so only a recount brings it into the totals: 10, 0,
    // 2 from the near warehouse and 0, 4, 0 from this one make 10, 4, 2.
    m_far->setCargo(0, 4, 0, 0, 0);
    EXPECT_TRUE(level().consumeGlobalResources(goods(0, 0, 0, 0, 0), 0));
    EXPECT_EQ(level().getGlobalResourcesRef(), goods(10, 4, 2, 0, 0));
}

TEST_F(EconomyTest, MenAreCountedAndLimitedByTheStartPoint)
{
    // While menCreated is false the count is the start point's menAmount, here 4, and no man can
    // be added or bought, even with maxAmount at 0.
    m_start->menAmount = 4;
    m_start->maxAmount = 0;
    m_start->manCost = goods(5, 0, 0, 0, 0);
    level().updateGlobalResources(true);
    // Before the start point made its men.
    EXPECT_EQ(level().getMenCount(), 4);
    EXPECT_FALSE(level().canAddMan());
    EXPECT_FALSE(level().canBuyMan());

    // From here the men on the level are counted instead, so the count drops from 4 to 1.
    m_start->menCreated = true;
    loadingMan("m1", goods(0, 0, 0, 0, 0));
    EXPECT_EQ(level().getMenCount(), 1);
    EXPECT_TRUE(level().canAddMan());  // no limit
    EXPECT_TRUE(level().canBuyMan());
    m_start->maxAmount = 1;
    EXPECT_FALSE(level().canAddMan());
    m_start->maxAmount = 0;
    m_start->manCost = goods(21, 0, 0, 0, 0);
    EXPECT_FALSE(level().canBuyMan());
    // The price is set to zero so that money cannot be the reason: a graph only level sells no
    // men.
    level().setGraphOnly(true);
    m_start->manCost = goods(0, 0, 0, 0, 0);
    EXPECT_FALSE(level().canBuyMan());
}

TEST_F(EconomyTest, ABoughtManIsPaidFromTheStoresAndThePriceIsInTheLevelsLedger)
{
    // buyMan creates its man through the maker of this type, so the maker is set before the
    // purchase.
    setLevelObjectMaker(eLevelObjectType::FriendMan, rwtest::BoughtMan::make);
    m_start->menCreated = true;
    m_start->manCost = goods(15, 0, 3, 0, 0);
    level().updateGlobalResources(true);
    ASSERT_TRUE(level().canBuyMan());
    rwtest::CargoLedger ledger;
    ledger.start(level());
    // Kept as a copy: the consumed goods add up over time, so the price of this purchase is the
    // difference between after and before.
    const sResources consumed = level().getCargoFlow().getConsumed();

    level().buyMan();
    ASSERT_EQ(level().getMen().size(), 1u);
    EXPECT_EQ(level().getMen()[0]->getPointIndex(), 0) << "he comes in at the start point";
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::MenBought], 1);
    // Nearest the start point first: the warehouse on point 2 gives its 10
    // money and 2 wood, the one on point 5 the other 5 money and 1 wood;
    // the one cut off from the roads pays nothing.
    EXPECT_EQ(m_far->getCargo(), goods(0, 0, 0, 0, 0));
    EXPECT_EQ(m_near->getCargo(), goods(5, 0, 1, 0, 0));
    EXPECT_EQ(m_cutOff->getCargo(), goods(50, 50, 50, 50, 50));
    EXPECT_EQ(level().getGlobalResourcesRef(), goods(5, 0, 1, 0, 0));
    sResources spent = level().getCargoFlow().getConsumed();
    for (int32_t k = 0; k < kCargoTypeCount; ++k)
        spent.amounts[static_cast<size_t>(k)] -= consumed.amounts[static_cast<size_t>(k)];
    EXPECT_EQ(spent, goods(15, 0, 3, 0, 0)) << "the level reports the price consumed";
    EXPECT_EQ(ledger.check(level()), "");

    // One the level can no longer pay is not made, and nothing is taken;
    // the buy button tells the rest (drawn disabled), no lack is shown.
    struct LackPanel final : rwtest::QuietControlPanel {
        void showLack(const sResources&, int32_t) override { ++lacks; }
        void setCanBuyMan(bool can) override { canBuy = can; }
        int32_t lacks = 0;
        // Starts true, so only a call from the level can turn it false. The panel is not handed to
        // the level anywhere here; constructing it is enough for it to receive the calls.
        bool canBuy = true;
    } panel;
    level().buyMan();
    EXPECT_EQ(panel.lacks, 0);
    EXPECT_FALSE(panel.canBuy);
    EXPECT_EQ(level().getMen().size(), 1u);
    EXPECT_EQ(level().getGlobalResourcesRef(), goods(5, 0, 1, 0, 0));
    EXPECT_EQ(ledger.check(level()), "");
}

TEST_F(EconomyTest, MarketTasksResetTheStockOfThePlansTheySell)
{
    struct Task final : iMarketTask {
        int32_t id;
        bool completed;
        sResources price;
        Task(int32_t i, bool c) : id(i), completed(c) {}
        int32_t getProductId() const override { return id; }
        const sResources& getPrice() const override { return price; }
        bool isCompleted() const override { return completed; }
        void setCompleted(bool c) override { completed = c; }
    };
    Task sells(7, false), done(8, false), invalid(40, false);
    done.completed = true;
    level().setProductCount(7, 3);
    level().setProductCount(8, 2);
    // Only the open sale of plan 7 resets its stock, from 3 to 0; the finished sale of plan 8
    // leaves its 2 alone.
    level().registerMarketTasks({&sells, &done, &invalid});
    EXPECT_EQ(level().getProductCount(7), 0);
    EXPECT_EQ(level().getProductCount(8), 2);
    EXPECT_EQ(level().getProductCount(-1), 0);
    EXPECT_EQ(level().getMarketTaskByProduct(7), &sells);
    EXPECT_EQ(level().getMarketTaskByProduct(40), nullptr);
    // Gaining the plan also takes it off the market: the stock goes from 0 to 2 and the task is no
    // longer found.
    level().addProduct(7, 2);
    EXPECT_EQ(level().getProductCount(7), 2);
    EXPECT_EQ(level().getMarketTaskByProduct(7), nullptr);
}

// A plan sold in a shop: its id, and whether the sale is over.
struct SoldPlan final : iMarketTask {
    SoldPlan(int32_t plan, bool over) : id(plan), completed(over) {}
    int32_t getProductId() const override { return id; }
    const sResources& getPrice() const override { return price; }
    bool isCompleted() const override { return completed; }
    void setCompleted(bool over) override { completed = over; }
    int32_t id;
    bool completed;
    sResources price;
};

TEST_F(EconomyTest, GrantingTheShopsPlansCompletesItsSalesAndGivesOneOfEachPlan)
{
    SoldPlan idol(26, false), catapult(31, false), soldOut(8, true);
    level().setProductCount(8, 2);
    level().registerMarketTasks({&idol, &catapult, &soldOut});
    ASSERT_TRUE(level().hasShopPlans());

    level().grantShopProducts();
    EXPECT_TRUE(idol.completed);
    EXPECT_TRUE(catapult.completed);
    EXPECT_EQ(level().getProductCount(26), 1);
    EXPECT_EQ(level().getProductCount(31), 1);
    EXPECT_EQ(level().getProductCount(8), 2) << "a sale that was over is not the shop's to give";
    // The shop sells nothing more, and a second grant gives nothing.
    EXPECT_FALSE(level().hasShopPlans());
    EXPECT_EQ(level().getMarketTaskByProduct(26), nullptr);
    // Both sales are finished by now, so the counts stay at 1 instead of rising to 2.
    level().grantShopProducts();
    EXPECT_EQ(level().getProductCount(26), 1);
    EXPECT_EQ(level().getProductCount(31), 1);
}

// A sort needs a strict order, so equal lengths must compare false; 250 against 250 is that case.
// The storage pointers are null, so the length alone decides.
TEST(StorageOrder, OnlyAStrictlyShorterPathComesFirst)
{
    struct Case {
        float a, b;
        bool aFirst;
    };
    for (const Case& c : {Case{100.0f, 400.0f, true}, Case{400.0f, 100.0f, false}, Case{250.0f, 250.0f, false}}) {
        const sStorageByDistance a{nullptr, c.a};
        const sStorageByDistance b{nullptr, c.b};
        EXPECT_EQ(compareByPathLength(a, b), c.aFirst) << c.a << " against " << c.b;
    }
}

// The player's right click over the goal queue.
TEST_F(EconomyTest, ClearingTasksKeepsStartedOrdersAndCancelsWholeOrders)
{
    cTransactionManager& queue = *level().getTransactionManager();
    // Queues a goal that the test itself owns; TearDown takes it off the queue again. Goals with
    // the same transaction number form one order.
    auto add = [&](const std::string& name, int32_t transaction, bool owns) -> RecordingGoal& {
        m_goals.push_back(std::make_unique<RecordingGoal>(m_journal, name, transaction, 3));
        m_goals.back()->m_ownsTransaction = owns;
        m_goals.back()->setDstPoint(1);
        m_goals.back()->setGoingToSrc(false);
        queue.addGoal(m_goals.back().get());
        return *m_goals.back();
    };
    add("a1", 1, false);
    add("a2", 1, false);
    add("a3", 1, false);
    // Taken off the queue at once and later given to the holder, so it is an order that only a man
    // still carries.
    RecordingGoal& own = add("own", 2, true);
    // Not queued under the test's ownership: the queue deletes it.
    queue.removeGoal(&own);
    auto* ownQueued = new RecordingGoal(m_journal, "ownQueued", 3, 3);
    ownQueued->m_ownsTransaction = true;
    queue.addGoal(ownQueued);

    RecordingMan& worker = loadingMan("w", goods(0, 0, 0, 0, 0));
    RecordingMan& holder = loadingMan("h", goods(0, 0, 0, 0, 0));
    holder.setGlobalGoal(&own);
    worker.setGlobalGoal(nullptr);
    // The oldest goal (a1) to the worker, as the frame's pass does it.
    int32_t served = -1;
    // The worker is the only candidate and the rating is 1 for any man, so he gets the oldest
    // goal.
    EXPECT_EQ(assignOldestGoal(queue, {&worker}, served, [](iMan&, int32_t) { return 1.0f; }, {}),
              eAssignmentPass::Assigned);
    EXPECT_TRUE(queue.isStarted(1));
    EXPECT_TRUE(level().hasGoalOfType(3));
    EXPECT_FALSE(level().hasGoalOfType(14));
    m_journal.clear();

    level().clearTasks();
    // Queued goals come first, then those held by men. The queue cancels and deletes ownQueued;
    // own is off the queue and is only cancelled.
    EXPECT_EQ(m_journal, (tJournal{"ownQueued.cancel", "ownQueued.delete", "own.cancel"}));
    // These are a2 and a3: a1 left the queue when it was assigned, and with it their order had
    // started.
    EXPECT_EQ(queue.getGoals().size(), 2u);
}

TEST_F(EconomyTest, UpgradeGoalsAreFoundQueuedOrHeldAndCancelledByTransaction)
{
    cTransactionManager& queue = *level().getTransactionManager();
    m_goals.push_back(std::make_unique<RecordingGoal>(m_journal, "up", 4, kUpgradeGoalType));
    RecordingGoal* up = m_goals.back().get();
    up->setDstPoint(2);
    queue.addGoal(up);
    EXPECT_TRUE(level().hasUpgradeGoalFor(2));
    EXPECT_FALSE(level().hasUpgradeGoalFor(3));
    // Takes the goal out without deleting it, so it can be given to a man below.
    queue.removeGoal(up);
    EXPECT_FALSE(level().hasUpgradeGoalFor(2));
    RecordingMan& worker = loadingMan("w", goods(0, 0, 0, 0, 0));
    worker.setGlobalGoal(up);
    EXPECT_TRUE(level().hasUpgradeGoalFor(2));
    m_journal.clear();
    // No goal has transaction 5, so this call must leave no entry; the single one expected comes
    // from transaction 4.
    level().cancelGoalsOfTransaction(5);
    level().cancelGoalsOfTransaction(4);
    EXPECT_EQ(m_journal, (tJournal{"up.cancel"}));
}

TEST_F(EconomyTest, TheQueueGoesWithTheLevel)
{
    // Not kept in m_goals: the queue owns this goal and deletes it when the level is cleared.
    auto* queued = new RecordingGoal(m_journal, "q", 1);
    level().getTransactionManager()->addGoal(queued);
    level().clear();
    EXPECT_EQ(level().getTransactionManager(), nullptr);
    EXPECT_EQ(m_journal, (tJournal{"q.delete"}));
    EXPECT_FALSE(level().hasGoalOfType(0));
}

} // namespace
