// A level for the way point's road plans and placements, on the shipped
// data (the way point's looks and road cursor, the road tiles, the road
// price of the level screen: 2 wood and 1 stone a segment) with the real
// way points, roads, planned segments and dragged road:
//
//   0 ==== 1 ---- 2 ---- 3          (y 300; x 100, 300, 500, 700)
//          |
//          4                        (300, 450)
//
// 0 - 1 is the player's road, the others are road beds; the start point
// (a test storage) stands on 0, so 0 and 1 are on the player's network.
// The map is twice the screen's width. The goals the plans order, the lack
// the control panel is asked to show and the tutorial steps asked for are
// recorded.
#pragma once

#include "game/buildings/wayPoint.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/level/transactionManager.h"
#include "game/level/tutorialGate.h"
#include "game/screen/tacticMap.h"
#include "game/units/damagedRoad.h"
#include "game/units/draggedRoad.h"
#include "game/units/roadPlan.h"
#include "game/widgets/upgradePrice.h"
#include "tests/media/test_soundFixtures.h"
#include "tests/support/levelFixture.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/testStorage.h"
#include "tests/units/roadMakers.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

inline tJournal& roadJournal()
{
    static tJournal lines;
    return lines;
}

inline iGoal* recordRoadDelivery(cTransRoad* segment)
{
    return new RecordingGoal(roadJournal(), "deliver " + std::to_string(segment->getP1()), -1, 2);
}

inline iGoal* recordRoadBuild(int32_t point, cTransRoad* segment)
{
    return new RecordingGoal(roadJournal(),
                             "build " + std::to_string(segment->getP1()) + "-" + std::to_string(point), -1, 1);
}

class LackRecordingPanel final : public QuietControlPanel {
public:
    void showLack(const sResources& needed, int32_t men) override
    {
        lacks.push_back(needed);
        menLacked.push_back(men);
    }
    std::vector<sResources> lacks;
    std::vector<int32_t> menLacked;
};

class StepRecordingTutorial final : public iTutorialManager {
public:
    void tryStep(const sTutorialRequest& request) override
    {
        const int32_t step = ::stepId(request.step);
        const eTipKind kind = request.kind;
        Engine::cView* const target = request.target;
        steps.push_back({step, kind, target});
    }
    bool isAllowedTarget(const Engine::cView*) const override { return true; }
    bool isCurrentTipTarget(const Engine::cView* view) const override { return target && view == target; }
    Engine::cView* getCurrentTipTarget() const override { return target; }
    void closeCurrentTip() override { target = nullptr; }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}

    struct Step {
        int32_t id;
        eTipKind kind;
        Engine::cView* target;
    };
    std::vector<Step> steps;
    Engine::cView* target = nullptr;
};

class WayPointLevelTest : public TacticMapTest {
protected:
    static constexpr float kY = 300.0f;

    void SetUp() override
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        installStorageMakers();
        StackOptions options;
        options.dataFrom = RW_GAME_DATA;
        if (m_soundCalls)
            options.soundDevice = [calls = m_soundCalls] { return std::make_unique<RecordingSoundDevice>(*calls); };
        startScreen(options);
        setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<cWayPoint, 0>(parent);
        });
        useRealRoads();
        setRoadGoalMakers(recordRoadDelivery, recordRoadBuild);
        roadJournal().clear();
    }

    void TearDown() override
    {
        if (engineStarted() && level().getPointCount() > 0) {
            screen().clearLevel();
            endTick();
        }
        setRoadGoalMakers(nullptr, nullptr);
        TacticMapTest::TearDown();
    }

    // The level with these goods in the start point; `opt` is point 2's
    // placement bits, `extraArcs` more arcs; with `roadTo2` 1 - 2 is a
    // player's road too.
    void buildWayPointLevel(const sResources& goods, int32_t opt = 0, const std::string& extraArcs = "",
                            bool roadTo2 = false)
    {
        const std::string text =
            R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="500,300" Opt=")" + std::to_string(opt)
            + R"("/><Point Pos="700,300"/><Point Pos="300,450"/></Points>)"
              R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type=")" + (roadTo2 ? "1" : "0")
            + R"("/><Arc p1="2" p2="3" Type="0"/>)"
              R"(<Arc p1="1" p2="4" Type="0"/>)"
            + extraArcs
            + R"(</Arcs><Buildings><Building Type="8"><Points><Point index="0"/></Points></Building></Buildings>)";
        try {
            buildLevel(levelFile(text, "1600,600"));
        } catch (const std::string& error) {
            FAIL() << error;
        }
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<TestStartPoint*>(object))
                start = found;
        ASSERT_NE(start, nullptr);
        start->place(0, true, goods);
        level().getPoint(0).object = start;
        level().updateConnections(false);
        level().updateGlobalResources(true);
    }

    // Play runs: the level reads the mouse.
    void startPlaying()
    {
        screen().show();
        screen().startPlay();
        moveMouse(400, 560);
        tick();
    }

    cWayPoint& wayPoint(int32_t point) { return *dynamic_cast<cWayPoint*>(level().getWayPointObject(point)); }
    int32_t arc(int32_t a, int32_t b) { return level().getPoint(a).findArc(b)->type; }
    Vector2 onScreen(int32_t point) { return screen().levelToScreen(level().getPoint(point).position); }
    cDraggedRoad* draggedRoad() { return dynamic_cast<cDraggedRoad*>(gesture().getDraggedRoad()); }
    cRoadGesture& gesture() { return screen().getRoadGesture(); }
    // The plan the road gesture shows from the point; null when none.
    cRoadPlan* planFrom(int32_t point)
    {
        return gesture().showsPlanFrom(point) ? dynamic_cast<cRoadPlan*>(gesture().getPlan()) : nullptr;
    }
    cUpgradePrice* roadCursor() { return dynamic_cast<cUpgradePrice*>(gesture().getPriceCursor()); }

    void moveTo(const Vector2& at)
    {
        moveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
        tick();
    }
    void press(const Vector2& at)
    {
        moveTo(at);
        mouseDown();
        tick();
    }
    void release(const Vector2& at)
    {
        moveTo(at);
        mouseUp();
        tick();
    }
    void click(const Vector2& at)
    {
        press(at);
        release(at);
    }

    TestStartPoint* start = nullptr;
    // Set before SetUp: the sound device's calls are written there.
    std::vector<std::string>* m_soundCalls = nullptr;
};

} // namespace rwtest
