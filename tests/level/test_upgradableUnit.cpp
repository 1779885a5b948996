// The upgrade part of what the player pays for: levels and what they ask,
// the delivery goals made from storages and from loading men under one
// transaction, the order that checks before it commits, the men needed,
// the end of an upgrade and the saved record.
#include "game/level/transactionManager.h"
#include "game/level/upgradableUnit.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelText.h"
#include "tests/support/memoryArch.h"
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
using rwtest::LevelModelTest;
using rwtest::RecordingGoal;
using rwtest::RecordingMan;
using rwtest::TestStartPoint;
using rwtest::TestStorage;
using rwtest::tJournal;
using rwtest::tWarehouse;

// The tests pass this text to placeUpgradeOrder() and expect the same text back in the exception,
// so it is the caller who words the refusal.
constexpr const char* kRefused =
    "cUpgradableBuilding::createUpgradeGoals(): there are not enough resources on the level to upgrade unit";

// One entry in a unit's list of levels. The price is kept by value, so the lists may be written
// with temporaries; only price and men vary between tests.
class TestUpgrade final : public iUpgrade {
public:
    TestUpgrade(const sResources& price, int32_t men) : m_price(price), m_men(men) {}
    const sResources& getPrice() const override { return m_price; }
    float getUpgradeTime() const override { return 2.5f; }
    int32_t getMenAmount() const override { return m_men; }
    int32_t getCapacity() const override { return 10; }

private:
    sResources m_price;
    int32_t m_men;
};

// A unit on one point whose delivery goals are recording goals.
class TestUnit final : public cUpgradableUnit {
public:
    explicit TestUnit(tJournal& journal) : m_journal(journal) {}
    ~TestUnit() = default;
    int32_t getPoint() override { return point; }
    void onWorkerArrived() override {}
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override
    {
        // Goals are numbered in the order they are made, and a goal that is thrown away still uses
        // up its number. The transaction starts as -1 and is filled in by the unit; 2 is the goal
        // type that hasEnoughMen() is later asked about.
        return new RecordingGoal(m_journal, "d" + std::to_string(++m_made), -1, 2);
    }

    int32_t point = 0;

private:
    tJournal& m_journal;
    int32_t m_made = 0;
};

using rwtest::thrownText;

// A road line of four points: the unit on point 0, a warehouse on point 3
// and the start point on point 1.
class UpgradableUnitTest : public LevelModelTest {
protected:
    void SetUp() override
    {
        // The makers are installed before the level is built, so that the two buildings in the
        // text come out as the test types that levelObjectOf() looks for below.
        LevelModelTest::SetUp();
        installLevelMakers();
        rwtest::installStorageMakers();
        std::string text = rwtest::pointsInARow(4) + "<Arcs>" + rwtest::arcsAlong(0, 3);
        text += R"(</Arcs><Buildings><Building Type="8"/><Building Type="9"/></Buildings>)";
        buildLevel(levelFile(text));
        m_start = rwtest::levelObjectOf<TestStartPoint>(level());
        m_warehouse = rwtest::levelObjectOf<tWarehouse>(level());
        m_start->place(1, true, goods(0, 0, 0, 0, 0));
        // The stock most tests reckon with: 100 of kind 0, which is money, and 3 of kind 2, which
        // is wood. The start point holds no goods, so whatever is fetched comes from here.
        m_warehouse->place(3, true, goods(100, 0, 3, 0, 0));
        m_unit = std::make_unique<TestUnit>(m_journal);
    }

    void TearDown() override
    {
        // The level was given raw pointers to the men, and the men raw pointers to their goals, so
        // they are torn down in that order: level, men, goals.
        clearLevel();
        m_men.clear();
        m_goals.clear();
        m_unit.reset();
        LevelModelTest::TearDown();
    }

    // Puts a man on the level who already has his load and is past the source of his goal. The
    // reference stays good when more men are added, because the vector holds pointers. Setting him
    // up may write to the journal, so tests that compare it clear it afterwards.
    RecordingMan& loadingMan(const std::string& name, const sResources& cargo)
    {
        m_men.push_back(std::make_unique<RecordingMan>(m_journal, name, m_men.size() + 1, true, &level()));
        RecordingMan& man = *m_men.back();
        level().addMan(&man);
        man.cargo = cargo;
        m_goals.push_back(std::make_unique<RecordingGoal>(m_journal, name + "load", -1, 9));
        m_goals.back()->setGoingToSrc(false);
        man.setGlobalGoal(m_goals.back().get());
        return man;
    }

