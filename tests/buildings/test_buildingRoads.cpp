// A road dragged onto a building, played with the pointer on the game's
// own mill: the road from the building to the drag's start takes the
// dragged road's place, whether the mill is on the player's roads or not,
// and the release builds it.
//
//   0 ==== 1 ---- 2 ---- 3 (mill)        (y 300; x 100, 300, 500, 700)
//          ‖             |
//          4 ---------- 5                (y 450; x 300, 500)
//
// 0 - 1 and 1 - 4 are the player's roads; the start point stands on 0 and
// a warehouse (both test storages) on 4.
#include "engine/media/soundResource.h"
#include "game/buildings/bridge.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/mills.h"
#include "game/common/gameSounds.h"
#include "game/widgets/upgradePrice.h"
#include "tests/buildings/wayPointLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

class BuildingRoadTest : public WayPointLevelTest {
protected:
    void SetUp() override
    {
        WayPointLevelTest::SetUp();
        registerBuildingMakers();
        installStorageMakers();
    }

    static constexpr const char* kMill =
        R"(<Building Type="13" Position="700,300" Level="1"><Points><Point index="3"/></Points></Building>)";
    static constexpr const char* kBridge =
        R"(<Building Type="14" Position="700,300" Angle="0" GoldTime="100" SilverTime="100">)"
        R"(<Points><Point index="3"/></Points>)"
        R"(<Upgrades><Upgrade Money="10"/><Upgrade Wood="4"/><Upgrade/></Upgrades></Building>)";

    // The level with the building on 3 (the mill unless told); with
    // `onRoads` 1 - 2 and 2 - 3 are roads too.
    void buildLevel(bool onRoads, const std::string& building = kMill)
    {
        const char* bed = onRoads ? "1" : "0";
        const std::string text =
            R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="500,300"/><Point Pos="700,300"/>)"
            R"(<Point Pos="300,450"/><Point Pos="500,450"/></Points>)"
            R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="4" Type="1"/>)"
            R"(<Arc p1="1" p2="2" Type=")" + std::string(bed) + R"("/><Arc p1="2" p2="3" Type=")" + bed + R"("/>)"
            R"(<Arc p1="4" p2="5" Type="0"/><Arc p1="5" p2="3" Type="0"/></Arcs>)"
            R"(<Buildings><Building Type="8"><Points><Point index="0"/></Points></Building>)"
            R"(<Building Type="9"><Points><Point index="4"/></Points></Building>)"
            + building + R"(</Buildings>)";
        try {
            TacticMapTest::buildLevel(levelFile(text, "1600,600"));
        } catch (const std::string& error) {
            FAIL() << error;
        }
        for (cLevelObject* object : level().getLevelObjects()) {
            if (auto* found = dynamic_cast<TestStartPoint*>(object))
                start = found;
            else if (auto* found = dynamic_cast<TestStorage<eLevelObjectType::Warehouse>*>(object))
                warehouse = found;
            else if (auto* found = dynamic_cast<cMill*>(object))
                mill = found;
            else if (auto* found = dynamic_cast<cBridge*>(object))
                bridge = found;
        }
        ASSERT_NE(start, nullptr);
        ASSERT_NE(warehouse, nullptr);
        ASSERT_TRUE(mill || bridge);
        start->place(0, true, goods(0, 0, 20, 20, 0));
        level().getPoint(0).object = start;
        warehouse->place(4, true, goods(0, 0, 0, 0, 0));
        level().getPoint(4).object = warehouse;
        level().updateConnections(false);
        level().updateGlobalResources(true);
    }

    // The points of the plan at the way point, from its start.
    std::vector<int32_t> planned(int32_t point)
    {
        std::vector<int32_t> points;
        const cRoadPlan* plan = planFrom(point);
        if (!plan)
            return points;
        for (const cTransRoad* segment : plan->getSegments()) {
            if (points.empty())
                points.push_back(segment->getP1());
            points.push_back(segment->getP2());
        }
        return points;
    }

    TestStorage<eLevelObjectType::Warehouse>* warehouse = nullptr;
    cMill* mill = nullptr;
    cBridge* bridge = nullptr;
};

