// A level for the buildings' tests: five points in a line, the first four
// joined by the player's roads and the last reached only by a water route
// (3 - 4). The start point stands on point 1 and a warehouse on point 3
// (the test storages); the building under test, an upgradable building of
// the idol's type, is made by the real object factory from the level
// file, with type settings the test writes.
//
// The goals it orders are recording goals: "d<n>" deliveries (type 2) and
// "u<n>" upgrade goals (type 14), in one journal.
#pragma once

#include "game/buildings/buildingGoals.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/buildings/upgrade.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/transactionManager.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelText.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/recordingMan.h"
#include "tests/support/testStorage.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rwtest {

inline tJournal& goalJournal()
{
    static tJournal journal;
    return journal;
}

inline int32_t& goalsMade()
{
    static int32_t made = 0;
    return made;
}

inline iGoal* makeRecordedDelivery()
{
    return new RecordingGoal(goalJournal(), "d" + std::to_string(++goalsMade()), -1, 2);
}

inline iGoal* makeRecordedUpgrade()
{
    return new RecordingGoal(goalJournal(), "u" + std::to_string(++goalsMade()), -1, 14);
}

// The building under test: its levels from "Upgrades", its plans from a
// table the test sets (none by default).
class TestUpgradable : public cUpgradableBuilding {
public:
    explicit TestUpgradable(Engine::cView* parent) : cUpgradableBuilding(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Idol; }
    int32_t getUpgradePlanId(int32_t level) override
    {
        return level >= 0 && level < static_cast<int32_t>(plans.size()) ? plans[static_cast<std::size_t>(level)] : -1;
    }
    void load(const Engine::iXmlNode& node) override
    {
        cUpgradableBuilding::load(node);
        loadUpgrades<cUpgrade>(node, getLevels());
    }

    std::vector<int32_t> plans;
};

// A way point that writes what the building asks of it ("3.plan -1",
// "3.cursor", "3.cancel", "3.build", "3.refresh") and may hold a planned
// road's price.
class RecordingWayPoint final : public cPlainWayPoint<cFieldObject<cLevelObject>>, public iRoadPlanner {
public:
    using cPlainWayPoint::cPlainWayPoint;
    void buildRoadPlan() override { note("build"); }
    void cancelRoadPlan() override { note("cancel"); }
    void updateRoadPlan() override { note("refresh"); }
    bool startRoadPlan(int32_t toPoint) override
    {
        note("plan " + std::to_string(toPoint));
        return planned;
    }
    void hideRoadCursor() override { note("cursor"); }
    bool getRoadPlanPrice(sResources& price) const override
    {
        if (!planned)
            return false;
        price = plannedPrice;
        return true;
    }

    bool planned = false;
    sResources plannedPrice;

private:
    void note(const std::string& what) { goalJournal().push_back(std::to_string(m_point) + "." + what); }
};

// The control panel: what it was asked to show as lacking.
class RecordingPanel final : public rwtest::QuietControlPanel {
public:
    void showLack(const sResources& price, int32_t men) override { lacks.emplace_back(price, men); }

    std::vector<std::pair<sResources, int32_t>> lacks;
};

// The buildings' level on either stand: the level alone (the model
// fixtures of the levels built on it), or the real level screen where what
// the screen adds matters (BuildingTest).
template <class Stand>
class tBuildingLevel : public Stand {
protected:
    using tWarehouse = rwtest::tWarehouse;
    using Stand::buildLevel;
    using Stand::clearLevel;
    using Stand::dataDir;
    using Stand::installLevelMakers;
    using Stand::level;
    using Stand::levelFile;
    using Stand::root;
    using Stand::writeFile;

    static constexpr const char* kThreeLevels = R"(<Upgrades>)"
                                                R"(<Upgrade UpgradeNumber="7" UpgradeTime="2.5" MenAmount="2" Money="10" Stone="3"/>)"
                                                R"(<Upgrade UpgradeTime="4" MenAmount="1" Wood="2" Capacity="20"/>)"
                                                R"(<Upgrade/>)"
                                                R"(</Upgrades>)";

    void TearDown() override
    {
        if (m_building)
            clearLevel();
        m_men.clear();
        m_goals.clear();
        setDeliveryGoalMaker(nullptr);
        setUpgradeGoalMaker(nullptr);
        m_building = nullptr;
        m_start = nullptr;
        m_warehouse = nullptr;
        Stand::TearDown();
    }

    // Whether a line of the "diagnostic" log so far holds the words.
    bool diagnosed(const std::string& words) const
    {
        const auto path = this->commonDir() / "Roadwright/diagnostic.log";
        return std::filesystem::exists(path) && Stand::readFile(path).find(words) != std::string::npos;
    }

