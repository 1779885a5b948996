// A ship's voyage on a bare water route, with a stand-in for its port: it
// comes from the sea end facing along its first leg, sails the legs one
// after the other to the dock, turns there for its stay, sails back along
// the reversed route and asks to come again.
#include "engine/core/xmlNode.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "game/units/marketHost.h"
#include "game/units/ship.h"
#include "game/units/shipSailTask.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;

// The port as the ship sees it: what the ship asks of it, in order.
class StandInPort final : public iMarketHost {
public:
    explicit StandInPort(cLevelObject* view) : m_view(view) {}
    cLevelObject* getMarketObject() override { return m_view; }
    int32_t getMarketPoint() const override { return 0; }
    Vector2 getMarketPosition() const override { return Vector2{0.0f, 0.0f}; }
    bool isMarketConnected() const override { return true; }
    void addYield(const sResources&) override {}
    void activateTask(cMarketTask*) override { steps.push_back("activate"); }
    void deactivateTask(cMarketTask* task) override
    {
        steps.push_back("deactivate");
        task->setActive(false);
    }
    void removeScheduleEntry(cMarketTask*) override {}
    void countDeal() override {}
    void updateProgressPanels() override {}
    void rescheduleShip(cMarketTask*) override { steps.push_back("reschedule"); }
    float drawLength(float length) const override { return length; }
    float getClock() const override { return 0.0f; }

    std::vector<std::string> steps;

private:
    cLevelObject* m_view;
};

class ShipSailTest : public rwtest::TacticMapTest {
protected:
    void TearDown() override
    {
        m_ship.reset();
        if (m_built)
            screen().clearLevel();
        rwtest::TacticMapTest::TearDown();
    }

    // Water from the dock (0) north-east to 1, then east to the sea (2).
    cShip& build(const std::string& task)
    {
        writeFile(dataDir() / "GameLogic/MarketTask.xml", "<MarketTask/>");
        writeFile(dataDir() / "GameLogic/Ship.xml", R"(<Ship ship_speed="100" turn_distance="10"/>)");
        installLevelMakers();
        buildLevel(levelFile(R"(<Points><Point Pos="100,300" Opt="0"/><Point Pos="200,200" Opt="0"/>)"
                             R"(<Point Pos="400,200" Opt="0"/></Points><Arcs><Arc p1="0" p2="1" Type="9"/>)"
                             R"(<Arc p1="1" p2="2" Type="9"/></Arcs>)"));
        m_built = true;
        m_portView = make(eLevelObjectType::Port);
        m_port = std::make_unique<StandInPort>(m_portView);
        m_ship = std::make_unique<cShip>(m_port.get(), m_portView);
        Engine::cXmlNode node(task.c_str(), static_cast<uint32_t>(task.size()));
        m_ship->loadFromLevel(node);
        m_ship->resetDelivered();
        screen().resume();
        return *m_ship;
    }

    cLevelObject* make(eLevelObjectType type)
    {
        cLevelObject* object = createLevelObject(static_cast<int32_t>(type), &screen());
        return object;
    }

    Vector2 mapPoint(int32_t point)
    {
        Vector2 at = level().getPoint(point).position;
        screen().toMapPoint(at);
        return at;
    }

    template <class Condition>
    bool frames(Condition condition, int limit = 200)
    {
        for (int i = 0; i < limit && !condition(); ++i) {
            tick(50);
            m_ship->updateShip();
        }
        return condition();
    }

    bool m_built = false;
    cLevelObject* m_portView = nullptr;
    std::unique_ptr<StandInPort> m_port;
    std::unique_ptr<cShip> m_ship;
};

