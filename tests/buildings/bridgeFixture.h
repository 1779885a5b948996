// A level for the exit bridge's tests: the buildings' level (five points in
// a line at y 50, the test start point on 1, a test warehouse on 3) with an
// exit bridge of the real class on point 0, leaving west over the map's
// edge. Its settings are the test's: four pile pictures told apart by
// their animation lengths (cargo_n lasts n + 1 seconds), and no pictures.
#pragma once

#include "game/buildings/bridge.h"
#include "game/buildings/buildingMakers.h"
#include "tests/buildings/millFixture.h"

#include <string>
#include <type_traits>
#include <vector>

namespace rwtest {

// On either stand, as the buildings' level (tBuildingLevel).
template <class Stand>
class tBridgeLevel : public tBuildingLevel<Stand> {
protected:
    using Building = tBuildingLevel<Stand>;
    using Building::buildLevel;
    using Building::clearLevel;
    using Building::dataDir;
    using Building::installLevelMakers;
    using Building::level;
    using Building::levelFile;
    using Building::m_start;
    using Building::m_warehouse;
    using Building::useRecordedGoals;
    using Building::useRecordingWayPoints;
    using Building::writeBuildingEffects;
    using Building::writeFile;
    using typename Building::tWarehouse;

    static constexpr const char* kSettings =
        R"(<Bridge speed="50" screen_margin="40" cargo_levels_amount="4"><States>)"
        R"(<State id="cargo_0" anim_length="1"/><State id="cargo_1" anim_length="2"/>)"
        R"(<State id="cargo_2" anim_length="3"/><State id="cargo_3" anim_length="4"/>)"
        R"(<State id="golden_flag" anim_length="12"/><State id="silver_flag" anim_length="11"/>)"
        R"(<State id="blue_flag" anim_length="13"/></States>)"
        R"(<Caravan size="64,40"/><Flag size="32,40"/><BridgeLeft size="40,22"/><BridgeTile size="40,22"/>)"
        R"(<BridgeRight size="60,22"/><BridgeBase size="40,22"/><Goods size="32,24"/></Bridge>)";
    // Loading costs 10 money, sending 4 wood.
    static constexpr const char* kRecords =
        R"(<Upgrades><Upgrade Money="10"/><Upgrade Wood="4"/><Upgrade/></Upgrades>)";

    void TearDown() override
    {
        if (m_bridge)
            clearLevel();
        m_bridge = nullptr;
        Building::TearDown();
    }

    // The level with the bridge's node attributes and children.
    cBridge& buildBridge(const std::string& attributes, const std::string& children = kRecords,
                         const std::string& settings = kSettings)
    {
        writeBuildingEffects();
        writeFile(dataDir() / "Effects/NewProductEffect.xml", "<NewProductEffect/>");
        // A celebration without a time stays for good: these end at their
        // first frame, before the test does.
        writeFile(dataDir() / "Effects/AwardEffect.xml", R"(<AwardEffect Visible="1" Enable="1" show_time="0.001"/>)");
        writeFile(dataDir() / "GameLogic/Bridge.xml", settings);
        installLevelMakers();
        registerBuildingMakers();
        installStorageMakers();
        useRecordingWayPoints();
        useRecordedGoals();

        std::string text = rwtest::pointsInARow(5) + "<Arcs>" + rwtest::arcsAlong(0, 3);
        text += R"(</Arcs><Buildings><Building Type="8"/><Building Type="9"/>)";
        text += R"(<Building Type="14" Position="0,50" Angle="180" )" + attributes
              + R"(><Points><Point index="0"/></Points>)" + children + "</Building></Buildings>";
        if constexpr (std::is_base_of_v<TacticMapTest, Stand>)
            this->startScreen(m_stackOptions);
        buildLevel(levelFile(text));
        for (cLevelObject* object : level().getLevelObjects()) {
            if (auto* start = dynamic_cast<TestStartPoint*>(object))
                m_start = start;
            else if (auto* warehouse = dynamic_cast<tWarehouse*>(object))
                m_warehouse = warehouse;
            else if (auto* bridge = dynamic_cast<cBridge*>(object))
                m_bridge = bridge;
        }
        m_start->place(1, true, goods(0, 0, 0, 0, 0));
        m_warehouse->place(3, true, goods(0, 0, 0, 0, 0));
        m_bridge->setPlayerConnected(true);
        return *m_bridge;
    }

    cBridge* m_bridge = nullptr;
    // The engine's options on the screen, for a test that starts it with a
    // device of its own, and what a recording sound device was asked: it
    // outlives the test's body, as the engine does.
    StackOptions m_stackOptions;
    std::vector<std::string> m_soundCalls;
};

class BridgeTest : public tBridgeLevel<TacticMapTest> {};
class BridgeModelTest : public tBridgeLevel<LevelModelTest> {};

} // namespace rwtest