    // The level with the building's settings (attributes and children of
    // its type file) and the attributes of its level node.
    void build(const std::string& settingsAttributes, const std::string& settingsChildren,
               const std::string& nodeAttributes, const std::string& points = R"(<Point index="0"/>)")
    {
        writeBuildingEffects(m_targetSettings);
        writeFile(dataDir() / "GameLogic/Idol.xml",
                  "<Idol " + settingsAttributes + ">" + settingsChildren + "</Idol>");
        installLevelMakers();
        installStorageMakers();
        useRecordingWayPoints();
        setLevelObjectMaker(eLevelObjectType::Idol, [](Engine::cView* parent) -> cLevelObject* {
            return new TestUpgradable(parent);
        });
        useRecordedGoals();

        std::string text = rwtest::pointsInARow(5) + "<Arcs>" + rwtest::arcsAlong(0, 3);
        text += R"(<Arc p1="3" p2="4" Type="9"/>)";
        text += R"(</Arcs><Buildings><Building Type="8"/><Building Type="9"/>)";
        text += R"(<Building Type="5" )" + nodeAttributes + "><Points>" + points + "</Points></Building>";
        text += "</Buildings>";
        buildLevel(levelFile(text));
        for (cLevelObject* object : level().getLevelObjects()) {
            if (auto* start = dynamic_cast<TestStartPoint*>(object))
                m_start = start;
            else if (auto* warehouse = dynamic_cast<tWarehouse*>(object))
                m_warehouse = warehouse;
            else if (auto* building = dynamic_cast<TestUpgradable*>(object))
                m_building = building;
        }
        m_start->place(1, true, goods(0, 0, 0, 0, 0));
        m_warehouse->place(3, true, goods(0, 0, 0, 0, 0));
        m_building->setPlayerConnected(true);
    }

    // A man of the player's who carries cargo to a storage.
    RecordingMan& loadingMan(const std::string& name, const sResources& cargo)
    {
        m_men.push_back(std::make_unique<RecordingMan>(goalJournal(), name, m_men.size() + 1, true, &level()));
        RecordingMan& man = *m_men.back();
        level().addMan(&man);
        man.cargo = cargo;
        m_goals.push_back(std::make_unique<RecordingGoal>(goalJournal(), name + "load", -1, 9));
        m_goals.back()->setGoingToSrc(false);
        man.setGlobalGoal(m_goals.back().get());
        return man;
    }

    // The effects a start, an available upgrade and an explosion make, and
    // the target marks: upgradable buildings are catapult targets.
    void writeBuildingEffects(const std::string& target = "<Target><TargetButton/><AttackIcon/></Target>")
    {
        writeFile(dataDir() / "Effects/FlyingNumber.xml", "<FlyingNumber/>");
        writeFile(dataDir() / "Effects/UpAvailEffect.xml", "<UpAvailEffect/>");
        writeFile(dataDir() / "Effects/MakeUpgradeEffect.xml", "<MakeUpgradeEffect/>");
        writeFile(dataDir() / "Effects/ExplosionEffect.xml", "<ExplosionEffect/>");
        writeFile(dataDir() / "GameLogic/Target.xml", target);
    }

    // The target file build writes: the marks every upgradable building
    // shows.
    std::string m_targetSettings = "<Target><TargetButton/><AttackIcon/></Target>";

    // Way points that record the road plans asked of them.
    static void useRecordingWayPoints()
    {
        setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
            return new RecordingWayPoint(parent);
        });
    }

    // Goals that record what they are given, none made yet.
    static void useRecordedGoals()
    {
        setDeliveryGoalMaker(makeRecordedDelivery);
        setUpgradeGoalMaker(makeRecordedUpgrade);
        goalJournal().clear();
        goalsMade() = 0;
    }

    // The queued goals, oldest first: name, source > destination, kind, amount.
    std::vector<std::string> queued()
    {
        std::vector<std::string> out;
        const auto& goals = level().getTransactionManager()->getGoals();
        for (auto it = goals.rbegin(); it != goals.rend(); ++it) {
            auto* goal = static_cast<RecordingGoal*>(*it);
            out.push_back(goal->name() + " " + std::to_string(goal->getSrcPoint()) + ">"
                          + std::to_string(goal->getDstPoint()) + " kind " + std::to_string(goal->m_cargoType)
                          + " x" + std::to_string(goal->m_amount));
        }
        return out;
    }

    std::vector<std::unique_ptr<RecordingMan>> m_men;
    std::vector<std::unique_ptr<RecordingGoal>> m_goals;
    TestStartPoint* m_start = nullptr;
    tWarehouse* m_warehouse = nullptr;
    TestUpgradable* m_building = nullptr;
};

class BuildingTest : public tBuildingLevel<TacticMapTest> {};

} // namespace rwtest