TEST_F(ShipSailTest, AShipSailsInLegByLegTurnsAtTheDockAndSailsBackOnTheReversedRoute)
{
    cShip& s = build(R"(<T id="s" dock_number="0" length="1"/>)");
    EXPECT_EQ(s.getRoute(), (std::vector<int32_t>{0, 1, 2}));
    s.setActive(true);
    s.comeToDock();
    EXPECT_EQ(s.getRoute(), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_TRUE(s.isSailing());
    // From the sea end, facing west along the first leg at once.
    EXPECT_NEAR(s.getView()->getPosition().x, mapPoint(2).x, 0.01f);
    EXPECT_NEAR(s.getMover().getAngle(), kHalfTurn, 1e-4f);
    auto* leg = dynamic_cast<cShipSailTask*>(s.getDealer().getTask());
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->getPointIndex(), 0);

    // The second leg runs south-west, its heading below the x axis.
    ASSERT_TRUE(frames([&] {
        auto* task = dynamic_cast<cShipSailTask*>(s.getDealer().getTask());
        return task && task->getPointIndex() == 1;
    }));
    auto* second = dynamic_cast<cShipSailTask*>(s.getDealer().getTask());
    EXPECT_NEAR(second->getHeading(), 3.0f * kHalfTurn / 4.0f, 1e-4f);

    // Each leg's last frame may carry the ship up to a frame's way (5) on.
    ASSERT_TRUE(frames([&] { return s.isDocked(); }));
    EXPECT_NEAR(s.getView()->getPosition().x, mapPoint(0).x, 10.0f);
    EXPECT_NEAR(s.getView()->getPosition().y, mapPoint(0).y, 10.0f);
    EXPECT_FLOAT_EQ(s.getTurnSpeed(), kHalfTurn);
    EXPECT_TRUE(m_port->steps.empty());

    ASSERT_TRUE(frames([&] { return !s.isDocked(); }));
    EXPECT_EQ(m_port->steps, (std::vector<std::string>{"deactivate"}));
    EXPECT_EQ(s.getRoute(), (std::vector<int32_t>{0, 1, 2}));
    ASSERT_TRUE(frames([&] { return !s.isSailing(); }));
    EXPECT_NEAR(s.getView()->getPosition().x, mapPoint(2).x, 20.0f);
    EXPECT_FALSE(s.getView()->isVisible());
    EXPECT_EQ(m_port->steps, (std::vector<std::string>{"deactivate", "reschedule"}));
}

// A leg's last frame moves the ship by the whole frame, past the leg's end
// when the frame is long; the next leg sails on from where it stands.
TEST_F(ShipSailTest, ALongLastFrameOfALegCarriesTheShipPastItsEnd)
{
    cShip& s = build(R"(<T id="s" dock_number="0" length="1"/>)");
    s.setActive(true);
    s.comeToDock();
    // The first leg, 200 west at 100 a second: 1.95 s of it, then a frame
    // of 65 ms.
    for (int i = 0; i < 39; ++i) {
        tick(50);
        s.updateShip();
    }
    auto* leg = dynamic_cast<cShipSailTask*>(s.getDealer().getTask());
    ASSERT_NE(leg, nullptr);
    ASSERT_EQ(leg->getPointIndex(), 0);
    const float left = leg->getRemainingTime();
    ASSERT_GT(left, 0.0f);
    ASSERT_LT(left, 0.055f);
    tick(65);
    s.updateShip();
    EXPECT_NEAR(s.getView()->getPosition().x, mapPoint(1).x - (0.065f - left) * 100.0f, 0.05f);
    EXPECT_NEAR(s.getView()->getPosition().y, mapPoint(1).y, 0.05f);
}

TEST_F(ShipSailTest, AShipThatDoesNotRepeatStaysAtSea)
{
    cShip& s = build(R"(<T id="s" dock_number="0" length="0.2" repeat="0"/>)");
    s.setActive(true);
    s.comeToDock();
    ASSERT_TRUE(frames([&] { return s.isSailing() && !s.isDocked() && !s.isActive(); }, 400));
    ASSERT_TRUE(frames([&] { return !s.isSailing(); }, 400));
    EXPECT_EQ(m_port->steps, (std::vector<std::string>{"deactivate"}));
}

} // namespace
