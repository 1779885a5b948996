// The level's road gesture and the one road plan it shows, played through
// the level screen's mouse: the way point under the pointer reports its
// point (as the game's way points, buildings, fences and bridge roads do),
// the gesture shows the plan from there and has that way point show its
// price in the road cursor beside the pointer, a click or the drag's release
// orders it, and a plan the level cannot pay shows the lack. The plans are
// made by a recording maker and the way points record what the gesture asks
// of their cursor; both write to the test's journal.
//
//   0 ==== 1 ---- 2 ---- 3          (y 300; x 100, 300, 500, 700)
//
// 0 - 1 is the player's road, the others are road beds; a segment costs
// 2 wood.
#include "engine/platform/inputKeys.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/roadGestureSeam.h"
#include "game/level/tutorialGate.h"
#include "game/screen/roadGesture.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelInputDoubles.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/recordingTutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using rwtest::CursorWayPoint;
using rwtest::note;
using rwtest::RecordingDraggedRoad;
using rwtest::tJournal;

// A plan from its first point to its last; the price is the level's road
// price for each segment.
class RecordingPlan final : public iRoadPlan {
public:
    RecordingPlan(const std::vector<int32_t>& points, const sResources& segmentPrice)
        : m_name("plan " + std::to_string(points.front()) + "-" + std::to_string(points.back()))
    {
        const auto segments = static_cast<int32_t>(points.size()) - 1;
        for (std::size_t k = 0; k < m_price.amounts.size(); ++k)
            m_price.amounts[k] = segmentPrice.amounts[k] * segments;
    }

    bool& isStarted() override { return m_started; }
    void show() override { note(m_name + " shown " + (m_affordable ? "as paid" : "as lacking")); }
    void destroyRoads() override { note(m_name + " taken off"); }
    void getTotalPrice(sResources& total) const override { total = m_price; }
    bool isAffordable() const override { return m_affordable; }
    void setAffordable(bool affordable) override { m_affordable = affordable; }
    bool createBuildGoals() override
    {
        note(m_name + " ordered");
        return true;
    }

private:
    std::string m_name;
    sResources m_price;
    bool m_affordable = true;
    bool m_started = false;
};

iRoadPlan* makeRecordingPlan(const std::vector<int32_t>& points, const sResources& price, float)
{
    return new RecordingPlan(points, price);
}

// A way point that records what the gesture asks of its road cursor and,
// showing it, flags it shown as every way point does; it follows the
// pointer when told to.
class PricedWayPoint : public CursorWayPoint, public iRoadCursorOwner, public iPlanFollower {
public:
    using CursorWayPoint::CursorWayPoint;
    void refreshRoadPrice() override { note(name() + " refreshes the price"); }
    void showRoadCursor() override
    {
        note(name() + " shows the price");
        if (iRoadGesture* gesture = levelRoadGesture())
            gesture->setPriceShown(true);
    }
    void moveRoadCursor(const Vector2& at) override { note(name() + " moves the price to " + where(at)); }
    void followPointer(const Vector2& pointer) override { note(name() + " follows to " + where(pointer)); }

private:
    std::string name() const { return "way point " + std::to_string(getPointIndex()); }
    static std::string where(const Vector2& at)
    {
        return std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
    }
};

// What stands on a point, for the tutorial's tip on a lacking road.
class StandingBuilding final : public cLevelObject, public iBuilding {
public:
    using cLevelObject::cLevelObject;
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Warehouse; }
    bool attachToPoint(int32_t) override { return true; }
    int32_t getPoint() const override { return -1; }
    cLevelObject* getWayPoint() const override { return nullptr; }
    void setFloatProperty(float) override {}
};

class LackRecordingPanel final : public Engine::cView, public rwtest::QuietControlPanel {
public:
    LackRecordingPanel() : Engine::cView(nullptr) {}
    void showLack(const sResources& needed, int32_t) override { lacks.push_back(needed); }
    std::vector<sResources> lacks;
};

sResources wood(int32_t amount)
{
    sResources goods;
    goods.amounts[2] = amount;
    return goods;
}

