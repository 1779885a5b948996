// A man's walk on the real level screen and path search: three legs with
// their arrival points and the times the gates of a fence line open ahead
// of him and close behind him, also on a scrolled map; a fence built in his
// way makes him search again and turn back to the point he left; a kick.
#include "engine/core/vectorMath.h"
#include "game/common/vector2.h"
#include "tests/units/journalGoal.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::distance;
using rwtest::UnitsTest;

constexpr int kWalkRoad = 1;
constexpr int kPlayerFence = 3;
constexpr int kWalkRoadBed = 0;

// Four points in a hook, 100 apart, on player roads: 0 -> 1 -> 2 -> 3.
const std::vector<Vector2> kHook{{100, 100}, {200, 100}, {200, 200}, {300, 200}};

class WalkTest : public UnitsTest, public ::testing::WithParamInterface<int> {
protected:
    void buildHook()
    {
        build(kHook, {{0, 1, kWalkRoad}, {1, 2, kWalkRoad}, {2, 3, kWalkRoad}}, "", "1600,600");
        if (GetParam() != 0)
            screen().scroll(-GetParam());
        ASSERT_EQ(screen().getScrollOffset(), static_cast<float>(GetParam()));
    }
};

INSTANTIATE_TEST_SUITE_P(Scroll, WalkTest, ::testing::Values(0, 150));

TEST_P(WalkTest, AManWalksThreeLegsToTheArrivalPointsAndOpensAndClosesTheGates)
{
    buildHook();
    wayPoint(1)->gates = true;
    cFriendMan& walker = man(0);
    EXPECT_LT(distance(walker.getPosition(), onScreen({110, 100})), 0.01f) << "placed right of his point";
    ASSERT_TRUE(walker.walkTo(3, false));
    EXPECT_TRUE(walker.isWalking());

    // Each leg ends on the next point's circle, on the side he comes from.
    struct sArrival {
        int32_t point;
        Vector2 at;
    };
    const std::vector<sArrival> expected{{1, {190, 100}}, {2, {200, 190}}, {3, {290, 200}}};
    std::vector<sArrival> reached;
    int32_t point = walker.getPointIndex();
    for (int i = 0; i < 400 && reached.size() < expected.size(); ++i) {
        frame();
        if (walker.getPointIndex() != point) {
            point = walker.getPointIndex();
            // Where the level point shows now: the arrival as a level point.
            Vector2 at = walker.getPosition();
            at.x += screen().getScrollOffset();
            reached.push_back({point, at});
        }
    }
    ASSERT_EQ(reached.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(reached[i].point, expected[i].point);
        // Within the last frame's step (speed 100 x 0.02 s).
        EXPECT_LT(distance(reached[i].at, expected[i].at), 2.01f)
            << "leg " << i << " ends at " << reached[i].at.x << "," << reached[i].at.y;
    }
    EXPECT_FALSE(walker.isWalking());
    EXPECT_TRUE(walker.isIdle());

    // Speed 100 on roads: the first leg's 80 units take 0.8 s = 40 frames,
    // and the gates 21 units ahead open 0.21 s before its end (frame 31,
    // the first to start with less than 0.21 s left). The first leg ends
    // in frame 42 (its 40 steps leave a rest of float time for one more);
    // the second starts with a quarter turn round point 1 (15.7 units, 8
    // frames) and closes the gates behind him once 0.21 s have passed since
    // its start, the turn included (frame 42 + 11).
    const std::vector<std::string>& gates = wayPoint(1)->journal;
    ASSERT_FALSE(gates.empty());
    EXPECT_EQ(gates.front(), "open 31");
    const auto close = std::find_if(gates.begin(), gates.end(), [](const std::string& s) { return s.starts_with("close"); });
    ASSERT_NE(close, gates.end());
    EXPECT_EQ(*close, "close 53");
    EXPECT_EQ(std::count_if(gates.begin(), gates.end(), [](const std::string& s) { return s.starts_with("close"); }), 1)
        << "closed once";
    EXPECT_TRUE(std::all_of(gates.begin(), close, [](const std::string& s) { return s.starts_with("open"); }));
}