    // The entry at the unit's current level is what the next upgrade costs. The lists end in a
    // free entry because the last level cannot be upgraded any further.
    void levels(std::initializer_list<std::pair<sResources, int32_t>> list)
    {
        for (const auto& [price, men] : list)
            m_unit->getLevels().emplace_back(new TestUpgrade(price, men));
    }

    // The queued goals, oldest first: name, source, destination, amount.
    std::vector<std::string> queued()
    {
        std::vector<std::string> out;
        const auto& goals = level().getTransactionManager()->getGoals();
        // The oldest goal is at the back of the queue, hence the reverse walk. The cast below
        // holds because both createDeliveryGoal() and the tests' makeWork produce recording goals.
        for (auto it = goals.rbegin(); it != goals.rend(); ++it) {
            auto* goal = static_cast<RecordingGoal*>(*it);
            out.push_back(goal->name() + " " + std::to_string(goal->getSrcPoint()) + ">"
                          + std::to_string(goal->getDstPoint()) + " kind " + std::to_string(goal->m_cargoType)
                          + " x" + std::to_string(goal->m_amount) + " t" + std::to_string(goal->getTransactionId()));
        }
        return out;
    }

    // Declared first and so destroyed last: men, goals and the unit all hold a reference to it.
    tJournal m_journal;
    std::vector<std::unique_ptr<RecordingMan>> m_men;
    std::vector<std::unique_ptr<RecordingGoal>> m_goals;
    std::unique_ptr<TestUnit> m_unit;
    TestStartPoint* m_start = nullptr;
    tWarehouse* m_warehouse = nullptr;
};

TEST_F(UpgradableUnitTest, ALevelCanBeUpgradedWhileAFurtherOneExistsAndIsAffordable)
{
    levels({{goods(10, 0, 0, 0, 0), 2}, {goods(10, 0, 0, 0, 0), 2}, {goods(0, 0, 0, 0, 0), 0}});
    m_start->menAmount = 2;
    level().updateGlobalResources(true);
    EXPECT_TRUE(m_unit->canUpgrade());
    // The number of men is changed without a refresh and the answer follows at once, while each
    // change of cargo below is followed by updateGlobalResources().
    m_start->menAmount = 1;
    EXPECT_FALSE(m_unit->canUpgrade());
    m_start->menAmount = 2;
    m_warehouse->setCargo(9, 0, 0, 0, 0);
    level().updateGlobalResources(true);
    EXPECT_FALSE(m_unit->canUpgrade());
    m_warehouse->setCargo(1000, 0, 0, 0, 0);
    level().updateGlobalResources(true);
    // Level 2 is the last of three entries, so the answer is no even with 1000 money in the
    // warehouse.
    m_unit->setLevel(2);
    EXPECT_FALSE(m_unit->canUpgrade());
    EXPECT_EQ(m_unit->getMaxLevel(), 2) << "the levels in the list less one";
    EXPECT_EQ(m_unit->getMenNeeded(14), 0);
    // Type 2 is the type the delivery goals here have; it gives -1 instead of a number of men.
    EXPECT_EQ(m_unit->getMenNeeded(2), -1);
}

TEST_F(UpgradableUnitTest, ABuildingGivesOneGoalPerItemAndOneForMoney)
{
    const int32_t t = nextTransactionId();
    // Five are asked for and three are there: the return value is what was found, not what was
    // wanted. Each item becomes a goal with amount 0, while the 40 money below travel in a single
    // goal with amount 40.
    EXPECT_EQ(m_unit->createDeliveryGoalForBuilding(m_warehouse, 2, 5, t), 3);
    EXPECT_EQ(m_unit->createDeliveryGoalForBuilding(m_warehouse, 0, 40, t), 40);
    // Promised goods move from the cargo to the locked part, so no second order can count them:
    // 100 - 40 leaves 60 money, and all 3 wood are locked.
    EXPECT_EQ(m_warehouse->getCargo(), goods(60, 0, 0, 0, 0));
    EXPECT_EQ(m_warehouse->getLocked(), goods(40, 0, 3, 0, 0));
    const std::string tx = " t" + std::to_string(t);
    EXPECT_EQ(queued(), (std::vector<std::string>{"d1 3>0 kind 2 x0" + tx, "d2 3>0 kind 2 x0" + tx,
                                                  "d3 3>0 kind 2 x0" + tx, "d4 3>0 kind 0 x40" + tx}));
    EXPECT_EQ(thrownText([&] { m_unit->createDeliveryGoalForBuilding(m_warehouse, 2, -1, t); }),
              "cUpgradableUnit::createDeliveryGoalForBuilding(): needed amount < 0");
}

