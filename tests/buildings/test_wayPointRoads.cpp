// Roads planned from way points, played as a player plays them: the pointer
// goes in beneath the input manager and the engine ticks. Hovering shows
// the road to the player's network with its price beside the pointer; a
// road dragged from a point onto another way point is built on release
// when the level can pay it, and shows what it takes; a plan it cannot pay
// shows the lack.
#include "game/common/vector2.h"
#include "engine/core/core.h"
#include "engine/media/inputManager.h"
#include "engine/media/soundResource.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/textLine.h"
#include "game/buildings/building.h"
#include "game/common/gameSounds.h"
#include "game/widgets/flyingNumber.h"
#include "game/widgets/upgradePrice.h"
#include "tests/buildings/wayPointLevel.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

class WayPointRoadTest : public WayPointLevelTest {
protected:
    // Two segments' worth of the level's road price (2 wood, 1 stone each).
    static sResources plenty() { return goods(0, 0, 10, 10, 0); }
};

TEST_F(WayPointRoadTest, HoveringAnUnconnectedWayPointShowsTheRoadToTheNetworkWithItsPrice)
{
    buildWayPointLevel(goods(0, 0, 3, 0, 0));
    startPlaying();

    moveTo(onScreen(1));
    EXPECT_EQ(planFrom(1), nullptr) << "a way point on the network plans nothing";

    moveTo(onScreen(3));
    cRoadPlan* plan = planFrom(3);
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->getSegments().size(), 2u);
    EXPECT_EQ(plan->getSegments()[0]->getP1(), 3);
    EXPECT_EQ(plan->getSegments()[1]->getP2(), 1) << "the road ends at the nearest point of the network";
    EXPECT_FALSE(plan->isAffordable());
    EXPECT_FALSE(plan->getSegments()[0]->isAffordable()) << "drawn in the colour of a road the level cannot pay";

    // The price beside the pointer: wood is there (3 of 4), stone is not.
    cUpgradePrice* cursor = roadCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(gesture().isPriceShown());
    EXPECT_TRUE(cursor->isVisible());
    EXPECT_EQ(cursor->getRequired(2), 4);
    EXPECT_EQ(cursor->getRequired(3), 2);
    EXPECT_EQ(cursor->getAvailable(2), 3);
    EXPECT_EQ(cursor->getAvailable(3), 0);
    EXPECT_FALSE(cursor->isAffordable());

    // The cursor follows the pointer while it stays on the way point.
    moveTo({onScreen(3).x + 2.0f, onScreen(3).y - 4.0f});
    const Vector2 before = cursor->getPosition();
    moveTo({onScreen(3).x + 6.0f, onScreen(3).y - 7.0f});
    EXPECT_FLOAT_EQ(cursor->getPosition().x, before.x + 4.0f);
    EXPECT_FLOAT_EQ(cursor->getPosition().y, before.y - 3.0f);

    // Leaving takes the plan, its segments and the cursor away.
    moveTo({400.0f, 560.0f});
    EXPECT_EQ(planFrom(3), nullptr);
    EXPECT_FALSE(cursor->isVisible());
    endTick();
    EXPECT_TRUE(registered<cTransRoad>().empty());
}