TEST_P(WalkTest, AFenceAcrossHisWayMakesHimSearchAgainAndTurnBackToThePointHeLeft)
{
    // A second way from 1 to 2 through 4.
    build({{100, 100}, {200, 100}, {200, 200}, {300, 200}, {300, 100}},
          {{0, 1, kWalkRoad}, {1, 2, kWalkRoad}, {2, 3, kWalkRoad}, {1, 4, kWalkRoad}, {4, 3, kWalkRoad}}, "", "1600,600");
    if (GetParam() != 0)
        screen().scroll(-GetParam());
    cFriendMan& walker = man(1);
    ASSERT_TRUE(walker.walkTo(3, false));
    auto* walk = walker.getManWalkTask();
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getTargetPoint(), 2) << "1 -> 2 -> 3 is the shorter";
    for (int i = 0; i < 30; ++i)
        frame();
    walk = walker.getManWalkTask();
    ASSERT_EQ(walk->getArrangePoint(), 1);
    const Vector2 midLeg = walker.getPosition();
    EXPECT_GT(midLeg.y, 120.0f);

    // A fence on the arc 2-3 leaves the way through 4: he turns back to 1.
    level().getPoint(2).setArcType(3, kPlayerFence);
    level().getPoint(3).setArcType(2, kPlayerFence);
    level().onBarriersChanged();
    walk = walker.getManWalkTask();
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getRoute(), (std::vector<int32_t>{-1, 1, 4, 3}));
    EXPECT_EQ(walk->getTargetPoint(), 1) << "the leg now ends where the new route goes on";

    for (int i = 0; i < 200 && walker.getManWalkTask() == walk; ++i)
        frame();
    ASSERT_NE(walker.getManWalkTask(), walk) << "the leg ended";
    EXPECT_EQ(walker.getPointIndex(), 1);
    EXPECT_LT(distance(walker.getPosition(), onScreen({200, 110})), 2.01f)
        << "he stands at point 1, where he is registered, at " << walker.getPosition().x << ","
        << walker.getPosition().y;

    for (int i = 0; i < 400 && walker.isWalking(); ++i)
        frame();
    EXPECT_EQ(walker.getPointIndex(), 3);
}

