// The move task on the frame timer's scaled time: the time and velocity of a
// segment, the steps along it, the end, and the turn toward the heading.
#include "game/common/vector2.h"
#include "game/level/movable.h"
#include "game/level/moveTask.h"
#include "tests/support/gameTest.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class TestMover : public iMovable {
public:
    Vector2 getPosition() const override { return position; }
    void setPosition(const Vector2& p) override { position = p; }
    float getAngle() const override { return angle; }
    void setAngle(float a) override { angle = a; }
    float getDeltaYaw() const override { return 0.25f; }
    float getTurnDistance() const override { return turnDistance; }
    // Both arguments are ignored, so the point numbers the tests pass to updateSpeed do not affect
    // the result.
    float getSpeed(int32_t, int32_t) const override { return speed; }

    Vector2 position;
    float angle = 0;
    float turnDistance = 3;
    float speed = 2;
};

// Walks toward one target point.
class TestMoveTask : public cMoveTask {
public:
    // The task is given the mover's address, so each test declares the mover first and it is
    // destroyed after the task.
    TestMoveTask(TestMover& mover, Vector2 target) : cMoveTask(&mover, 4, true), m_target(target) {}
    void getDstPosition(Vector2& out) const override { out = m_target; }

private:
    Vector2 m_target;
};

class MoveTaskTest : public rwtest::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        startEngine();
    }
};

TEST_F(MoveTaskTest, ASegmentTakesItsLengthAtTheSpeed)
{
    struct Case {
        const char* what;
        Vector2 from, to;
        float speed;
        float time;
        Vector2 velocity;
    };
    // Time is length over speed, and velocity is the direction times speed. The diagonal spans 3
    // by 4, so its length is 5: at speed 10 that takes 0.5 s, with velocity 10 * (0.6, 0.8) = (6,
    // 8).
    const Case cases[] = {
        {"10 at 2", {0, 0}, {10, 0}, 2, 5, {2, 0}},
        {"diagonal", {1, 1}, {4, 5}, 10, 0.5f, {6, 8}},
        {"equal points take no time and keep the velocity", {3, 3}, {3, 3}, 2, 0, {4.9497476f, 4.9497476f}},
        {"no speed takes no time", {0, 0}, {10, 0}, 0, 0, {4.9497476f, 4.9497476f}},
        {"a speed below 0 takes no time", {0, 0}, {10, 0}, -1, 0, {4.9497476f, 4.9497476f}},
    };
    for (const Case& c : cases) {
        TestMover mover;
        mover.speed = 7;
        TestMoveTask task(mover, c.to);
        // An earlier segment leaves its velocity.
        task.updateSpeed(0, 1);
        // At speed 7 along a diagonal, each axis gets 7 / sqrt(2) = 4.9497476. The cases that take
        // no time expect exactly this velocity to remain.
        task.setSegment({0, 0}, {7, 7});
        mover.speed = c.speed;
        // Changing the mover's field is not enough; the task picks the new speed up here, before
        // setSegment works out time and velocity from it.
        task.updateSpeed(1, 2);
        task.setSegment(c.from, c.to);
        EXPECT_FLOAT_EQ(task.getSpeed(), c.speed) << c.what;
        EXPECT_FLOAT_EQ(task.getTravelTime(), c.time) << c.what;
        EXPECT_FLOAT_EQ(task.getRemainingTime(), c.time) << c.what;
        EXPECT_NEAR(task.getVelocity().x, c.velocity.x, 1e-5f) << c.what;
        EXPECT_NEAR(task.getVelocity().y, c.velocity.y, 1e-5f) << c.what;
    }
}