class RoadGestureTest : public rwtest::TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        rwtest::inputJournal() = &journal;
        installLevelMakers();
        setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<PricedWayPoint, 0>(parent);
        });
        setLevelObjectMaker(eLevelObjectType::DraggedRoad,
                            [](Engine::cView* parent) -> cLevelObject* { return new RecordingDraggedRoad(parent); });
        m_planMaker = getRoadPlanMaker();
        setRoadPlanMaker(makeRecordingPlan);
        writeLayout("", R"(<RoadCost Wood="2"/>)");
        startScreen();
        buildRow();
        screen().show();
        screen().startPlay();
        tick();
        m_cursor = new Engine::cView(&screen());
        m_cursor->hide();
        gesture().setPriceCursor(m_cursor);
        journal.clear();
    }
    void TearDown() override
    {
        TacticMapTest::TearDown();
        setRoadPlanMaker(m_planMaker);
        rwtest::inputJournal() = nullptr;
    }

    // The row of points drawn above, 0 and 1 on the player's network.
    void buildRow()
    {
        buildLevel(levelFile(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="500,300"/>)"
                             R"(<Point Pos="700,300"/></Points><Arcs><Arc p1="0" p2="1" Type="1"/>)"
                             R"(<Arc p1="1" p2="2" Type="0"/><Arc p1="2" p2="3" Type="0"/></Arcs>)",
                             "1600,600"));
        level().getPoint(0).isPlayerConnected() = true;
        level().getPoint(1).isPlayerConnected() = true;
    }
    cRoadGesture& gesture() { return screen().getRoadGesture(); }
    Vector2 onScreen(int32_t point) { return screen().levelToScreen(level().getPoint(point).position); }
    CursorWayPoint& wayPoint(int32_t point)
    {
        return *dynamic_cast<CursorWayPoint*>(level().getWayPointObject(point));
    }
    void moveTo(const Vector2& at)
    {
        moveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
        tick();
    }

    tJournal journal;
    Engine::cView* m_cursor = nullptr;
    tRoadPlanMaker m_planMaker = nullptr;
};

TEST_F(RoadGestureTest, AReportedPointShowsItsPlanWithThePriceBesideThePointerAndTheReleaseOrdersIt)
{
    moveTo(onScreen(1));
    mouseDown();
    tick();
    moveTo(onScreen(3));
    ASSERT_TRUE(gesture().isDraggingRoad());
    level().getGlobalResourcesRef() = wood(5);
    // What the way point at 3 does as the dragged road comes onto it.
    ASSERT_TRUE(gesture().showPlan(3, 1));
    EXPECT_EQ(journal, (tJournal{"dragged road from 1", "plan 3-1 shown as paid", "way point 3 shows the price"}));
    EXPECT_TRUE(gesture().showsPlanFrom(3));
    EXPECT_EQ(gesture().getPlanFrom(3), gesture().getPlan());
    EXPECT_EQ(gesture().getPlanFrom(2), nullptr) << "no plan shows from another point";
    sResources price;
    ASSERT_TRUE(gesture().getPlanPrice(3, price));
    EXPECT_EQ(price, wood(4));
    EXPECT_TRUE(m_cursor->isVisible());
    EXPECT_TRUE(gesture().isPriceShown());
    // And as it follows the pointer while its plan shows.
    gesture().follow(wayPoint(3));
    journal.clear();
    const Vector2 next{onScreen(3).x + 6.0f, onScreen(3).y - 2.0f};
    moveTo(next);
    EXPECT_NE(std::find(journal.begin(), journal.end(),
                        "way point 3 follows to " + std::to_string(static_cast<int>(next.x)) + ","
                            + std::to_string(static_cast<int>(next.y))),
              journal.end())
        << "what follows the pointer hears where it went";

    journal.clear();
    mouseUp();
    tick();
    EXPECT_EQ(journal, (tJournal{"plan 3-1 ordered", "dragged road cleared"}));
    EXPECT_EQ(gesture().getPlan(), nullptr);
    EXPECT_FALSE(m_cursor->isVisible());
    EXPECT_FALSE(gesture().isPriceShown());
}

TEST_F(RoadGestureTest, OnePlanShowsAtATimeAndOnlyItsOwnPointTakesItAway)
{
    ASSERT_TRUE(gesture().showPlan(2, -1));
    EXPECT_TRUE(gesture().showPlan(2, 0)) << "a plan shown from the point stays";
    ASSERT_TRUE(gesture().showPlan(3, 1));
    EXPECT_EQ(journal, (tJournal{"plan 2-1 shown as lacking", "way point 2 shows the price", "plan 2-1 taken off",
                                 "plan 3-1 shown as lacking", "way point 3 shows the price"}));

    journal.clear();
    gesture().cancelPlan(2);
    gesture().hidePrice(2);
    gesture().orderPlan(2);
    sResources price;
    EXPECT_FALSE(gesture().getPlanPrice(2, price));
    EXPECT_TRUE(journal.empty()) << "another point's plan is not the one shown";
    EXPECT_TRUE(gesture().showsPlanFrom(3));
    EXPECT_TRUE(m_cursor->isVisible());

    gesture().hidePrice(3);
    EXPECT_FALSE(m_cursor->isVisible()) << "what is pointed at shows the price in its own panel";
    EXPECT_TRUE(gesture().showsPlanFrom(3));
    gesture().cancelPlan(3);
    EXPECT_EQ(journal, (tJournal{"plan 3-1 taken off"}));
    EXPECT_EQ(gesture().getPlan(), nullptr);

    EXPECT_FALSE(gesture().showPlan(3, 3)) << "no road from a point to itself";
    EXPECT_FALSE(gesture().showPlan(1, -1)) << "no road from the network to itself";
}

