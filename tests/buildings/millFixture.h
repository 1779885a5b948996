// A level for the warehouse's and the mills' tests: the buildings' level
// (five points, the start point on 1, a test warehouse on 3) with one
// building of the real classes on point 0, made by the real makers from
// type settings the test writes. Mine goals are "m<n>" (type 11), load
// goals "l<n>" (type 9); a man walked into a mill is journaled
// ("m1.inside x,y").
#pragma once

#include "game/buildings/buildingMakers.h"
#include "game/buildings/mills.h"
#include "game/buildings/warehouse.h"
#include "game/level/shellSeam.h"
#include "tests/buildings/buildingFixture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace rwtest {

inline iGoal* makeRecordedMine(int32_t point, int32_t kind)
{
    auto* goal = new RecordingGoal(goalJournal(), "m" + std::to_string(++goalsMade()), -1, 11);
    goal->setSrcPoint(point);
    goal->setCargoType(kind);
    return goal;
}

inline iGoal* makeRecordedLoad(int32_t point, int32_t kind)
{
    auto* goal = new RecordingGoal(goalJournal(), "l" + std::to_string(++goalsMade()), -1, 9);
    goal->setSrcPoint(point);
    goal->setCargoType(kind);
    return goal;
}

inline void recordMoveInside(cLevelObject*, iMan* man, const Vector2& target)
{
    char text[64];
    std::snprintf(text, sizeof text, ".inside %g,%g", target.x, target.y);
    auto* named = dynamic_cast<RecordingMan*>(man);
    goalJournal().push_back((named ? named->name() : std::string("?")) + text);
}

class RecordingAwards final : public iAwardManager {
public:
    void setEnabled(bool) override {}
    void giveAward(int32_t award) override { given.push_back(award); }
    void setAwardValue(int32_t award, int32_t value) override { values.emplace_back(award, value); }
    std::vector<int32_t> given;
    std::vector<std::pair<int32_t, int32_t>> values;
};

// A storage's goods before and after what takes them down to its capacity.
struct DropCase {
    const char* what;
    sResources held;
    sResources left;
};

class MillLevelTest : public BuildingTest {
protected:
    void TearDown() override
    {
        if (m_subject)
            screen().clearLevel();
        m_subject = nullptr;
        setMineGoalMaker(nullptr);
        setLoadGoalMaker(nullptr);
        setMoveInsideMillStarter(nullptr);
        BuildingTest::TearDown();
    }

    // The level with the building of the type on point 0: its settings
    // file's attributes and children, its level node's attributes.
    cLevelObject* buildWith(eLevelObjectType type, const std::string& settingsAttributes,
                            const std::string& settingsChildren, const std::string& nodeAttributes)
    {
        writeBuildingEffects();
        writeFile(dataDir() / "Effects/NewProductEffect.xml", "<NewProductEffect/>");
        const std::string file = findLevelObjectType(static_cast<int32_t>(type))->settingsFile;
        writeFile(dataDir() / file, "<Settings " + settingsAttributes + ">" + settingsChildren + "</Settings>");
        installLevelMakers();
        registerBuildingMakers();
        // The start point is the test storage, and so is the level's other
        // warehouse on point 3 unless the warehouse is the subject.
        const bool realWarehouse = type == eLevelObjectType::Warehouse;
        const tLevelObjectMaker warehouseMaker = getLevelObjectMaker(eLevelObjectType::Warehouse);
        installStorageMakers();
        if (realWarehouse)
            setLevelObjectMaker(eLevelObjectType::Warehouse, warehouseMaker);
        useRecordingWayPoints();
        useRecordedGoals();
        setMineGoalMaker(makeRecordedMine);
        setLoadGoalMaker(makeRecordedLoad);
        setMoveInsideMillStarter(recordMoveInside);

        std::string text = rwtest::pointsInARow(5) + "<Arcs>" + rwtest::arcsAlong(0, 3);
        text += R"(<Arc p1="3" p2="4" Type="9"/>)";
        text += R"(</Arcs><Buildings><Building Type="8"/>)";
        if (!realWarehouse)
            text += R"(<Building Type="9"/>)";
        text += R"(<Building Type=")" + std::to_string(static_cast<int32_t>(type)) + "\" " + nodeAttributes
              + R"(><Points><Point index="0"/></Points></Building>)";
        text += "</Buildings>";
        startScreen(m_stackOptions);
        buildLevel(levelFile(text));
        for (cLevelObject* object : level().getLevelObjects()) {
            if (auto* start = dynamic_cast<TestStartPoint*>(object))
                m_start = start;
            else if (auto* warehouse = dynamic_cast<tWarehouse*>(object))
                m_warehouse = warehouse;
            else if (object->getTypeId() == type)
                m_subject = object;
        }
        m_start->place(1, true, goods(0, 0, 0, 0, 0));
        if (m_warehouse)
            m_warehouse->place(3, true, goods(0, 0, 0, 0, 0));
        dynamic_cast<cBuilding*>(m_subject)->setPlayerConnected(true);
        return m_subject;
    }

    // A friend man of the level's holding a goal of the type.
    RecordingMan& manWithGoal(const std::string& name, int32_t goalType)
    {
        m_men.push_back(std::make_unique<RecordingMan>(goalJournal(), name, m_men.size() + 1, true, &screen()));
        RecordingMan& man = *m_men.back();
        level().addMan(&man);
        m_goals.push_back(std::make_unique<RecordingGoal>(goalJournal(), name + "goal", -1, goalType));
        man.setGlobalGoal(m_goals.back().get());
        return man;
    }

    // The level goes, with the men and goals a case of a table made.
    void clearCase()
    {
        screen().clearLevel();
        m_subject = nullptr;
        m_men.clear();
        m_goals.clear();
    }

    // For each case, the building `build` makes holds the case's goods and
    // its last worker finishes: it stands at `level` with `capacity`, and
    // what the finish took leaves the case's goods.
    void expectFinishedLevels(const std::vector<DropCase>& cases, const std::function<cUpgradableBuilding&()>& build,
                              int32_t level, int32_t capacity)
    {
        for (const DropCase& c : cases) {
            SCOPED_TRACE(c.what);
            cUpgradableBuilding& building = build();
            const auto& h = c.held.amounts;
            building.setCargo(h[0], h[1], h[2], h[3], h[4]);
            building.onWorkerArrived();
            EXPECT_EQ(building.getLevel(), level);
            EXPECT_EQ(building.getCargo(), c.left);
            EXPECT_EQ(building.cCargoStorage::getCapacity(), capacity);
            clearCase();
        }
    }

    cLevelObject* m_subject = nullptr;
    // The engine's options, for a test that starts it with a device of
    // its own.
    StackOptions m_stackOptions;
};

} // namespace rwtest