TEST_F(MoveTaskTest, FramesMoveTheMoverUntilTheTimeIsUp)
{
    TestMover mover;
    mover.speed = 2;
    TestMoveTask task(mover, {10, 0});
    task.updateSpeed(4, 5);
    task.setSegment({0, 0}, {10, 0});
    frame(100);
    EXPECT_FALSE(task.update());
    EXPECT_NEAR(mover.position.x, 0.2f, 1e-6f) << "a 0.1 s frame moves 0.2 toward the target";
    EXPECT_NEAR(task.getRemainingTime(), 4.9f, 1e-5f);

    // Pushed off the line, the mover is aimed back at the target at its speed.
    mover.position = {4, 3};
    EXPECT_FALSE(task.update());
    // The slope is compared with the line from the mover's position after the update to the target
    // at (10, 0), so the test need not know where that frame left the mover.
    const Vector2 v = task.getVelocity();
    EXPECT_NEAR(std::hypot(v.x, v.y), 2.0f, 1e-5f);
    EXPECT_NEAR(v.y / v.x, (0 - mover.position.y) / (10 - mover.position.x), 1e-5f);

    TestMover near;
    near.speed = 1;
    TestMoveTask shortTask(near, {0.25f, 0});
    shortTask.updateSpeed(0, 1);
    shortTask.setSegment({0, 0}, {0.25f, 0});
    // The segment takes 0.25 s and the frame time is still 0.1 s. Three updates leave 0.15, 0.05
    // and -0.05 s; the third still returns false, and the fourth finds no time left and reports
    // the end.
    std::vector<bool> ends;
    for (int i = 0; i < 4; ++i)
        ends.push_back(shortTask.update());
    EXPECT_EQ(ends, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(shortTask.isFinished());
}

// A mover without speed on its leg ends its task instead of walking in place
// for ever.
TEST_F(MoveTaskTest, ASegmentWithoutSpeedEndsAtTheNextFrame)
{
    struct Case {
        const char* what;
        Vector2 to;
        float speed;
    };
    const Case cases[] = {{"equal points", {0, 0}, 2}, {"no speed", {10, 0}, 0}};
    for (const Case& c : cases) {
        TestMover mover;
        mover.speed = c.speed;
        TestMoveTask task(mover, c.to);
        task.updateSpeed(0, 1);
        task.setSegment({0, 0}, c.to);
        frame(100);
        // With a travel time of 0, the very first update reports the end and leaves the mover at
        // the origin.
        EXPECT_TRUE(task.update()) << c.what;
        EXPECT_EQ(mover.position, Vector2()) << c.what;
    }
}

TEST_F(MoveTaskTest, TheTurnClosesTheAngleEvenlyAndEndsOnTheHeading)
{
    struct Case {
        const char* what;
        float turnTime;
        std::vector<float> angles;
    };
    // Each frame turns the angle still open times frame time over turn time left. For 0.4 s that
    // is 1 * 0.1 / 0.4 = 0.25, then 0.75 * 0.1 / 0.3 = 0.25 again, which keeps the steps even. The
    // fifth frame shows that the angle then stays on the heading.
    const Case cases[] = {
        {"four frames of a 0.4 s turn", 0.4f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        // The second frame is longer than the 0.05 s left: the turn goes a
        // third past the heading, and the next frame, with no turn time
        // left, turns back onto it.
        {"a frame longer than the turn left", 0.15f, {2.0f / 3, 4.0f / 3, 1.0f, 1.0f}},
        {"no turn time: done in the first frame", 0, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        TestMover mover;
        mover.speed = 1;
        mover.turnDistance = c.turnTime;
        TestMoveTask task(mover, {100, 0});
        task.updateSpeed(0, 1);
        task.setSegment({0, 0}, {100, 0});
        task.setHeading(1.0f);
        // At speed 1 the turn time equals turnDistance. The case of no turn time skips the reset,
        // so it also covers a heading set without one.
        if (c.turnTime > 0)
            task.resetTurn(1);
        for (size_t i = 0; i < c.angles.size(); ++i) {
            frame(100);
            task.update();
            EXPECT_NEAR(mover.angle, c.angles[i], 1e-5f) << c.what << ", frame " << i;
        }
    }
}

TEST_F(MoveTaskTest, TheTurnGoesTheShorterWayRound)
{
    TestMover mover;
    mover.angle = 3.0f;
    mover.turnDistance = 0.1f;
    TestMoveTask task(mover, {100, 0});
    task.updateSpeed(0, 1);
    task.setSegment({0, 0}, {100, 0});
    task.setHeading(-3.0f);
    task.resetTurn(1);
    frame(100);
    task.update();
    // Going from 3 to -3 directly would be -6 radians; the other way is 2 * pi - 6, about 0.283.
    // The 0.1 s frame covers the whole turn, and the result, about 3.283, is not wrapped back
    // below pi.
    EXPECT_NEAR(mover.angle, 3.0f + (2 * 3.14159265f - 6.0f), 1e-4f);
}

// The first frame after a timer reset has no time: nothing turns, and the
// angle does not become NaN.
TEST_F(MoveTaskTest, AFrameOfNoTimeTurnsNothing)
{
    TestMover mover;
    TestMoveTask task(mover, {100, 0});
    task.updateSpeed(0, 1);
    task.setSegment({0, 0}, {100, 0});
    task.setHeading(1.0f);
    m_timer->reset();
    // The checks below only mean something if the frame time really is zero, so the test stops
    // here otherwise.
    ASSERT_EQ(m_timer->getFrameTime(), 0.0f);
    // At the default speed of 2 the segment has 50 s left, so a frame of no time must not end it.
    EXPECT_FALSE(task.update());
    EXPECT_EQ(mover.angle, 0.0f);
    EXPECT_EQ(mover.position, Vector2());
}

TEST_F(MoveTaskTest, TheTurnTimeAndWhatTheTaskKeeps)
{
    TestMover mover;
    mover.turnDistance = 3;
    TestMoveTask task(mover, {1, 0});
    EXPECT_EQ(task.getPointIndex(), 4);
    EXPECT_TRUE(task.getFlag());
    EXPECT_FLOAT_EQ(task.getDeltaYaw(), 0.25f);
    EXPECT_FLOAT_EQ(task.getTurnDistance(), 3);
    task.resetTurn(0);
    EXPECT_FLOAT_EQ(task.getTurnTime(), 3) << "a speed of 0 counts as 1";
    task.resetTurn(-2);
    EXPECT_FLOAT_EQ(task.getTurnTime(), 3);
    // Turn time is turn distance over speed, 3 / 6 = 0.5 s, and a reset also refills the time left
    // to that full value.
    task.resetTurn(6);
    EXPECT_FLOAT_EQ(task.getTurnTime(), 0.5f);
    EXPECT_FLOAT_EQ(task.getTurnTimeLeft(), 0.5f);
    task.setRoute({3, 1, 2});
    EXPECT_EQ(task.getRoute(), (std::vector<int32_t>{3, 1, 2}));
    task.setPointIndex(1);
    EXPECT_EQ(task.getPointIndex(), 1);
}

} // namespace
