// A level for the trade tests: six points in a line. Roads join 0 to 3, a
// water route runs 3 - 4 - 5 (the dock 3, the open sea 5). A test
// warehouse stands on 0, the test start point on 1, and the market under
// test (a real shop or port, made by the real makers) on 2, reached by the
// player's roads. Tasks are written as the lines of the market's "Tasks".
#pragma once

#include "engine/core/profileManager.h"
#include "game/buildings/buildingMakers.h"
#include "game/common/profileVariables.h"
#include "game/buildings/market.h"
#include "game/buildings/port.h"
#include "game/buildings/shop.h"
#include "game/units/goal.h"
#include "game/units/marketTask.h"
#include "game/widgets/flyingNumber.h"
#include "tests/buildings/buildingFixture.h"

#include <string>
#include <vector>

namespace rwtest {

// On either stand, as the buildings' level (tBuildingLevel).
template <class Stand>
class tTradeLevel : public tBuildingLevel<Stand> {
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
    using Building::useRecordingWayPoints;
    using Building::writeBuildingEffects;
    using Building::writeFile;
    using typename Building::tWarehouse;

    void TearDown() override
    {
        if (m_market)
            clearLevel();
        m_market = nullptr;
        // The plans live in the profile, which outlives the test.
        for (int32_t id = 0; id < kProductCount; ++id)
            Engine::cProfileManager::setInt(makeIndexedKey(profileKey::product, id), 0);
        Building::TearDown();
    }

    void writeTradeSettings(const std::string& marketAttributes = "")
    {
        writeBuildingEffects();
        writeFile(dataDir() / "GameLogic/MarketTask.xml", m_marketTaskSettings);
        writeFile(dataDir() / "Effects/MakeUpgradeEffect.xml", "<MakeUpgradeEffect/>");
        writeFile(dataDir() / "GameLogic/Ship.xml", R"(<Ship ship_speed="50" turn_distance="10"/>)");
        writeFile(dataDir() / "GameLogic/Shop.xml", "<Shop " + marketAttributes + "/>");
        writeFile(dataDir() / "GameLogic/Port.xml", "<Port " + marketAttributes + "/>");
    }

    // Builds the level; the market's level node has these attributes and
    // these task lines. Throws what the level file's reading throws.
    cMarket& buildMarket(eLevelObjectType type, const std::string& tasks, const std::string& attributes = "",
                         const std::string& marketSettings = "")
    {
        writeTradeSettings(marketSettings);
        installLevelMakers();
        registerBuildingMakers();
        const tLevelObjectMaker port = getLevelObjectMaker(eLevelObjectType::Port);
        const tLevelObjectMaker shop = getLevelObjectMaker(eLevelObjectType::Shop);
        installStorageMakers();
        setLevelObjectMaker(eLevelObjectType::Port, port);
        setLevelObjectMaker(eLevelObjectType::Shop, shop);
        useRecordingWayPoints();
        goalJournal().clear();

        std::string text = rwtest::pointsInARow(6) + "<Arcs>" + rwtest::arcsAlong(0, 3);
        text += R"(<Arc p1="3" p2="4" Type="9"/><Arc p1="4" p2="5" Type="9"/>)";
        text += R"(</Arcs><Buildings><Building Type="8"/><Building Type="9"/>)";
        text += R"(<Building Type=")" + std::to_string(static_cast<int32_t>(type)) + R"(" Position="200,50" )"
              + attributes + R"(><Points><Point index="2"/></Points><Tasks>)" + tasks + "</Tasks></Building>";
        text += "</Buildings>";
        buildLevel(levelFile(text));
        for (cLevelObject* object : level().getLevelObjects()) {
            if (auto* start = dynamic_cast<TestStartPoint*>(object))
                m_start = start;
            else if (auto* warehouse = dynamic_cast<tWarehouse*>(object))
                m_warehouse = warehouse;
            else if (auto* market = dynamic_cast<cMarket*>(object))
                m_market = market;
        }
        m_start->place(1, true, goods(0, 0, 0, 0, 0));
        m_warehouse->place(0, true, goods(0, 0, 0, 0, 0));
        m_market->setPlayerConnected(true);
        return *m_market;
    }

    cMarketTask& task(const std::string& id)
    {
        cMarketTask* found = m_market->findTask(id);
        if (!found)
            throw std::string("no task ") + id;
        return *found;
    }

    // The ids of the offered tasks, in id order.
    std::string offered() const
    {
        std::string out;
        for (cMarketTask* task : m_market->getActiveTasks())
            out += (out.empty() ? "" : " ") + task->getId();
        return out.empty() ? "-" : out;
    }

    // The queued goals of the type, oldest first.
    std::vector<cGoal*> queuedOfType(int32_t type)
    {
        std::vector<cGoal*> out;
        const auto& goals = level().getTransactionManager()->getGoals();
        for (auto it = goals.rbegin(); it != goals.rend(); ++it)
            if ((*it)->getType() == type)
                out.push_back(static_cast<cGoal*>(*it));
        return out;
    }

    // The x offsets of the market's flying numbers from the market, in the
    // order they were made.
    std::vector<float> flyingOffsets()
    {
        std::vector<float> out;
        for (const auto& [serial, child] : m_market->getChildren())
            if (auto* number = dynamic_cast<cFlyingNumber*>(child))
                out.push_back(number->getPosition().x - m_market->getPosition().x);
        return out;
    }

    cMarket* m_market = nullptr;
    // "GameLogic/MarketTask.xml", as the next buildMarket writes it.
    std::string m_marketTaskSettings = "<MarketTask/>";
};

class TradeTest : public tTradeLevel<TacticMapTest> {};
class TradeModelTest : public tTradeLevel<LevelModelTest> {};

} // namespace rwtest