// A click on a plan the level cannot pay: the lack is shown each time,
// and from the second failed attempt at a way point under a building on,
// the tutorial points at that way point. While a road or fence is being
// built there the click says nothing.
TEST_F(RoadGestureTest, AClickOnAPlanTheLevelCannotPayShowsTheLackAndTheTutorialPointsAtABuildingsWayPoint)
{
    struct Case {
        const char* what;
        bool building;
        bool busy;
        int lacks;
        int steps;
    } const cases[] = {
        {"bare way point", false, false, 3, 0},
        {"way point under a building", true, false, 3, 2},
        {"road or fence being built there", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LackRecordingPanel panel;
        rwtest::RecordingTutorial tutorial;
        StandingBuilding building(&screen());
        level().getPoint(2).object = c.building ? &building : nullptr;
        wayPoint(2).roadOrFenceBuilding = c.busy;
        ASSERT_TRUE(gesture().showPlan(2, -1));
        for (int i = 0; i < 3; ++i)
            gesture().orderPlan(2);
        ASSERT_EQ(static_cast<int>(panel.lacks.size()), c.lacks);
        for (const sResources& lack : panel.lacks)
            EXPECT_EQ(lack, wood(2));
        EXPECT_EQ(gesture().getFailedAttempts(wayPoint(2)), c.busy ? 0 : 3);
        ASSERT_EQ(static_cast<int>(tutorial.requests.size()), c.steps);
        for (const rwtest::sStepRequest& step : tutorial.requests) {
            EXPECT_EQ(step.step, stepId(eTutorialStep::RoadLacks));
            EXPECT_EQ(step.kind, eTipKind::Arrow);
            EXPECT_EQ(step.target, &wayPoint(2));
        }
        EXPECT_TRUE(gesture().showsPlanFrom(2)) << "the plan stays for another try";
        gesture().cancelPlan(2);
        level().getPoint(2).object = nullptr;
        wayPoint(2).roadOrFenceBuilding = false;
        screen().clearLevel();
        endTick();
        EXPECT_EQ(gesture().getPriceCursor(), nullptr) << "the cursor goes with the level";
        buildRow();
        EXPECT_EQ(gesture().getFailedAttempts(wayPoint(2)), 0) << "a new level counts anew";
    }
}

TEST_F(RoadGestureTest, TheShownPlanFollowsTheLevelsTotalsAndOneBeingBuiltCountsAsPaid)
{
    ASSERT_TRUE(gesture().showPlan(2, -1));
    EXPECT_FALSE(gesture().getPlan()->isAffordable());
    level().getGlobalResourcesRef() = wood(3);
    journal.clear();
    gesture().updatePlan();
    EXPECT_EQ(journal, (tJournal{"way point 2 refreshes the price"}));
    gesture().getPlan()->isStarted() = true;
    gesture().getPlan()->setAffordable(false);
    gesture().updatePlan(3);
    EXPECT_FALSE(gesture().getPlan()->isAffordable()) << "another point's plan is not the one shown";
    gesture().updatePlan(2);
    EXPECT_TRUE(gesture().getPlan()->isAffordable());
}

TEST_F(RoadGestureTest, TheGameMenuTakesThePlanOffAndAClearedLevelDropsIt)
{
    ASSERT_TRUE(gesture().showPlan(2, -1));
    keyDown(Engine::platform::keyEscape);
    tick();
    keyUp(Engine::platform::keyEscape);
    tick();
    EXPECT_EQ(journal, (tJournal{"plan 2-1 shown as lacking", "way point 2 shows the price", "plan 2-1 taken off"}));
    EXPECT_EQ(gesture().getPlan(), nullptr);
    EXPECT_FALSE(m_cursor->isVisible());

    screen().resume();
    ASSERT_TRUE(gesture().showPlan(2, -1));
    journal.clear();
    screen().clearLevel();
    EXPECT_EQ(gesture().getPlan(), nullptr);
    EXPECT_TRUE(journal.empty()) << "the level takes the plan's segments itself";
    endTick();
    EXPECT_EQ(gesture().getPriceCursor(), nullptr);
}

} // namespace
