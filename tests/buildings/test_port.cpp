// The port and its ships on the trade level: a ship sails from the open sea
// (point 5) along the water route to its dock (point 3), turns there for its
// stay, serves one trade, and sails back; the port's own schedule, order
// mode and saved record.
#include "game/level/levelStatistics.h"
#include "game/level/progressFloatExt.h"
#include "game/level/shellSeam.h"
#include "game/common/random.h"
#include "game/units/ship.h"
#include "tests/buildings/heardSounds.h"
#include "tests/buildings/tradeFixture.h"
#include "tests/support/memoryArch.h"
#include "tests/support/recordingSoundDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::MemoryArch;
using rwtest::TradeTest;

constexpr float kHalfTurn = std::numbers::pi_v<float>;

class PortTest : public TradeTest {
protected:
    cPort& buildPort(const std::string& ships, const std::string& attributes = "")
    {
        buildMarket(eLevelObjectType::Port, ships, attributes);
        m_port = dynamic_cast<cPort*>(m_market);
        screen().resume();
        return *m_port;
    }

    cShip& ship(const std::string& id) { return *m_port->getShip(id); }

    // One frame of a tenth of a second for the port and its ships.
    void step()
    {
        tick(100);
        m_port->runSchedule(0.1f);
    }

    // Frames until the condition holds; false after `limit` frames.
    template <class Condition>
    bool stepUntil(Condition condition, int limit = 400)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            step();
        }
        return condition();
    }

    Vector2 mapPoint(int32_t point)
    {
        Vector2 at = level().getPoint(point).position;
        screen().toMapPoint(at);
        return at;
    }

    // What the men of an order do, without the men: the price carried from
    // the start point into the ship, as an unloading man hands it over.
    void deliverPrice(cShip& s, int32_t kind, int32_t amount)
    {
        m_start->unlockCargo(kind, amount);
        s.addDelivered(kind, amount);
        if (s.isDelivering() && s.isFullyDelivered())
            s.setUpgrading();
    }

    cPort* m_port = nullptr;
    // What the sound device was asked, for a test that starts the screen
    // with a recording device; it outlives the engine.
    std::vector<std::string> m_soundCalls;
};