TEST_P(WalkTest, AFenceElsewhereLeavesTheLegAsItIs)
{
    build({{100, 100}, {200, 100}, {200, 200}, {300, 200}, {300, 100}},
          {{0, 1, kWalkRoad}, {1, 2, kWalkRoad}, {2, 3, kWalkRoad}, {1, 4, kWalkRoad}, {4, 3, kWalkRoadBed}}, "", "1600,600");
    cFriendMan& walker = man(1);
    ASSERT_TRUE(walker.walkTo(3, false));
    for (int i = 0; i < 10; ++i)
        frame();
    const float left = walker.getManWalkTask()->getRemainingTime();
    level().getPoint(1).setArcType(4, kPlayerFence);
    level().getPoint(4).setArcType(1, kPlayerFence);
    level().onBarriersChanged();
    auto* walk = walker.getManWalkTask();
    EXPECT_EQ(walk->getRoute(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(walk->getTargetPoint(), 2);
    EXPECT_EQ(walk->getRemainingTime(), left);
}

TEST_P(WalkTest, AFenceThatLeavesNoWayCancelsHisGoalAtTheEndOfTheLeg)
{
    buildHook();
    rwtest::tUnitJournal& journal = m_journal;
    cFriendMan& walker = man(0);
    walker.setGlobalGoal(new rwtest::JournalGoal(journal, "g", 7));
    ASSERT_TRUE(walker.walkTo(3, false));
    frame();
    level().getPoint(2).setArcType(3, kPlayerFence);
    level().getPoint(3).setArcType(2, kPlayerFence);
    level().onBarriersChanged();
    ASSERT_TRUE(walker.isWalking()) << "he walks on to the end of his leg";
    frame();
    EXPECT_FALSE(walker.isWalking());
    EXPECT_EQ(walker.getPointIndex(), 1) << "the leg under way ends at once";
    EXPECT_EQ(walker.getGlobalGoal(), nullptr);
    endTick();
    EXPECT_EQ(journal, (rwtest::tUnitJournal{"g.cancel", "g.delete"})) << "cancelled with its order, gone after the frame";
}

TEST_F(UnitsTest, AClickBehindPushesHimOnAndOneAheadNeverBeyondTheLegsStart)
{
    build(kHook, {{0, 1, kWalkRoad}, {1, 2, kWalkRoad}, {2, 3, kWalkRoad}});
    cFriendMan& walker = man(0);
    ASSERT_TRUE(walker.walkTo(1, false));
    frame();
    auto* walk = walker.getManWalkTask();
    const Vector2 start = walker.getPosition();
    const float left = walk->getRemainingTime();

    walk->kick({start.x + 5.0f, start.y});
    EXPECT_LT(distance(walker.getPosition(), start), 1e-4f) << "just started: not pushed back beyond the start";
    EXPECT_EQ(walk->getRemainingTime(), left);

    walk->kick({start.x - 5.0f, start.y});
    EXPECT_NEAR(walker.getPosition().x, start.x + 40.0f, 0.01f);
    EXPECT_NEAR(walk->getRemainingTime(), left - 0.4f, 1e-4f);

    walk->kick({start.x + 100.0f, start.y});
    EXPECT_NEAR(walker.getPosition().x, start.x, 0.01f) << "pushed back to where he was";
}

TEST_F(UnitsTest, AWalkToHisOwnPointKeepsHimArrangedAndEndsAtOnce)
{
    build(kHook, {{0, 1, kWalkRoad}});
    cFriendMan& walker = man(0);
    ASSERT_EQ(wayPoint(0)->getMen().size(), 1u);
    ASSERT_TRUE(walker.walkTo(0, false));
    EXPECT_EQ(wayPoint(0)->getMen().size(), 1u) << "still arranged";
    frame();
    EXPECT_FALSE(walker.isWalking());
    EXPECT_EQ(walker.getPointIndex(), 0);
}

TEST_F(UnitsTest, NoRouteLeavesTheManAsHeWas)
{
    build(kHook, {{0, 1, kWalkRoad}});
    cFriendMan& walker = man(0);
    EXPECT_FALSE(walker.walkTo(3, false));
    EXPECT_EQ(walker.getTask(), nullptr);
    EXPECT_EQ(wayPoint(0)->getMen().size(), 1u);
}

} // namespace

namespace {

// The leg's start point and the detouring flag set on a walk are what it
// reads after; a detouring man is not walking freely.
TEST_F(UnitsTest, AWalksLegStartLegEndAndDetouringFlagAreTheOnesSet)
{
    build(kHook, {{0, 1, kWalkRoad}});
    cFriendMan& walker = man(0);
    ASSERT_TRUE(walker.walkTo(1, false));
    auto* walk = walker.getManWalkTask();
    ASSERT_NE(walk, nullptr);
    walk->setArrangePoint(1);
    EXPECT_EQ(walk->getArrangePoint(), 1);
    walk->setArrangePoint(0);
    EXPECT_EQ(walk->getArrangePoint(), 0);
    EXPECT_EQ(walk->getTargetPoint(), 1);
    walk->setTargetPoint(0);
    EXPECT_EQ(walk->getTargetPoint(), 0);
    walk->setTargetPoint(1);
    EXPECT_EQ(walk->getTargetPoint(), 1);
    walk->setDetouring(true);
    EXPECT_TRUE(walk->isDetouring());
    EXPECT_FALSE(walk->isFreeWalking());
    walk->setDetouring(false);
    EXPECT_FALSE(walk->isDetouring());
    EXPECT_TRUE(walk->isFreeWalking());
}

TEST_F(UnitsTest, TwoMenStepRoundTheirMeetingPointOnAHalfCircle)
{
    build(kHook, {{0, 1, kWalkRoad}});
    cFriendMan& walker = man(0);
    ASSERT_TRUE(walker.walkTo(1, false));
    for (int i = 0; i < 5; ++i)
        frame();
    auto* walk = walker.getManWalkTask();
    const Vector2 at = walker.getPosition();
    const float left = walk->getRemainingTime();
    const Vector2 centre{at.x + 20.0f, at.y};
    walk->startDetour(centre);
    EXPECT_TRUE(walk->isDetouring());
    EXPECT_FALSE(walk->isFreeWalking());
    // 20 is within half the (squared) pass-by value 100: a wider circle.
    EXPECT_FLOAT_EQ(walk->getDetourRadius(), 24.0f);
    EXPECT_NEAR(walk->getDetourTime(), 3.1415927f * 24.0f / 100.0f, 1e-4f);
    EXPECT_NEAR(walk->getRemainingTime(), left - 0.48f, 1e-4f) << "the half circle replaces the way through the centre";
    Engine::cControl* control = walk->getDetourCentre();
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isVisible());

    float farthest = 0.0f;
    for (int i = 0; i < 60 && walk->isDetouring(); ++i) {
        frame();
        const float r = distance(walker.getPosition(), centre);
        EXPECT_NEAR(r, 24.0f, 0.01f) << "on the circle";
        farthest = std::max(farthest, walker.getPosition().x);
    }
    EXPECT_FALSE(walk->isDetouring());
    EXPECT_NEAR(farthest, centre.x + 24.0f, 0.5f) << "he came round to the far side";
    endTick();
    for (int i = 0; i < 100 && walker.isWalking(); ++i)
        frame();
    EXPECT_EQ(walker.getPointIndex(), 1);
}

TEST_F(UnitsTest, TheDetourPositionIsOnTheCircleRoundTheCentreWhereverTheMapMovesIt)
{
    build(kHook, {{0, 1, kWalkRoad}});
    cFriendMan& walker = man(0);
    ASSERT_TRUE(walker.walkTo(1, false));
    for (int i = 0; i < 5; ++i)
        frame();
    auto* walk = walker.getManWalkTask();
    const Vector2 at = walker.getPosition();
    walk->startDetour(Vector2{at.x + 20.0f, at.y});
    Engine::cControl* centre = walk->getDetourCentre();
    ASSERT_NE(centre, nullptr);
    // He stands 20 from the centre, within the pass-by value: 24 round it.
    EXPECT_NEAR(walk->getDetourPosition().x, at.x - 4.0f, 1e-3f);
    EXPECT_NEAR(walk->getDetourPosition().y, at.y, 1e-3f);

    centre->setPosition(centre->getPosition() + Vector2{0.0f, 30.0f});
    EXPECT_NEAR(walk->getDetourPosition().x, at.x - 4.0f, 1e-3f) << "the circle moves with its centre";
    EXPECT_NEAR(walk->getDetourPosition().y, at.y + 30.0f, 1e-3f);
    frame();
    ASSERT_TRUE(walk->isDetouring());
    EXPECT_FLOAT_EQ(walker.getPosition().x, walk->getDetourPosition().x) << "he walks on it";
    EXPECT_FLOAT_EQ(walker.getPosition().y, walk->getDetourPosition().y);
    EXPECT_NEAR(distance(walker.getPosition(), centre->getPosition()), 24.0f, 0.01f);
    walker.setTask(nullptr);
    endTick();
}

TEST_F(UnitsTest, AWalkDeletedDuringADetourTakesItsCentreAway)
{
    build(kHook, {{0, 1, kWalkRoad}});
    cFriendMan& walker = man(0);
    ASSERT_TRUE(walker.walkTo(1, false));
    frame();
    walker.getManWalkTask()->startDetour(walker.getPosition() + Vector2{10.0f, 0.0f});
    const std::size_t scrolled = screen().getScrolledViews().size();
    walker.setTask(nullptr);
    EXPECT_EQ(screen().getScrolledViews().size(), scrolled - 1);
    endTick();
}

} // namespace

