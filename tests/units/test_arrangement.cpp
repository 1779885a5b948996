// Men waiting at a point stand on its curve an angle step apart, facing the
// centre, on a plain and a scrolled map; the angle to a point on the map is
// in radians from the point's centre as the map shows it; a restored worker
// is free and his view update runs.
#include "engine/core/vectorMath.h"
#include "game/common/vector2.h"
#include "game/units/manWalkByEllipseTask.h"
#include "tests/units/friendManSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using rwtest::distance;
using rwtest::UnitsTest;

// Checks that a point's men are placed on its circle and turned by the same angle measure the
// circle reports. Each test builds the two-point line first, since the circle and the men at point
// 1 exist only on a built level. Men then walk by frames to their places, and the results are
// compared with the circle's own getPositionAt and getAngleTo. The last two tests cover a man
// leaving the circle and a level written out and read back.
constexpr float kPi = 3.1415927f;

class ArrangementTest : public rwtest::ScrolledLineTest {};

// Each test runs unscrolled and scrolled by 150, so code that mixes map and screen positions
// passes the first run but fails the second.
INSTANTIATE_TEST_SUITE_P(Scroll, ArrangementTest, ::testing::Values(0, 150));

TEST_P(ArrangementTest, TheAngleToAPointIsMeasuredFromTheCentreOnTheMap)
{
    buildLine();
    rwtest::CircleWayPoint* circle = wayPoint(1);
    ASSERT_NE(circle, nullptr);
    struct sRow {
        Vector2 offset;
        float angle;
    };
    // Radians; y grows downward on the map.
    const std::vector<sRow> rows{
        {{10, 0}, 0.0f}, {{0, 10}, kPi / 2}, {{-10, 0}, kPi}, {{0, -10}, -kPi / 2}, {{5, 5}, kPi / 4}, {{0, 0}, 0.0f},
    };
    for (const sRow& row : rows) {
        // The offset is added on the map and then converted: {0, 10} gives map point (200, 110),
        // straight below the centre, so pi/2. The zero offset has no direction and must give 0.
        const Vector2 at = onScreen(Vector2{200, 100} + row.offset);
        const float angle = circle->getAngleTo(at);
        EXPECT_NEAR(Engine::getAngleDelta(angle, row.angle), 0.0f, 1e-5f)
            << "offset " << row.offset.x << "," << row.offset.y << " gives " << angle;
    }
}

TEST_P(ArrangementTest, MenArrivingAtAPointStandAnAngleStepApartFacingTheCentre)
{
    buildLine();
    rwtest::CircleWayPoint* circle = wayPoint(1);
    std::vector<cFriendMan*> men;
    for (int i = 0; i < 4; ++i)
        men.push_back(&man(1));
    // Stops early once no man has a task. Running out of frames is no failure here; the checks
    // below then judge the men where they stand.
    for (int i = 0; i < 400; ++i) {
        frame();
        if (std::all_of(men.begin(), men.end(), [](const cFriendMan* m) { return m->getTask() == nullptr; }))
            break;
    }
    const float step = circle->getDeltaAngle();
    EXPECT_EQ(step, 12.0f);
    for (std::size_t i = 0; i < men.size(); ++i) {
        SCOPED_TRACE("man " + std::to_string(i));
        const cFriendMan& m = *men[i];
        EXPECT_TRUE(m.isIdle());
        const Vector2 place = circle->getPositionAt(step * static_cast<float>(i));
        // Road speed 100 covers 2 units in a 20 ms frame, hence the tolerance.
        EXPECT_LT(distance(m.getPosition(), place), 2.01f) << "within a frame's step of his place";
        // The first man on an empty curve gets no walk task, so nothing turns him to the centre.
        if (i > 0) {
            // Adding pi reverses the direction from centre to man. At pi/4 he must face 5pi/4,
            // past pi, so the check takes an angle difference.
            const float toCentre = circle->getAngleTo(m.getPosition()) + kPi;
            EXPECT_NEAR(Engine::getAngleDelta(m.getFacingAngle(), toCentre), 0.0f, 1e-4f) << "he faces the centre";
        }
    }
}

TEST_P(ArrangementTest, AManAlreadyAtHisPlaceEndsAtOnceAndFacesTheCentre)
{
    buildLine();
    rwtest::CircleWayPoint* circle = wayPoint(1);
    cFriendMan& m = man(1);
    const Vector2 before = m.getPosition();
    // Turned elsewhere first, so the final facing must come from the task.
    m.setAngleRadians(1.0f);
    m.setTask(std::make_unique<cManWalkByEllipseTask>(&m, circle->getAngleTo(before), true));
    // The man owns the task, so this pointer is not used after the frame that ends it.
    auto* walk = dynamic_cast<cManWalkByEllipseTask*>(m.getTask());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getTime(), 0.0f) << "no arc to walk";
    frame();
    EXPECT_EQ(m.getTask(), nullptr);
    EXPECT_TRUE(m.isIdle());
    EXPECT_LT(distance(m.getPosition(), before), 1e-4f) << "he did not move";
    EXPECT_NEAR(Engine::getAngleDelta(m.getFacingAngle(), circle->getAngleTo(before) + kPi), 0.0f, 1e-4f);

    cManWalkByEllipseTask other(&m, 0.5f, false);
    EXPECT_FLOAT_EQ(other.getTargetAngle(), 0.5f);
    other.setTargetAngle(1.25f);
    EXPECT_FLOAT_EQ(other.getTargetAngle(), 1.25f);
}

TEST_P(ArrangementTest, AManWhoLeavesTheLevelLeavesHisPointsCurve)
{
    buildLine();
    rwtest::CircleWayPoint* circle = wayPoint(1);
    cFriendMan& gone = man(1);
    ASSERT_EQ(circle->getMen(), (std::vector<iMan*>{&gone}));
    gone.removeFromLevel();
    endTick();
    EXPECT_TRUE(circle->getMen().empty()) << "no gone man stays on the curve";
    cFriendMan& next = man(1);
    EXPECT_EQ(circle->getMen(), (std::vector<iMan*>{&next}));
    EXPECT_EQ(next.getTask(), nullptr) << "the first man there again, placed where he stands";
}

TEST_P(ArrangementTest, ARestoredWorkerIsFreeAndAnimated)
{
    buildLine();
    cFriendMan& m = man(1);
    m.setGlobalGoal(new rwtest::TripGoal(m_journal, 0, 1));
    const std::vector<uint8_t> bytes = level().writeState();
    // Clearing first means the one man found later can only be the restored one; m must not be
    // used from here on.
    screen().clearLevel();
    endTick();
    level().readState(bytes);
    ASSERT_EQ(level().getMen().size(), 1u);
    auto* restored = dynamic_cast<cFriendMan*>(level().getMen().front());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getPointIndex(), 1);
    EXPECT_TRUE(restored->isIdle());
    EXPECT_EQ(level().getFreeMen(), (std::vector<iMan*>{restored}));
    EXPECT_TRUE(level().getBusyMen().empty());
    // Play goes on as after the level's start.
    if (screen().isPaused())
        screen().startPlay();
    EXPECT_TRUE(restored->isEnabled());
    restored->showIAmFree();
    // The free look lasts 0.5 s in the worker's settings; 30 frames of 20 ms make 0.6 s, enough to
    // run it out.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(restored->getFreeShowTime(), 0.0f) << "his view update runs";
    EXPECT_EQ(restored->getLookName(), "wait_no_cargo");
}

} // namespace