TEST_F(BuildingRoadTest, ARoadDraggedOntoABuildingOffTheRoadsRunsToTheDragsStart)
{
    buildLevel(false);
    ASSERT_FALSE(mill->isPlayerConnected());
    startPlaying();

    press(onScreen(4));
    ASSERT_NE(draggedRoad(), nullptr);
    ASSERT_EQ(draggedRoad()->getP1(), 4);
    moveTo({600.0f, 380.0f});
    moveTo(onScreen(3));
    EXPECT_EQ(planned(3), (std::vector<int32_t>{3, 5, 4})) << "to where the drag started, not to the nearest road";
    EXPECT_FALSE(draggedRoad()->isVisible());

    // Off the mill the dragged road is back and the plan gone.
    moveTo({600.0f, 380.0f});
    EXPECT_TRUE(planned(3).empty());
    EXPECT_TRUE(draggedRoad()->isVisible());

    moveTo(onScreen(3));
    release(onScreen(3));
    EXPECT_EQ(arc(3, 5), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(arc(5, 4), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(arc(2, 3), static_cast<int32_t>(eArcType::DamagedRoad));
}

TEST_F(BuildingRoadTest, ARoadDraggedOntoABuildingOnTheRoadsIsPlannedToo)
{
    buildLevel(true);
    ASSERT_TRUE(mill->isPlayerConnected());
    startPlaying();

    press(onScreen(4));
    moveTo({600.0f, 380.0f});
    moveTo(onScreen(3));
    EXPECT_EQ(planned(3), (std::vector<int32_t>{3, 5, 4}));
    EXPECT_FALSE(draggedRoad()->isVisible());

    // Dragged from the mill's own point, nothing is planned over the mill.
    release(onScreen(3));
    press(onScreen(3));
    moveTo({650.0f, 300.0f});
    moveTo(onScreen(3));
    EXPECT_TRUE(planned(3).empty());
}

// The mill is reached by a road dragged from another object, not from a
// bare way point: from the way point on 1 the dragged road stays as it is
// over the mill, and the release orders nothing. The mill's own hover then
// plans the road to the nearest point of the roads.
TEST_F(BuildingRoadTest, ARoadDraggedFromABareWayPointOntoABuildingPlansNothing)
{
    buildLevel(false);
    ASSERT_FALSE(mill->isPlayerConnected());
    ASSERT_EQ(level().getObjectAt(1), nullptr);
    startPlaying();

    press(onScreen(1));
    ASSERT_NE(draggedRoad(), nullptr);
    ASSERT_EQ(draggedRoad()->getP1(), 1);
    moveTo({600.0f, 380.0f});
    moveTo(onScreen(3));
    EXPECT_TRUE(planned(3).empty());
    EXPECT_TRUE(draggedRoad()->isVisible());

    release(onScreen(3));
    EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
    EXPECT_EQ(arc(1, 2), static_cast<int32_t>(eArcType::DamagedRoad)) << "nothing ordered";
    EXPECT_EQ(arc(2, 3), static_cast<int32_t>(eArcType::DamagedRoad));
    EXPECT_EQ(arc(3, 5), static_cast<int32_t>(eArcType::DamagedRoad));

    moveTo({600.0f, 380.0f});
    moveTo(onScreen(3));
    EXPECT_EQ(planned(3), (std::vector<int32_t>{3, 2, 1}));
}

class BridgeHoverTest : public BuildingRoadTest {
protected:
    void SetUp() override
    {
        m_soundCalls = &m_calls;
        BuildingRoadTest::SetUp();
    }

    // How often the sample was played since the calls were last cleared.
    long plays(int32_t sample) const
    {
        const std::string prefix = "play " + std::to_string(sample) + " ";
        return std::count_if(m_calls.begin(), m_calls.end(),
                             [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    std::vector<std::string> m_calls;
};

// A road dragged onto the exit bridge on the player's roads: the hover
// sound, and the road's price beside the pointer while it moves over the
// bridge.
TEST_F(BridgeHoverTest, ARoadDraggedOntoTheExitBridgeSoundsAndItsPriceFollowsThePointer)
{
    buildLevel(true, kBridge);
    ASSERT_TRUE(bridge->isPlayerConnected());
    cGameSounds sounds;
    ASSERT_NE(sounds.find("btn_hovered"), nullptr);
    const int32_t hovered = sounds.find("btn_hovered")->getSampleId();
    startPlaying();

    press(onScreen(4));
    moveTo({600.0f, 380.0f});
    m_calls.clear();
    moveTo(onScreen(3));
    EXPECT_EQ(planned(3), (std::vector<int32_t>{3, 5, 4}));
    EXPECT_EQ(plays(hovered), 1);
    EXPECT_TRUE(bridge->isFollowingMouse());

    cUpgradePrice* cursor = roadCursor();
    moveTo({onScreen(3).x + 2.0f, onScreen(3).y - 3.0f});
    EXPECT_TRUE(cursor->isVisible()) << "the price shows beside the pointer";
    const Vector2 before = cursor->getPosition();
    moveTo({onScreen(3).x + 8.0f, onScreen(3).y - 5.0f});
    EXPECT_FLOAT_EQ(cursor->getPosition().x, before.x + 6.0f);
    EXPECT_FLOAT_EQ(cursor->getPosition().y, before.y - 2.0f);

    moveTo({600.0f, 380.0f});
    EXPECT_FALSE(bridge->isFollowingMouse());
    EXPECT_TRUE(planned(3).empty());
    release({600.0f, 380.0f});
}

// While a catapult aims the building plans no road, but the exit bridge on
// the player's roads still takes the pointer's moves, and lets them go
// when the pointer leaves.
TEST_F(BridgeHoverTest, WhileACatapultAimsTheExitBridgeStillFollowsThePointer)
{
    buildLevel(true, kBridge);
    ASSERT_TRUE(bridge->isPlayerConnected());
    startPlaying();
    screen().setCatapultAiming(true);

    moveTo(onScreen(3));
    EXPECT_TRUE(bridge->isFollowingMouse());
    EXPECT_TRUE(planned(3).empty()) << "no road is planned while the catapult aims";
    moveTo({600.0f, 380.0f});
    EXPECT_FALSE(bridge->isFollowingMouse());
    screen().setCatapultAiming(false);
}

// A reset bridge no longer follows the pointer it was following.
TEST_F(BridgeHoverTest, AResetBridgeLetsThePointerGo)
{
    buildLevel(true, kBridge);
    startPlaying();
    moveTo(onScreen(3));
    ASSERT_TRUE(bridge->isFollowingMouse());
    bridge->reset();
    EXPECT_FALSE(bridge->isFollowingMouse());
}

} // namespace