TEST_F(UpgradableUnitTest, LoadingMenGiveTheirLoadAtOnceOrTakeTheGoalForOneItem)
{
    levels({{goods(0, 0, 0, 6, 0), 1}, {goods(0, 0, 0, 0, 0), 0}});
    // Makes room for the delivered goods from the current level's price, so the levels must be in
    // place first. An order does this itself, but here the deliveries are made directly.
    m_unit->resetDeliveryCapacity();
    RecordingMan& four = loadingMan("four", goods(0, 0, 0, 4, 0));
    m_journal.clear();
    // Asks for 3 of kind 3 under transaction 7 and returns how many are still missing. The man
    // hands over 3 of his 4 stones and keeps his goal, so nothing is written to the journal.
    EXPECT_EQ(m_unit->createDeliveryGoalsForLoadingMen(3, 7, 3), 0);
    EXPECT_EQ(four.cargo.get(eCargoType::Stone), 1);
    EXPECT_EQ(m_unit->getDeliveredCargo(), goods(0, 0, 0, 3, 0));
    EXPECT_TRUE(m_journal.empty());

    RecordingMan& three = loadingMan("three", goods(0, 0, 0, 3, 0));
    // Emptied so that only the new man can serve the request. He gives all he has and is told to
    // wait; with the 3 from before, the 6 stones of the price are now complete.
    four.cargo = goods(0, 0, 0, 0, 0);
    m_journal.clear();
    EXPECT_EQ(m_unit->createDeliveryGoalsForLoadingMen(3, 7, 3), 0);
    EXPECT_EQ(three.cargo.get(eCargoType::Stone), 0);
    EXPECT_EQ(m_journal, (tJournal{"three.wait"}));

    // One item: the man takes a goal straight, never queued; one who
    // cannot reach the unit is passed over.
    RecordingMan& one = loadingMan("one", goods(0, 0, 0, 1, 0));
    three.cargo = goods(0, 0, 0, 0, 0);
    one.reaches = false;
    m_journal.clear();
    // The goal is made before the man is asked whether he can reach the unit, so the refusal
    // deletes "d1" and 1 item stays missing. The second call makes a fresh goal, which the man
    // then holds.
    EXPECT_EQ(m_unit->createDeliveryGoalsForLoadingMen(3, 7, 1), 1);
    one.reaches = true;
    EXPECT_EQ(m_unit->createDeliveryGoalsForLoadingMen(3, 7, 1), 0);
    EXPECT_EQ(m_journal, (tJournal{"d1.delete", "one.deliveryTo 0"}));
    ASSERT_TRUE(one.delivery);
    // He already has the item in his hands, so the goal begins with the way to the unit.
    EXPECT_FALSE(one.delivery->isGoingToSrc());
    EXPECT_EQ(one.delivery->getTransactionId(), 7);
    EXPECT_TRUE(level().getTransactionManager()->getGoals().empty());
}

TEST_F(UpgradableUnitTest, AnOrderTheLevelCannotPayChangesNothing)
{
    // Wood 3 and money are there; iron is not.
    levels({{goods(40, 0, 3, 0, 1), 2}, {goods(0, 0, 0, 0, 0), 0}});
    RecordingMan& carrier = loadingMan("carrier", goods(0, 0, 2, 0, 0));
    cTransactionManager& queue = *level().getTransactionManager();
    // Copies, not references, so that the comparison below would show any change the refused order
    // made.
    const sResources cargo = m_warehouse->getCargo();
    const sResources locked = m_warehouse->getLocked();
    auto makeWork = [&] { return new RecordingGoal(m_journal, "work", -1, kUpgradeGoalType); };

    EXPECT_EQ(thrownText([&] { m_unit->placeUpgradeOrder(nullptr, makeWork, kRefused); }), kRefused);
    EXPECT_EQ(m_warehouse->getCargo(), cargo);
    EXPECT_EQ(m_warehouse->getLocked(), locked);
    // The man's 2 wood would have been taken at once had the order begun handing out goods before
    // finding that iron is missing.
    EXPECT_EQ(carrier.cargo, goods(0, 0, 2, 0, 0));
    EXPECT_TRUE(queue.getGoals().empty());
    EXPECT_TRUE(m_unit->isIdle());
    EXPECT_EQ(m_unit->getDeliveredCargo(), goods(0, 0, 0, 0, 0));
}