namespace {

TEST_F(UnitsTest, ASecondManAtAPointWalksRoundItsCircleToHisPlaceAndFacesTheCentre)
{
    build(kHook, {{0, 1, kWalkRoad}});
    cFriendMan& first = man(0);
    EXPECT_EQ(first.getTask(), nullptr) << "the first stands where he was placed";
    cFriendMan& second = man(0);
    ASSERT_NE(second.getTask(), nullptr) << "the second walks to his place";
    rwtest::CircleWayPoint* circle = wayPoint(0);
    ASSERT_EQ(circle->getMen().size(), 2u);
    // One step of 12 radians beyond the first man's angle (0).
    const float target = 12.0f;
    for (int i = 0; i < 200 && second.getTask(); ++i)
        frame();
    EXPECT_EQ(second.getTask(), nullptr);
    EXPECT_TRUE(second.isIdle());
    const Vector2 place = circle->getPositionAt(target);
    EXPECT_LT(distance(second.getPosition(), place), 2.01f)
        << "at " << second.getPosition().x << "," << second.getPosition().y;
    const float toCentre = Engine::getAngleDelta(second.getFacingAngle(),
                                                 circle->getAngleTo(second.getPosition()) + 3.1415927f);
    EXPECT_NEAR(toCentre, 0.0f, 1e-4f) << "he faces the centre";
    EXPECT_EQ(second.getPointIndex(), 0);
}

} // namespace
