// What the way points ask of the tutorial on the real level with the real
// way points: every way point in view asks for the road step every frame, as an
// action tip on itself; which of them the step points at is the
// tutorial's choice.
#include "game/level/tutorialSteps.h"
#include "tests/buildings/wayPointLevel.h"
#include "tests/support/recordingTutorial.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace rwtest;

using WayPointStepTest = WayPointLevelTest;

TEST_F(WayPointStepTest, EveryWayPointAsksForTheRoadStepEveryFrame)
{
    buildWayPointLevel(goods(0, 0, 10, 10, 0));
    startPlaying();
    RecordingTutorial tutorial;
    tick();
    tick();
    const std::vector<sStepRequest> requests = tutorial.requestsFor(stepId(eTutorialStep::RoadToWayPoint));
    std::set<const Engine::cView*> askers;
    for (const sStepRequest& r : requests) {
        askers.insert(r.target);
        EXPECT_EQ(r.kind, eTipKind::Action);
        EXPECT_TRUE(r.inLevel);
        EXPECT_EQ(r.point.x, 0.0f);
        EXPECT_EQ(r.point.y, 0.0f);
        EXPECT_FALSE(r.follow);
    }
    std::set<const Engine::cView*> wayPoints;
    // The way point under the start point is hidden, and a hidden view
    // is not updated.
    for (cLevelObject* object : level().getObjectsOfType(eLevelObjectType::WayPoint))
        if (object->isVisible())
            wayPoints.insert(object);
    ASSERT_FALSE(wayPoints.empty());
    EXPECT_EQ(askers, wayPoints);
    EXPECT_EQ(requests.size(), 2 * wayPoints.size()) << "once a frame each";
}

} // namespace