TEST_F(WayPointRoadTest, ARoadDraggedOntoAWayPointIsBuiltOnReleaseWhenTheLevelCanPay)
{
    buildWayPointLevel(plenty());
    startPlaying();

    press(onScreen(1));
    ASSERT_NE(draggedRoad(), nullptr);
    EXPECT_EQ(draggedRoad()->getP1(), 1);

    // Over its own way point the dragged road stays.
    moveTo({onScreen(1).x + 3.0f, onScreen(1).y});
    EXPECT_TRUE(screen().getRoadGesture().isDraggingRoad());
    EXPECT_TRUE(draggedRoad()->isVisible());
    EXPECT_EQ(planFrom(1), nullptr);

    // Over another one the plan from there to the drag's start takes its place.
    moveTo({420.0f, 300.0f});
    moveTo(onScreen(3));
    ASSERT_NE(planFrom(3), nullptr);
    EXPECT_EQ(planFrom(3)->getSegments().size(), 2u);
    EXPECT_FALSE(draggedRoad()->isVisible());
    EXPECT_TRUE(roadCursor()->isVisible());

    release(onScreen(3));
    EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
    EXPECT_EQ(planFrom(3), nullptr) << "the built plan is gone from the way point";
    EXPECT_FALSE(roadCursor()->isVisible());
    EXPECT_EQ(arc(2, 3), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(arc(1, 2), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(start->getLocked(), goods(0, 0, 4, 2, 0));
    int32_t builds = 0;
    for (const iGoal* goal : level().getTransactionManager()->getGoals())
        builds += goal->getType() == 1 ? 1 : 0;
    EXPECT_EQ(builds, 2) << "a worker's goal for each segment";
    // What each segment takes flies up from it.
    const auto segments = level().getObjectsOfType(eLevelObjectType::TransRoad);
    ASSERT_EQ(segments.size(), 2u);
    for (const cLevelObject* segment : segments) {
        std::vector<std::wstring> spent;
        for (const auto& [serial, child] : segment->getChildren())
            if (auto* number = dynamic_cast<cFlyingNumber*>(child))
                spent.push_back(number->getText().getString());
        EXPECT_EQ(spent, (std::vector<std::wstring>{L"-2", L"-1"})) << "2 wood and 1 stone";
    }
}

// A way point that hides under what now stands on its point gives up the
// plan it showed: the dragged road is back, and its price no longer
// follows the pointer.
TEST_F(WayPointRoadTest, AWayPointThatHidesDropsItsPlanAndShowsTheDraggedRoadAgain)
{
    buildWayPointLevel(plenty());
    startPlaying();
    press(onScreen(1));
    moveTo({420.0f, 300.0f});
    moveTo(onScreen(3));
    ASSERT_NE(planFrom(3), nullptr);
    ASSERT_FALSE(draggedRoad()->isVisible());
    cUpgradePrice* cursor = roadCursor();

    level().getPoint(3).object = start;
    wayPoint(3).updateView(false);
    EXPECT_FALSE(wayPoint(3).isVisible());
    EXPECT_EQ(planFrom(3), nullptr);
    EXPECT_TRUE(draggedRoad()->isVisible());
    EXPECT_FALSE(cursor->isVisible());
    endTick();
    EXPECT_TRUE(registered<cTransRoad>().empty()) << "the planned segments went";
    const Vector2 before = cursor->getPosition();
    moveTo({onScreen(3).x + 9.0f, onScreen(3).y + 5.0f});
    EXPECT_EQ(cursor->getPosition(), before) << "no longer following the pointer";
    level().getPoint(3).object = nullptr;
}

TEST_F(WayPointRoadTest, AReleaseAwayFromAnotherWayPointBuildsNothing)
{
    struct Case {
        const char* where;
        Vector2 at;
    };
    const Case cases[] = {
        {"on empty ground", {420.0f, 520.0f}},
        {"back on the start", {300.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        buildWayPointLevel(plenty());
        startPlaying();
        press(onScreen(1));
        moveTo(onScreen(3));
        moveTo({420.0f, 520.0f});
        EXPECT_EQ(planFrom(3), nullptr) << "leaving the way point drops its plan";
        EXPECT_TRUE(draggedRoad()->isVisible()) << "and shows the dragged road again";
        release(c.at);
        EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
        EXPECT_TRUE(level().getTransactionManager()->getGoals().empty());
        EXPECT_EQ(arc(2, 3), 0);
        EXPECT_EQ(start->getLocked(), goods(0, 0, 0, 0, 0));
        screen().clearLevel();
        endTick();
    }
}

TEST_F(WayPointRoadTest, AClickOnARoadTheLevelCannotPayShowsTheLackAndBuildsNothing)
{
    buildWayPointLevel(goods(0, 0, 1, 0, 0));
    LackRecordingPanel panel;
    StepRecordingTutorial tutorial;
    startPlaying();

    click(onScreen(2));
    click(onScreen(2));
    ASSERT_EQ(panel.lacks.size(), 2u);
    EXPECT_EQ(panel.lacks[0], goods(0, 0, 2, 1, 0)) << "the plan's whole price";
    EXPECT_EQ(panel.menLacked, (std::vector<int32_t>{1, 1})) << "and one man to build it";
    EXPECT_EQ(gesture().getFailedAttempts(wayPoint(2)), 2);
    // Every way point asks for the road step every frame; the lack asks
    // for nothing here.
    EXPECT_TRUE(std::all_of(tutorial.steps.begin(), tutorial.steps.end(), [](const auto& step) { return step.id == 43; }))
        << "no building stands on the point";
    ASSERT_NE(planFrom(2), nullptr) << "the plan stays shown and can be clicked again";
    EXPECT_TRUE(level().getTransactionManager()->getGoals().empty());
    EXPECT_EQ(arc(1, 2), 0);

    // The wood arrives: the next click builds.
    start->setCargo(0, 0, 5, 5, 0);
    level().updateGlobalResources(true);
    EXPECT_TRUE(planFrom(2)->getSegments()[0]->isAffordable());
    click(onScreen(2));
    EXPECT_EQ(arc(1, 2), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(panel.lacks.size(), 2u);
}

// A building standing on a point: it hides the way point and passes the
// pointer to it.
class PlainBuilding final : public cBuilding {
public:
    explicit PlainBuilding(Engine::cView* parent) : cBuilding(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Warehouse; }
    std::string getStateImageName() override { return "idle"; }
};

TEST_F(WayPointRoadTest, FromTheSecondFailedClickUnderABuildingTheTutorialPointsAtTheWayPoint)
{
    struct Case {
        const char* what;
        bool building;
        bool roadBuilding;
        int32_t lacks;
        int32_t steps;
    };
    const Case cases[] = {
        {"a bare way point", false, false, 3, 0},
        {"a way point under a building", true, false, 3, 2},
        {"a road being built at the way point", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildWayPointLevel(goods(0, 0, 0, 0, 0));
        LackRecordingPanel panel;
        StepRecordingTutorial tutorial;
        cWayPoint& point = wayPoint(2);
        PlainBuilding* building = nullptr;
        if (c.building) {
            building = new PlainBuilding(&screen());
            building->addPoint(2);
            level().getPoint(2).object = building;
        }
        point.setRoadBuilding(c.roadBuilding);
        ASSERT_TRUE(point.startRoadPlan(-1));
        for (int i = 0; i < 3; ++i)
            point.buildRoadPlan();
        EXPECT_EQ(static_cast<int32_t>(panel.lacks.size()), c.lacks);
        EXPECT_EQ(static_cast<int32_t>(tutorial.steps.size()), c.steps);
        for (const auto& step : tutorial.steps) {
            EXPECT_EQ(step.id, 56);
            EXPECT_EQ(step.kind, eTipKind::Arrow);
            EXPECT_EQ(step.target, &point);
        }
        point.cancelRoadPlan();
        if (building) {
            level().getPoint(2).object = nullptr;
            building->removeFromLevel();
        }
        screen().clearLevel();
        endTick();
    }
}

TEST_F(WayPointRoadTest, APlanFollowsTheLevelsTotalsAndOneBeingBuiltCountsAsPaid)
{
    buildWayPointLevel(goods(0, 0, 0, 0, 0));
    cWayPoint& point = wayPoint(2);
    ASSERT_TRUE(point.startRoadPlan(-1));
    EXPECT_TRUE(point.startRoadPlan(4)) << "a plan held stays";
    EXPECT_FALSE(planFrom(2)->isAffordable());
    start->setCargo(0, 0, 2, 1, 0);
    level().updateGlobalResources(true);
    EXPECT_TRUE(planFrom(2)->getSegments()[0]->isAffordable());
    EXPECT_EQ(roadCursor()->getAvailable(2), 2);
    point.cancelRoadPlan();
    EXPECT_FALSE(point.startRoadPlan(2)) << "no road from a point to itself";
    EXPECT_FALSE(wayPoint(1).startRoadPlan(-1)) << "no road from the network to itself";
    endTick();
}

// The way point's road cursor, worked member by member on the plan shown
// from it: the price against the level's totals, the place beside a point
// or the pointer, and the shown flag that the pointer's moves obey.
TEST_F(WayPointRoadTest, TheRoadCursorShowsThePlansPriceBesideThePointerWhileItsFlagIsSet)
{
    buildWayPointLevel(goods(0, 0, 3, 0, 0));
    startPlaying();
    cWayPoint& point = wayPoint(3);
    cUpgradePrice* cursor = roadCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(point.getRoadPlan(), nullptr) << "nothing planned yet";
    const Vector2 over = onScreen(3);
    moveTo(over);
    ASSERT_NE(point.getRoadPlan(), nullptr);
    EXPECT_EQ(point.getRoadPlan(), gesture().getPlan());
    EXPECT_EQ(wayPoint(2).getRoadPlan(), nullptr) << "the plan is the way point's it shows from";
    EXPECT_TRUE(gesture().isFollowing(point));
    EXPECT_TRUE(cursor->isVisible());
    EXPECT_TRUE(gesture().isPriceShown());

    start->setCargo(0, 0, 1, 7, 0);
    level().updateGlobalResources(true);
    point.setRoadPrice(goods(1, 2, 3, 4, 5), goods(5, 4, 3, 2, 1));
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(cursor->getRequired(k), k + 1);
        EXPECT_EQ(cursor->getAvailable(k), 5 - k);
    }
    point.refreshRoadPrice();
    EXPECT_EQ(cursor->getRequired(2), 4) << "two segments of 2 wood";
    EXPECT_EQ(cursor->getRequired(3), 2);
    EXPECT_EQ(cursor->getAvailable(2), 1);
    EXPECT_EQ(cursor->getAvailable(3), 7);
    EXPECT_EQ(cursor->getRequired(0), 0);

    point.moveRoadCursor({200.0f, 200.0f});
    const Vector2 near = cursor->getPosition();
    point.moveRoadCursor({230.0f, 190.0f});
    EXPECT_FLOAT_EQ(cursor->getPosition().x, near.x + 30.0f);
    EXPECT_FLOAT_EQ(cursor->getPosition().y, near.y - 10.0f);

    // Hidden, the flag is clear and the pointer's moves are not followed.
    point.hideRoadCursor();
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_FALSE(gesture().isPriceShown());
    moveTo({over.x + 3.0f, over.y - 2.0f});
    point.followMouse();
    EXPECT_FLOAT_EQ(cursor->getPosition().x, near.x + 30.0f);
    EXPECT_FLOAT_EQ(cursor->getPosition().y, near.y - 10.0f);
    // Shown again: beside the pointer where it is now, and it follows it.
    point.showRoadCursor();
    EXPECT_TRUE(cursor->isVisible());
    EXPECT_TRUE(gesture().isPriceShown());
    const Vector2 shownAt = cursor->getPosition();
    point.moveRoadCursor({over.x + 3.0f, over.y - 2.0f});
    EXPECT_FLOAT_EQ(cursor->getPosition().x, shownAt.x) << "beside the pointer";
    EXPECT_FLOAT_EQ(cursor->getPosition().y, shownAt.y);
    moveTo({over.x + 5.0f, over.y - 6.0f});
    EXPECT_FLOAT_EQ(cursor->getPosition().x, shownAt.x + 2.0f);
    EXPECT_FLOAT_EQ(cursor->getPosition().y, shownAt.y - 4.0f);

    point.cancelRoadPlan();
    EXPECT_EQ(point.getRoadPlan(), nullptr);
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_FALSE(gesture().isFollowing(point)) << "a cancelled plan is followed no more";
    endTick();
}

// The dragged road and the road cursor as the screen shows them on the
// scrolled map: the road's tiles run from where the map shows the start
// point to the pointer, and the planned road with its price stands beside
// the pointer over the way point it was dragged onto.
TEST_F(WayPointRoadTest, TheDraggedRoadAndItsPriceShowOnTheScrolledMap)
{
    buildWayPointLevel(goods(0, 0, 1, 5, 0));
    startPlaying();
    screen().scroll(-200);
    tick();
    ASSERT_FLOAT_EQ(screen().getScrollOffset(), 200.0f);
    level().updateConnections(false);
    tick();
    ASSERT_FLOAT_EQ(onScreen(1).x, 100.0f);

    // From point 1 down and to the right, over empty ground.
    press(onScreen(1));
    moveTo({180.0f, 360.0f});
    moveTo({260.0f, 420.0f});
    ASSERT_TRUE(screen().getRoadGesture().isDraggingRoad());
    EXPECT_FLOAT_EQ(draggedRoad()->getEndPosition().x, 460.0f) << "kept on the level";
    const rwtest::Picture dragged = screenshot();
    rwtest::keepShot(dragged, "draggedRoad");
    const uint32_t ground = dragged.at(700, 100);
    // Along the line from (100, 300) to (260, 420), and not where it would
    // run on the map unscrolled.
    for (const float t : {0.25f, 0.5f, 0.75f}) {
        const int x = static_cast<int>(100.0f + 160.0f * t);
        const int y = static_cast<int>(300.0f + 120.0f * t);
        EXPECT_FALSE(near(dragged.at(x, y), ground, 20)) << "a tile at " << x << "," << y;
        EXPECT_TRUE(near(dragged.at(x + 200, y), ground, 2)) << "nothing at " << x + 200 << "," << y;
    }
    EXPECT_TRUE(near(dragged.at(180, 330), ground, 2)) << "beside the line";

    // Onto way point 3: its plan to point 1 and the price beside the pointer.
    const Vector2 over = onScreen(3);
    moveTo(over);
    ASSERT_NE(planFrom(3), nullptr);
    const rwtest::Picture planned = screenshot();
    rwtest::keepShot(planned, "plannedRoad");
    EXPECT_TRUE(near(planned.at(180, 360), ground, 2)) << "the dragged road is hidden";
    // A faint segment: neither the ground nor the tile's full colour.
    const uint32_t segment = planned.at(400, 300);
    EXPECT_FALSE(near(segment, ground, 20));
    // The price's panel toward the screen's centre from the pointer (below
    // and to the left of it), with a lacking amount in the lacking colour.
    const uint32_t panel = planned.at(static_cast<int>(over.x) - 75 - 50, static_cast<int>(over.y) + 40);
    EXPECT_FALSE(near(panel, ground, 60)) << "the panel behind the price";
    bool lacking = false;
    for (int y = static_cast<int>(over.y) + 25; y < static_cast<int>(over.y) + 55; ++y)
        for (int x = static_cast<int>(over.x) - 140; x < static_cast<int>(over.x) - 10; ++x)
            lacking = lacking || near(planned.at(x, y), 0xC0392B, 40);
    EXPECT_TRUE(lacking) << "1 wood of 4 shows in the lacking colour";
    release(over);
}

// The road the player draws through the way points, as the level's road
// gesture holds it: a press on a point of the network starts the road, the
// way point it is moved onto shows its plan with the price beside the
// pointer, the release confirms the plan, a cancel drops the road. A drag
// from a point the roads do not reach yet (or whose road is still being
// laid) draws nothing.
class WayPointDragTest : public WayPointLevelTest {
protected:
    void SetUp() override
    {
        m_soundCalls = &m_calls;
        WayPointLevelTest::SetUp();
    }

    // While it lives, the level plays its sounds through it.
    long wrongActions(const cGameSounds& sounds) const
    {
        const auto* sample = sounds.find("wrong_action");
        if (!sample)
            return -1;
        const std::string prefix = "play " + std::to_string(sample->getSampleId()) + " ";
        return std::count_if(m_calls.begin(), m_calls.end(),
                             [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    // Requests of the tutorial step that no click or drag asks for.
    static std::vector<StepRecordingTutorial::Step> refusals(const StepRecordingTutorial& tutorial)
    {
        std::vector<StepRecordingTutorial::Step> found;
        for (const auto& step : tutorial.steps)
            if (step.id == stepId(eTutorialStep::NeverAsked))
                found.push_back(step);
        return found;
    }

    std::vector<std::string> m_calls;
};

TEST_F(WayPointDragTest, ADraggedRoadShowsThePlanWhereItGoesAndTheReleaseConfirmsIt)
{
    buildWayPointLevel(goods(0, 0, 10, 10, 0));
    const cGameSounds sounds;
    startPlaying();
    ASSERT_EQ(levelRoadGesture(), &gesture()) << "the objects reach the screen's gesture";

    press(onScreen(1));
    ASSERT_NE(gesture().getDraggedRoad(), nullptr);
    EXPECT_FALSE(gesture().isDraggingRoad()) << "not before the first move";

    moveTo({420.0f, 300.0f});
    EXPECT_TRUE(gesture().isDraggingRoad());
    moveTo(onScreen(3));
    ASSERT_NE(planFrom(3), nullptr);
    EXPECT_TRUE(gesture().isPriceShown()) << "the plan's price follows the pointer";
    cUpgradePrice* cursor = roadCursor();
    moveTo({onScreen(3).x + 2.0f, onScreen(3).y - 4.0f});
    const Vector2 before = cursor->getPosition();
    moveTo({onScreen(3).x + 6.0f, onScreen(3).y - 2.0f});
    EXPECT_FLOAT_EQ(cursor->getPosition().x, before.x + 4.0f);
    EXPECT_FLOAT_EQ(cursor->getPosition().y, before.y + 2.0f);

    release({onScreen(3).x + 6.0f, onScreen(3).y - 2.0f});
    EXPECT_EQ(gesture().getDraggedRoad(), nullptr);
    EXPECT_FALSE(gesture().isDraggingRoad());
    EXPECT_FALSE(gesture().isPriceShown()) << "a built plan no longer follows";
    EXPECT_EQ(arc(1, 2), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(arc(2, 3), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(wrongActions(sounds), 0);
}

// While the button is held over empty ground the dragged road is drawn
// from the pressed point up to the pointer after every move, whether the
// hand moves in small steps or the pointer jumps there at once.
TEST_F(WayPointDragTest, TheDraggedRoadIsDrawnFromItsPointUpToThePointerAfterEveryMove)
{
    struct sCase {
        const char* name;
        int steps;
    } const cases[] = {{"small steps", 12}, {"one jump", 1}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        buildWayPointLevel(goods(0, 0, 10, 10, 0));
        startPlaying();
        const Vector2 from = onScreen(1);
        const Vector2 to{from.x + 150.0f, from.y + 90.0f};
        press(from);
        for (int step = 1; step <= c.steps; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(c.steps);
            const Vector2 pointer{std::round(from.x + (to.x - from.x) * t), std::round(from.y + (to.y - from.y) * t)};
            moveTo(pointer);
            SCOPED_TRACE("at " + std::to_string(pointer.x) + "," + std::to_string(pointer.y));
            cDraggedRoad* road = draggedRoad();
            ASSERT_NE(road, nullptr);
            EXPECT_TRUE(road->isVisible());
            const std::vector<Engine::cProgressFloat*>& tiles = road->getTiles();
            const float length = std::hypot(pointer.x - from.x, pointer.y - from.y);
            if (length < 20.0f)
                continue;
            ASSERT_FALSE(tiles.empty()) << "a road " << length << " long has no tile";
            for (Engine::cProgressFloat* tile : tiles)
                EXPECT_TRUE(tile->isVisible());
            const Vector2 first = tiles.front()->getPosition();
            const Vector2 last = tiles.back()->getPosition();
            EXPECT_LT(std::hypot(first.x - from.x, first.y - from.y), 20.0f) << "the road starts at its point";
            EXPECT_LT(std::hypot(last.x - pointer.x, last.y - pointer.y), 20.0f) << "the road reaches the pointer";
        }
        release(to);
        EXPECT_EQ(draggedRoad(), nullptr);
        screen().clearLevel();
        endTick();
    }
}

TEST_F(WayPointDragTest, ACancelledDragLeavesNothingToConfirm)
{
    buildWayPointLevel(goods(0, 0, 10, 10, 0));
    startPlaying();
    press(onScreen(1));
    moveTo({420.0f, 300.0f});
    ASSERT_TRUE(gesture().isDraggingRoad());

    screen().cancelDraggedRoad();
    EXPECT_EQ(gesture().getDraggedRoad(), nullptr);
    EXPECT_FALSE(gesture().isDraggingRoad());
    moveTo(onScreen(3));
    release(onScreen(3));
    EXPECT_EQ(arc(2, 3), 0) << "the release after a cancel builds nothing";
    EXPECT_TRUE(level().getTransactionManager()->getGoals().empty());
}

// A press on a point the roads do not reach starts no road: whatever the
// pointer does after it, nothing is drawn, heard or asked of the tutorial,
// and nothing is built where the button comes up.
TEST_F(WayPointDragTest, ADragFromAPointTheRoadsDoNotReachDrawsNothingAndSaysNothing)
{
    struct Case {
        const char* what;
        bool roadBeingLaid;
        // Where the pointer goes with the button held.
        Vector2 to;
    };
    const Case cases[] = {
        {"dragged from a point not reached", false, {420.0f, 520.0f}},
        {"dragged from a point whose road is being laid", true, {420.0f, 520.0f}},
        {"dragged onto another point", false, {700.0f, 300.0f}},
        {"only clicked", false, {500.0f, 300.0f}},
        {"moved on the point itself", false, {503.0f, 302.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildWayPointLevel(goods(0, 0, 10, 10, 0));
        const cGameSounds sounds;
        StepRecordingTutorial tutorial;
        startPlaying();
        if (c.roadBeingLaid) {
            click(onScreen(2));
            ASSERT_EQ(arc(1, 2), static_cast<int32_t>(eArcType::RoadInConstruction));
        }
        ASSERT_FALSE(level().getPoint(2).isPlayerConnected());
        moveTo({400.0f, 560.0f});
        m_calls.clear();
        tutorial.steps.clear();

        press(onScreen(2));
        EXPECT_EQ(gesture().getDraggedRoad(), nullptr) << "no road starts there";
        moveTo(c.to);
        EXPECT_EQ(gesture().getDraggedRoad(), nullptr);
        moveTo({c.to.x + 10.0f, c.to.y});
        release({c.to.x + 10.0f, c.to.y});
        EXPECT_EQ(wrongActions(sounds), 0);
        EXPECT_TRUE(refusals(tutorial).empty()) << "the tutorial is asked for no tip";
        EXPECT_EQ(arc(2, 3), 0) << "nothing is built where the drag ends";
        screen().clearLevel();
        endTick();
    }
}

} // namespace
