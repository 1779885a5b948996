// The road the player draws with the mouse, held by the level screen's
// road gesture and played as a player plays it: a press on a point of the
// network starts the road, the way point it is moved onto shows its plan
// with the price beside the pointer, the release confirms the plan, a
// cancel drops the road. A drag from a point the roads do not reach yet
// (or whose road is still being laid) draws nothing and says why: the
// wrong-action sound and the tutorial's arrow at what was pressed.
#include "engine/media/soundResource.h"
#include "engine/ui/progressFloat.h"
#include "game/common/gameSounds.h"
#include "game/level/roadGesture.h"
#include "game/widgets/upgradePrice.h"
#include "tests/buildings/wayPointLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

class RoadGestureTest : public WayPointLevelTest {
protected:
    void SetUp() override
    {
        m_soundCalls = &m_calls;
        WayPointLevelTest::SetUp();
    }

    cRoadGesture& gesture() { return map().getRoadGesture(); }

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

    static std::vector<StepRecordingTutorial::Step> refusals(const StepRecordingTutorial& tutorial)
    {
        std::vector<StepRecordingTutorial::Step> found;
        for (const auto& step : tutorial.steps)
            if (step.id == stepId(eTutorialStep::RoadFromUnreachedPoint))
                found.push_back(step);
        return found;
    }

    std::vector<std::string> m_calls;
};

TEST_F(RoadGestureTest, ADraggedRoadShowsThePlanWhereItGoesAndTheReleaseConfirmsIt)
{
    buildWayPointLevel(goods(0, 0, 10, 10, 0));
    const cGameSounds sounds;
    startPlaying();
    ASSERT_EQ(getRoadGesture(), &gesture()) << "the living screen's gesture";

    press(onScreen(1));
    ASSERT_NE(gesture().getDraggedRoad(), nullptr);
    EXPECT_EQ(map().getDraggedRoad(), gesture().getDraggedRoad()) << "the screen answers from its gesture";
    EXPECT_FALSE(gesture().isDraggingRoad()) << "not before the first move";

    moveTo({420.0f, 300.0f});
    EXPECT_TRUE(gesture().isDraggingRoad());
    moveTo(onScreen(3));
    ASSERT_NE(wayPoint(3).getRoadPlan(), nullptr);
    EXPECT_TRUE(gesture().isFollowing(wayPoint(3))) << "the plan's price follows the pointer";
    cUpgradePrice* cursor = wayPoint(3).getRoadCursor();
    moveTo({onScreen(3).x + 2.0f, onScreen(3).y - 4.0f});
    const Vector2 before = cursor->getPosition();
    moveTo({onScreen(3).x + 6.0f, onScreen(3).y - 2.0f});
    EXPECT_FLOAT_EQ(cursor->getPosition().x, before.x + 4.0f);
    EXPECT_FLOAT_EQ(cursor->getPosition().y, before.y + 2.0f);

    release({onScreen(3).x + 6.0f, onScreen(3).y - 2.0f});
    EXPECT_EQ(gesture().getDraggedRoad(), nullptr);
    EXPECT_FALSE(gesture().isDraggingRoad());
    EXPECT_FALSE(gesture().isFollowing(wayPoint(3))) << "a built plan no longer follows";
    EXPECT_EQ(arc(1, 2), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(arc(2, 3), static_cast<int32_t>(eArcType::RoadInConstruction));
    EXPECT_EQ(wrongActions(sounds), 0);
}

// While the button is held over empty ground the dragged road is drawn
// from the pressed point up to the pointer after every move, whether the
// hand moves in small steps or the pointer jumps there at once.
TEST_F(RoadGestureTest, TheDraggedRoadIsDrawnFromItsPointUpToThePointerAfterEveryMove)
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
        map().clearLevel();
        endTick();
    }
}

TEST_F(RoadGestureTest, ACancelledDragLeavesNothingToConfirm)
{
    buildWayPointLevel(goods(0, 0, 10, 10, 0));
    startPlaying();
    press(onScreen(1));
    moveTo({420.0f, 300.0f});
    ASSERT_TRUE(gesture().isDraggingRoad());

    map().cancelDraggedRoad();
    EXPECT_EQ(gesture().getDraggedRoad(), nullptr);
    EXPECT_FALSE(gesture().isDraggingRoad());
    moveTo(onScreen(3));
    release(onScreen(3));
    EXPECT_EQ(arc(2, 3), 0) << "the release after a cancel builds nothing";
    EXPECT_TRUE(map().getLevelModel().getTransactionManager()->getGoals().empty());
}

TEST_F(RoadGestureTest, ADragFromAPointTheRoadsDoNotReachDrawsNothingAndSaysWhy)
{
    struct Case {
        const char* what;
        bool roadBeingLaid;
        // Where the pointer goes with the button held.
        Vector2 to;
        bool refused;
    };
    const Case cases[] = {
        {"dragged from a point not reached", false, {420.0f, 520.0f}, true},
        {"dragged from a point whose road is being laid", true, {420.0f, 520.0f}, true},
        {"dragged onto another point", false, {700.0f, 300.0f}, true},
        {"only clicked", false, {500.0f, 300.0f}, false},
        {"moved on the point itself", false, {503.0f, 302.0f}, false},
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
        ASSERT_FALSE(map().getLevelModel().getPoint(2).isPlayerConnected());
        moveTo({400.0f, 560.0f});
        m_calls.clear();
        tutorial.steps.clear();

        press(onScreen(2));
        EXPECT_EQ(gesture().getDraggedRoad(), nullptr) << "no road starts there";
        moveTo(c.to);
        EXPECT_EQ(gesture().getDraggedRoad(), nullptr);
        EXPECT_EQ(wrongActions(sounds), c.refused ? 1 : 0);
        const auto steps = refusals(tutorial);
        if (c.refused) {
            ASSERT_EQ(steps.size(), 1u);
            EXPECT_EQ(steps[0].kind, eTutorialTipKind::Arrow);
            EXPECT_EQ(steps[0].target, &wayPoint(2)) << "the tip points at the pressed point";
        } else {
            EXPECT_TRUE(steps.empty());
        }
        // Further moves say it no more: once per press.
        moveTo({c.to.x + 10.0f, c.to.y});
        EXPECT_EQ(wrongActions(sounds), c.refused ? 1 : 0);
        release({c.to.x + 10.0f, c.to.y});
        EXPECT_EQ(gesture().getRefusedPoint(), -1);
        EXPECT_EQ(arc(2, 3), 0) << "nothing is built where a refused drag ends";
        map().clearLevel();
        endTick();
    }
}

} // namespace