// A man who carries a single item home counts for an upgrade only when he
// can bring it to the unit: the check counts what the order will get.
TEST_F(UpgradableUnitTest, AnItemCarriedByAManWhoCannotReachTheUnitDoesNotPayForIt)
{
    // Three wood in the warehouse, the fourth in the man's hands.
    levels({{goods(0, 0, 4, 0, 0), 1}, {goods(0, 0, 0, 0, 0), 0}});
    // The price is 4 wood and the warehouse has 3, so the order hangs on this single item.
    RecordingMan& carrier = loadingMan("carrier", goods(0, 0, 1, 0, 0));
    carrier.reaches = false;
    cTransactionManager& queue = *level().getTransactionManager();
    auto makeWork = [&] { return new RecordingGoal(m_journal, "work", -1, kUpgradeGoalType); };
    m_journal.clear();
    EXPECT_EQ(thrownText([&] { m_unit->placeUpgradeOrder(nullptr, makeWork, kRefused); }), kRefused);
    EXPECT_EQ(m_warehouse->getCargo(), goods(100, 0, 3, 0, 0));
    EXPECT_EQ(m_warehouse->getLocked(), goods(0, 0, 0, 0, 0));
    EXPECT_TRUE(queue.getGoals().empty());
    EXPECT_TRUE(m_unit->isIdle());
    // An empty journal also shows that the check made no trial goal, since deleting one would have
    // left a line here.
    EXPECT_TRUE(m_journal.empty());

    carrier.reaches = true;
    m_unit->placeUpgradeOrder(nullptr, makeWork, kRefused);
    // Once he can reach the unit the same order goes through: his item covers one wood, and the 3
    // in the warehouse are locked for the rest.
    EXPECT_EQ(m_journal, (tJournal{"carrier.deliveryTo 0"}));
    EXPECT_EQ(m_warehouse->getLocked(), goods(0, 0, 3, 0, 0));
    EXPECT_TRUE(m_unit->isDelivering());
    queue.deleteAll();
}

TEST_F(UpgradableUnitTest, AnOrderTiesItsDeliveriesAndWorkersToOneTransaction)
{
    levels({{goods(40, 0, 4, 0, 0), 2}, {goods(0, 0, 0, 0, 0), 0}});
    tWarehouse own(&root());
    // The unit's own storage is passed to the order by pointer and is used before anything is
    // fetched: 1 of the 4 wood comes from here, which leaves exactly the warehouse's 3.
    own.setCargo(0, 0, 1, 0, 0);
    auto makeWork = [&] { return new RecordingGoal(m_journal, "work", -1, kUpgradeGoalType); };
    m_unit->placeUpgradeOrder(&own, makeWork, kRefused);

    // The order took one id, and asking for the next one gives the number after it, so one less is
    // the id of the order. The question itself uses up an id.
    const int32_t t = nextTransactionId() - 1;
    const std::string tx = " t" + std::to_string(t);
    // Wood: one from the unit's own storage at once, three fetched; money
    // in one goal; then the workers.
    EXPECT_EQ(queued(), (std::vector<std::string>{"d1 3>0 kind 0 x40" + tx, "d2 3>0 kind 2 x0" + tx,
                                                  "d3 3>0 kind 2 x0" + tx, "d4 3>0 kind 2 x0" + tx,
                                                  "work -1>0 kind 0 x0" + tx, "work -1>0 kind 0 x0" + tx}));
    EXPECT_EQ(own.getCargo(), goods(0, 0, 0, 0, 0));
    EXPECT_EQ(m_unit->getDeliveredCargo(), goods(0, 0, 1, 0, 0));
    // Goods on their way do not count as delivered: 4 wanted less 1 from the own storage leaves 3,
    // although three goals are already queued for them.
    EXPECT_EQ(m_unit->getNeededAmount(2), 3);
    // The room equals the whole price, 40 money and 4 wood.
    EXPECT_EQ(m_unit->getDeliveredStorage().getCapacity(), 44);
    EXPECT_TRUE(m_unit->isDelivering());
    level().getTransactionManager()->deleteAll();
}