TEST_F(PortTest, AShipDocksItsTradeIsOrderedPaidPerformedAndTheYieldIsCarriedAway)
{
    buildPort(R"(<T id="s" dock_number="3" start_time="0" length="3" delay="5">)"
              R"(<src_cargo Money="5"/><dst_cargo Wood="2"/></T>)");
    cShip& s = ship("s");
    EXPECT_EQ(s.getRoute(), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(s.getSeaEnd(), 5);
    m_start->place(1, true, goods(5, 0, 0, 0, 0));

    // It comes from the sea end.
    step();
    ASSERT_TRUE(s.isActive());
    ASSERT_TRUE(s.isSailing());
    EXPECT_TRUE(s.getView()->isVisible());
    EXPECT_NEAR(s.getView()->getPosition().x, mapPoint(5).x, 6.0f);
    // The voyage in and the stay, less the frame it has sailed.
    EXPECT_NEAR(s.getTimeLeft(), 200.0f / 50.0f + 3.0f, 0.11f);
    ASSERT_TRUE(stepUntil([&] { return s.isDocked(); }));
    EXPECT_NEAR(s.getView()->getPosition().x, mapPoint(3).x, 1.0f);
    EXPECT_NEAR(s.getView()->getPosition().y, mapPoint(3).y, 1.0f);

    // Ordered: the price's delivery may go, the worker waits for it.
    level().updateGlobalResources(true);
    ASSERT_TRUE(s.canStart());
    s.createUpgradeGoals();
    EXPECT_FALSE(s.canStart());
    const std::vector<cGoal*> deliveries = queuedOfType(4);
    const std::vector<cGoal*> workers = queuedOfType(10);
    const std::vector<cGoal*> loads = queuedOfType(9);
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_EQ(workers.size(), 1u);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_FALSE(deliveries[0]->checkTransaction(0));
    EXPECT_TRUE(workers[0]->checkTransaction(0));
    EXPECT_TRUE(loads[0]->checkTransaction(0));

    // Paid: the worker may go to the docked ship.
    deliverPrice(s, 0, 5);
    EXPECT_TRUE(s.isUpgrading());
    EXPECT_FALSE(workers[0]->checkTransaction(0));
    EXPECT_TRUE(loads[0]->checkTransaction(0));

    // Performed: the yield is the port's, the loads may carry it, the ship
    // leaves at once.
    s.onWorkerArrived();
    EXPECT_EQ(m_port->getCargo(), goods(0, 0, 2, 0, 0));
    EXPECT_EQ(level().getLevelStatistics()[eLevelStatistic::PortDeals], 1);
    for (cGoal* load : loads)
        EXPECT_FALSE(load->checkTransaction(0));
    EXPECT_FALSE(s.isDocked());
    EXPECT_FALSE(s.isActive());
    EXPECT_TRUE(s.isSailing());
    EXPECT_EQ(s.getRoute(), (std::vector<int32_t>{3, 4, 5}));

    // The yield arrives at the warehouse, one wood a load.
    for (cGoal* load : loads) {
        ASSERT_EQ(m_port->takeCargo(load->getCargoType(), load->getAmount()), 1);
        m_warehouse->addCargo(load->getCargoType(), 1);
    }
    EXPECT_EQ(m_warehouse->getCargo(), goods(0, 0, 2, 0, 0));

    // Back at sea it is hidden and comes again after its delay.
    ASSERT_TRUE(stepUntil([&] { return !s.isSailing(); }));
    EXPECT_FALSE(s.getView()->isVisible());
    ASSERT_EQ(m_port->getSchedule().size(), 1u);
    EXPECT_NEAR(m_port->getSchedule().front().time, m_port->getClock() + 5.0f, 0.11f);
}

// The player hears a ship come: once, as it sets off for its dock, and
// not again while it sails in, waits there or sails back to sea.
TEST_F(PortTest, AShipIsHeardOnceAsItComesAndNotWhileItSailsWaitsOrLeaves)
{
    const std::vector<std::string> names = {"ship_came"};
    for (const auto& [path, bytes] : rwtest::soundTableFiles(names))
        writeFile(dataDir() / path, bytes);
    // The files the port reads are written before the engine starts, which
    // indexes the data folder as it finds it.
    writeTradeSettings();
    installLevelMakers();
    rwtest::StackOptions options;
    options.soundDevice = rwtest::recordSoundsInto(m_soundCalls);
    startScreen(options);
    buildPort(R"(<T id="s" dock_number="3" start_time="0" length="1" repeat="0"/>)");
    cShip& s = ship("s");
    const cGameSounds sounds;
    rwtest::takeHeard(m_soundCalls, sounds, names);

    step();
    ASSERT_TRUE(s.isSailing());
    EXPECT_EQ(rwtest::takeHeard(m_soundCalls, sounds, names), names) << "heard as it comes";
    ASSERT_TRUE(stepUntil([&] { return s.isDocked(); }));
    ASSERT_TRUE(stepUntil([&] { return !s.isSailing(); }));
    EXPECT_TRUE(rwtest::takeHeard(m_soundCalls, sounds, names).empty()) << "not again on its way in or out";
}

// The visit's time bar is the ship's own "Progress" bar: shown as the ship
// comes, with the voyage and the stay as its length, counting down while
// the ship sails in; it stands where its settings put it, whatever the
// ship does, and goes as the ship leaves.
TEST_F(PortTest, AShipsVisitBarCountsTheVisitDownWhereItsSettingsPutIt)
{
    buildPort(R"(<T id="s" dock_number="3" start_time="0" length="3" delay="5">)"
              R"(<src_cargo Money="5"/><dst_cargo Wood="2"/></T>)");
    cShip& s = ship("s");
    const cProgressFloatExt* bar = s.getProgressBar();
    ASSERT_NE(bar, nullptr);
    const Vector2 place = bar->getPosition();
    step();
    ASSERT_TRUE(s.isSailing());
    EXPECT_TRUE(bar->getOwnVisible());
    EXPECT_GT(bar->getMaxValue(), 3.0f);
    const float first = bar->getValue();
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_LT(bar->getValue(), first);
    EXPECT_EQ(bar->getPosition().x, place.x);
    EXPECT_EQ(bar->getPosition().y, place.y);
    ASSERT_TRUE(stepUntil([&] { return s.isDocked(); }));
    EXPECT_EQ(bar->getPosition().x, place.x);
    EXPECT_EQ(bar->getPosition().y, place.y);
    ASSERT_TRUE(stepUntil([&] { return !s.isDocked(); }));
    EXPECT_FALSE(bar->getOwnVisible());
}

TEST_F(PortTest, AShipWithNoLengthTurnsAtHalfATurnASecondAndKeepsALengthOfOne)
{
    buildPort(R"(<T id="s" dock_number="3" length="0"/>)");
    cShip& s = ship("s");
    step();
    ASSERT_TRUE(stepUntil([&] { return s.isDocked(); }));
    EXPECT_FLOAT_EQ(s.getTurnSpeed(), kHalfTurn);
    EXPECT_EQ(s.getLength(), 1.0f);
    // Without an order it turns its half turn and leaves.
    ASSERT_TRUE(stepUntil([&] { return !s.isDocked(); }, 20));
    EXPECT_TRUE(s.isSailing());
    EXPECT_FALSE(s.isActive());
}

TEST_F(PortTest, AShipWhoseTradeIsStillDeliveredWaitsAtItsDockThenLeavesOnceItIsPerformed)
{
    buildPort(R"(<T id="s" dock_number="3" length="0.5"><src_cargo Money="5"/></T>)");
    cShip& s = ship("s");
    m_start->place(1, true, goods(5, 0, 0, 0, 0));
    step();
    ASSERT_TRUE(stepUntil([&] { return s.isDocked(); }));
    level().updateGlobalResources(true);
    s.createUpgradeGoals();
    for (int i = 0; i < 30; ++i)
        step();
    EXPECT_TRUE(s.isDocked());
    EXPECT_EQ(s.getTurnSpeed(), 0.0f);
    const float yaw = s.getView()->getYaw();
    step();
    EXPECT_EQ(s.getView()->getYaw(), yaw);
    deliverPrice(s, 0, 5);
    s.onWorkerArrived();
    EXPECT_FALSE(s.isDocked());
    EXPECT_TRUE(s.isSailing());
}

TEST_F(PortTest, InOrderModeAShipComesOnlyWhenTheOneBeforeIsBackAtSea)
{
    buildPort(R"(<T id="a" dock_number="3" length="1" repeat="0"/><T id="b" dock_number="3" length="1"/>)",
              R"(Ordered="1")");
    cShip& a = ship("a");
    cShip& b = ship("b");
    step();
    ASSERT_TRUE(a.isSailing());
    ASSERT_TRUE(stepUntil([&] { return a.isDocked(); }));
    EXPECT_FALSE(b.isSailing());
    ASSERT_TRUE(stepUntil([&] { return !a.isSailing(); }));
    EXPECT_FALSE(b.isSailing());
    step();
    step();
    EXPECT_TRUE(b.isSailing());
}

// Which ships are on a visit (sailing in or docked) once the port's clock
// passed each time: a ship comes when its start time is due and its
// dependency was performed, and an order whose first start is below 0
// brings none and keeps the clock still.
TEST_F(PortTest, TheScheduleBringsShipsByStartTimeAndDependencyAndAClosedOrderNone)
{
    struct Case {
        const char* name;
        const char* attributes;
        const char* ships;
        std::vector<std::string> visiting;
        bool clockRuns;
    };
    const Case cases[] = {
        {"by start time", "",
         R"(<T id="a" dock_number="3" start_time="0" length="9"/><T id="b" dock_number="3" start_time="2" length="9"/>)",
         {"a", "a", "a b"},
         true},
        {"a dependency never performed keeps its ship away", "",
         R"(<T id="a" dock_number="3" length="9"/><T id="b" dock_number="3" depends="a" length="9"/>)"
         R"(<T id="c" dock_number="3" depends="no" start_time="1" length="9"/>)",
         {"a", "a c", "a c"},
         true},
        {"an order that never opens", R"(Ordered="1")",
         R"(<T id="a" dock_number="3" start_time="-1" length="9"/><T id="b" dock_number="3" length="9"/>)",
         {"-", "-", "-"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildPort(c.ships, c.attributes);
        std::vector<std::string> seen;
        for (const float clock : {0.5f, 1.5f, 2.5f}) {
            stepUntil([&] { return m_port->getClock() >= clock; }, 40);
            seen.push_back(offered());
        }
        EXPECT_EQ(seen, c.visiting);
        EXPECT_EQ(m_port->getClock() > 2.0f, c.clockRuns) << m_port->getClock();
        clearLevel();
        m_port = nullptr;
        m_market = nullptr;
        endTick();
    }
}

TEST_F(PortTest, ADockWithoutAWaterRouteShowsTheShipThereTurningThenItVanishes)
{
    buildPort(R"(<T id="s" dock_number="0" length="1" repeat="0"/>)");
    cShip& s = ship("s");
    EXPECT_EQ(s.getRoute(), (std::vector<int32_t>{0}));
    step();
    step();
    EXPECT_TRUE(s.isDocked());
    ASSERT_TRUE(stepUntil([&] { return !s.isSailing(); }, 40));
    EXPECT_FALSE(s.getView()->isVisible());
}

TEST_F(PortTest, TheAngleSurvivesASaveInWholeDegreesAndRestoredShipsAreAtSea)
{
    buildPort(R"(<T id="s" dock_number="3" length="5" delay="7"><src_cargo Money="1"/></T>)", R"(Angle="30.7")");
    EXPECT_NEAR(m_port->getAngleRadians(), 30.7f * kHalfTurn / 180.0f, 1e-5f);
    step();
    ASSERT_TRUE(ship("s").isSailing());
    MemoryArch writer(false);
    m_port->save(writer);
    MemoryArch reader(true, writer.bytes());
    m_port->restore(reader);
    EXPECT_EQ(reader.getPosition(), reader.getSize());
    EXPECT_NEAR(m_port->getAngleRadians(), 30.0f * kHalfTurn / 180.0f, 1e-6f);
    cShip& s = ship("s");
    EXPECT_FALSE(s.isSailing());
    EXPECT_FALSE(s.isActive());
    EXPECT_FALSE(s.getView()->isVisible());
    EXPECT_EQ(s.getStartTime(), 7.0f);
    EXPECT_EQ(s.getRoute(), (std::vector<int32_t>{3, 4, 5}));
}

// The counted awards' values as the port and its ships change them.
class CountingAwards final : public iAwardManager {
public:
    void setEnabled(bool) override {}
    void giveAward(int32_t) override {}
    void addAwardValue(int32_t award, int32_t delta) override { values[award] += delta; }
    void setAwardValue(int32_t award, int32_t value) override { values[award] = value; }
    std::map<int32_t, int32_t> values;
};

TEST_F(PortTest, ServedShipsCountTowardsTheirAwardsAndAShipLeftUnservedStartsThemAgain)
{
    CountingAwards awards;
    buildPort(R"(<T id="s" dock_number="3" length="0.5" delay="1"><src_cargo Money="5"/></T>)");
    cShip& s = ship("s");
    m_start->place(1, true, goods(10, 0, 0, 0, 0));
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(stepUntil([&] { return s.isDocked(); }));
        level().updateGlobalResources(true);
        s.createUpgradeGoals();
        deliverPrice(s, 0, 5);
        s.onWorkerArrived();
        ASSERT_TRUE(stepUntil([&] { return !s.isSailing(); }));
    }
    EXPECT_EQ(awards.values[13], 2);
    EXPECT_EQ(awards.values[14], 2);
    // The third visit goes unserved.
    ASSERT_TRUE(stepUntil([&] { return s.isDocked(); }));
    ASSERT_TRUE(stepUntil([&] { return !s.isDocked(); }));
    EXPECT_EQ(awards.values[13], 0);
    EXPECT_EQ(awards.values[14], 0);
}

// The stay of a ship with length -1 is drawn from the game's one random
// sequence, which every earlier draw (of this test or of one run before it)
// moves on; seeded here, one row draws a stay shorter than a frame and the
// other one longer than a second. Either way the ship docks, finishes its
// turn and leaves.
class PortRandomStayTest : public PortTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PortRandomStayTest, AShipWithARandomStayTurnsForwardAndLeaves)
{
    buildMarket(eLevelObjectType::Port, R"(<T id="s" dock_number="3" length="-1"/>)", "", R"(random_duration="2")");
    m_port = dynamic_cast<cPort*>(m_market);
    seedRandom(GetParam());
    screen().resume();
    cShip& s = ship("s");
    step();
    // The stay is drawn as the ship docks; a stay shorter than one frame
    // docks, turns and leaves within that frame.
    ASSERT_TRUE(stepUntil([&] { return s.getLength() != -1.0f; }));
    EXPECT_GT(s.getLength(), 0.0f);
    EXPECT_LE(s.getLength(), 2.0f);
    ASSERT_TRUE(stepUntil([&] { return !s.isDocked(); }, 40));
    EXPECT_EQ(s.getTurnSpeed(), 0.0f) << "it leaves only once its turn is done";
    EXPECT_TRUE(s.isSailing());
}

INSTANTIATE_TEST_SUITE_P(Seeds, PortRandomStayTest, ::testing::Values(0u, 29u));

} // namespace