TEST_F(UpgradableUnitTest, EnoughMenAreThoseOnTheSameGoalTypeAndTransaction)
{
    levels({{goods(0, 0, 0, 0, 0), 2}, {goods(0, 0, 0, 0, 0), 0}});
    RecordingGoal asked(m_journal, "asked", 5, kUpgradeGoalType);
    RecordingGoal same1(m_journal, "s1", 5, kUpgradeGoalType), same2(m_journal, "s2", 5, kUpgradeGoalType);
    RecordingGoal otherTx(m_journal, "o", 6, kUpgradeGoalType);
    // Declared after the goals they will point to, so the men are destroyed first. The unit keeps
    // raw pointers to both men, and finishUpgrade() empties that list before they go out of scope.
    RecordingMan a(m_journal, "a", 1), b(m_journal, "b", 2);
    m_unit->getWorkingMen() = {&a, &b};
    struct sCase {
        RecordingGoal* second;
        bool enough;
    };
    // Two men are needed. With both on transaction 5 the count is 2 of 2; with the second man on
    // transaction 6 it is 1 of 2, even though his goal type is the same.
    for (const sCase& c : {sCase{&same2, true}, sCase{&otherTx, false}}) {
        a.setGlobalGoal(&same1);
        b.setGlobalGoal(c.second);
        EXPECT_EQ(m_unit->hasEnoughMen(&asked), c.enough) << c.second->name();
    }
    RecordingGoal delivery(m_journal, "del", 5, 2);
    // For a delivery the two men at work do not matter, in line with the -1 that getMenNeeded()
    // gives for this type.
    EXPECT_TRUE(m_unit->hasEnoughMen(&delivery));
    m_journal.clear();
    // The loop left "b" on transaction 6, so only "a" matches the goal and gets the upgrade task.
    m_unit->hireMen(&asked);
    EXPECT_EQ(m_journal, (tJournal{"a.upgradeTask"}));
    a.setGlobalGoal(nullptr);
    m_unit->finishUpgrade();
    // The man without a goal and the one at work leave; the state is idle.
    EXPECT_TRUE(m_unit->getWorkingMen().empty());
    EXPECT_TRUE(m_unit->isIdle());
}

TEST_F(UpgradableUnitTest, TheRecordKeepsLevelsAndDeliveredGoods)
{
    levels({{goods(5, 5, 5, 5, 5), 1}, {goods(1, 1, 1, 1, 1), 1}, {goods(0, 0, 0, 0, 0), 0}});
    m_unit->setLevel(1);
    m_unit->setPlannedLevel(1);
    // Called after setLevel(), because the room is made from the price of the level the unit is
    // on, here one of each kind.
    m_unit->resetDeliveryCapacity();
    m_unit->getDeliveredStorage().setCargo(1, 0, 1, 0, 0);
    rwtest::MemoryArch out(false);
    m_unit->save(out);
    // Pins the length of the record; the short read at the end takes one byte less.
    ASSERT_EQ(out.bytes().size(), 28u);

    TestUnit restored(m_journal);
    // The levels are not restored from the record, so the new unit needs its list first. The price
    // of kind 0 differs from level to level, which ties the needed amount below to the restored
    // level: at level 1 it is 1 - 1 = 0, at level 2 it would be 1.
    for (auto level : {0, 1, 2})
        restored.getLevels().emplace_back(new TestUpgrade(goods(level, 1, 1, 1, 1), 1));
    rwtest::MemoryArch in(true, out.bytes());
    restored.restore(in);
    EXPECT_EQ(restored.getLevel(), 1);
    EXPECT_EQ(restored.getPlannedLevel(), 1);
    EXPECT_EQ(restored.getNeededAmount(0), 0);
    EXPECT_EQ(restored.getNeededAmount(1), 1);
    EXPECT_TRUE(restored.isIdle());

    // A record that ends one byte early must throw, and the unit keeps the level it had.
    rwtest::MemoryArch shortIn(true, out.bytes().substr(0, 27));
    EXPECT_NE(thrownText([&] { restored.restore(shortIn); }), "(nothing thrown)");
    EXPECT_EQ(restored.getLevel(), 1);
}

TEST(TransactionIds, RiseByOneFromCallToCall)
{
    // The counter is shared by the whole process, so the first value depends on the tests that ran
    // before; only the lower bound and the step can be checked.
    const int32_t first = nextTransactionId();
    EXPECT_GE(first, 1);
    EXPECT_EQ(nextTransactionId(), first + 1);
}

} // namespace
