// The catapult bullet: its flight as numbers (a table of launches and the
// frame steps of one), then bullets fired on a playing level: a hit, a
// pause in flight, a target at no distance, a target or a catapult that
// goes while the bullet flies.
#include "engine/core/timer.h"
#include "game/screen/tacticMap.h"
#include "game/widgets/bullet.h"
#include "game/widgets/timedEffect.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelInputDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using rwtest::AimingCatapult;
using rwtest::TacticMapTest;
using rwtest::tJournal;

// One row of the launch table: the first five fields are the launch itself, name included, and the
// last three are the flight planFlight must answer with, in pixels and seconds.
struct Launch {
    const char* name;
    Vector2 from;
    Vector2 aim;
    float speed;
    float height;
    Vector2 velocity;
    float timeLeft;
    float gravity;
};

TEST(BulletFlight, ReachesTheGroundExactlyWhenItArrives)
{
    // The first row in numbers: 300 pixels at 150 a second take 2 s, and a fall of 60 in that time
    // needs a gravity of 2 * 60 / (2 * 2) = 30. Flying left changes only the sign of the velocity.
    // Without height there is nothing to fall, so the gravity is 0 although the flight lasts 3 s.
    const Launch cases[] = {
        {"to the right", {100, 200}, {400, 200}, 150, 60, {150, 0}, 2, 30},
        {"to the left", {400, 200}, {100, 200}, 150, 60, {-150, 0}, 2, 30},
        {"from no height", {0, 0}, {300, 0}, 100, 0, {100, 0}, 3, 0},
        // Nothing to fly: it arrives at once, with no direction to divide by.
        {"no distance", {250, 250}, {250, 250}, 150, 60, {0, 0}, 0, 0},
        {"no speed", {0, 0}, {300, 0}, 0, 60, {0, 0}, 0, 0},
    };
    for (const Launch& c : cases) {
        SCOPED_TRACE(c.name);
        const cBullet::sFlight flight = cBullet::planFlight(c.from, c.aim, c.speed, 0.0f, c.height);
        EXPECT_NEAR(flight.velocity.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(flight.velocity.y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(flight.timeLeft, c.timeLeft, 1e-5f);
        EXPECT_NEAR(flight.gravity, c.gravity, 1e-4f);
        // A division by the zero distance or the zero speed of the last two rows would show up
        // here as an infinity or a NaN.
        EXPECT_TRUE(std::isfinite(flight.gravity) && std::isfinite(flight.timeLeft));
    }
}

TEST(BulletFlight, EachFrameAddsTheFallBeforeItMoves)
{
    cBullet::sFlight flight = cBullet::planFlight({0, 0}, {300, 0}, 150, 0.0f, 60);
    Vector2 position{0, 0};
    for (int frame = 0; frame < 60; ++frame)
        ASSERT_TRUE(cBullet::stepFlight(flight, position, 1.0f / 60.0f));
    // One second of the two has been flown, at 150 pixels a second.
    EXPECT_NEAR(position.x, 150.0f, 1e-3f);
    // The gravity of 30 joins the velocity before each move, so frame n falls n * 30 / 3600. Over
    // 60 frames that adds up to 1830 * 30 / 3600 = 15.25. The exact parabola would give 15, and
    // moving before adding the fall would give 14.75.
    EXPECT_NEAR(position.y, 15.25f, 1e-3f);
    EXPECT_NEAR(flight.timeLeft, 1.0f, 1e-5f);
    // The frame that ends the flight does not move it.
    cBullet::sFlight last = flight;
    Vector2 at = position;
    // A step of 1.5 s is longer than the 1 s left, so stepFlight answers false and leaves the
    // position as it was. Copies are used so that the compared position stays untouched.
    EXPECT_FALSE(cBullet::stepFlight(last, at, 1.5f));
    EXPECT_EQ(at.x, position.x);
    EXPECT_EQ(at.y, position.y);
}

using Target = Engine::cStorage<rwtest::PointTarget<eLevelObjectType::Road>, 0>;

// A playing level of three points; a catapult on point 0 throws from
// (100, 300), lifted by 60, at 150 pixels a second.
class BulletTest : public TacticMapTest {
protected:
    // Both effect files are written before the screen starts, and play starts only once the level
    // is built and the screen shown. The catapult comes last, because it is put into a point that
    // buildLevel has to make first.
    void SetUp() override
    {
        TacticMapTest::SetUp();
        // The test doubles write to the journal through this global pointer, which TearDown clears
        // again because the journal belongs to the fixture.
        rwtest::inputJournal() = &journal;
        installLevelMakers();
        writeFile(dataDir() / "GameLogic/Bullet.xml", R"(<Bullet Visible="1" Enable="1" size="8,8"/>)");
        writeFile(dataDir() / "Effects/ExplosionEffect.xml", R"(<ExplosionEffect size="16,16" time="0.3"/>)");
        startScreen();
        level().setGraphOnly(true);
        buildLevel(levelFile(R"(<Points><Point Pos="100,300" Opt="0"/><Point Pos="400,300" Opt="0"/>)"
                             R"(<Point Pos="700,300" Opt="0"/></Points>)"));
        screen().show();
        screen().startPlay();
        catapult = new AimingCatapult(&screen());
        catapult->point = 0;
        catapult->setPosition({100.0f, 300.0f});
        catapult->launch = {100.0f, 300.0f};
        catapult->height = 60.0f;
        // The bullet finds its catapult through the point, as the test of a vanished catapult
        // shows, so the point has to know it.
        level().getPoint(0).object = catapult;
        tick();
    }
    void TearDown() override
    {
        // The point lets go of the catapult before the base class takes the level and the screen
        // down.
        level().getPoint(0).object = nullptr;
        rwtest::inputJournal() = nullptr;
        TacticMapTest::TearDown();
    }

    // Makes a road target whose levelPosition is the spot a bullet aims at. The screen is its
    // parent.
    Target* target(float x, float y)
    {
        auto* made = new Target(&screen());
        made->levelPosition = {x, y};
        return made;
    }
    // Explosions shown on the level screen.
    int explosions()
    {
        // Only direct children of the screen count, and only while visible, so an effect that has
        // been hidden is not taken for a running explosion.
        int count = 0;
        for (const auto& [serial, view] : screen().getChildren())
            if (dynamic_cast<cTimedEffect*>(view) && view->isVisible())
                ++count;
        return count;
    }

    AimingCatapult* catapult = nullptr;
    tJournal journal;
};

TEST_F(BulletTest, ABulletFliesToItsTargetHitsItAndDischargesTheCatapult)
{
    Target* road = target(400.0f, 300.0f);
    auto* bullet = new cBullet(catapult, road, 150.0f);
    EXPECT_EQ(road->getIncomingBullet(), bullet);
    EXPECT_EQ(bullet->getFiringPoint(), 0);
    EXPECT_FLOAT_EQ(bullet->getPosition().x, 100.0f);
    // The bullet starts at the catapult's launch point lifted by its height: 300 - 60 = 240.
    EXPECT_FLOAT_EQ(bullet->getPosition().y, 240.0f);
    EXPECT_NEAR(bullet->getFlight().timeLeft, 2.0f, 1e-5f);
    advance(1000);
    // Half of the 2 s flight is over: 100 + 150 * 1 = 250. The tolerance of a pixel leaves room
    // for the length of the frames.
    EXPECT_NEAR(bullet->getPosition().x, 250.0f, 1.0f);
    EXPECT_TRUE(journal.empty());
    // Together 2100 ms, just past the flight of 2 s. The journal also fixes the order: the target
    // is hit before the catapult is discharged.
    advance(1100);
    EXPECT_EQ(journal, (tJournal{"target destroyed", "catapult discharged"}));
    EXPECT_EQ(explosions(), 1);
    EXPECT_EQ(road->getIncomingBullet(), nullptr);
    // Whether the bullet is gone is asked only after the tick has been ended. Its target has let
    // go of it by the hit already.
    endTick();
    EXPECT_FALSE(Engine::cView::isAlive(bullet));
}

TEST_F(BulletTest, APauseFreezesTheBulletInFlight)
{
    auto* bullet = new cBullet(catapult, target(400.0f, 300.0f), 150.0f);
    advance(500);
    const Vector2 at = bullet->getPosition();
    const float left = bullet->getFlight().timeLeft;
    screen().pause();
    // Far longer than the 1.5 s still to fly, so a bullet that ignored the pause would land here
    // and fill the journal.
    advance(5000);
    EXPECT_EQ(bullet->getPosition().x, at.x);
    EXPECT_EQ(bullet->getPosition().y, at.y);
    EXPECT_EQ(bullet->getFlight().timeLeft, left);
    EXPECT_TRUE(journal.empty());
    screen().resume();
    // The remaining 1.5 s fit into these 2 s, so the flight goes on from where it stopped.
    advance(2000);
    EXPECT_EQ(journal, (tJournal{"target destroyed", "catapult discharged"}));
}

TEST_F(BulletTest, ATargetAtNoDistanceIsHitAtTheFirstUnpausedFrame)
{
    screen().pause();
    // The target lies on the launch point itself, which makes the flight time 0. Even so the hit
    // has to wait for a frame that is not paused.
    new cBullet(catapult, target(100.0f, 300.0f), 150.0f);
    tick();
    EXPECT_TRUE(journal.empty());
    screen().resume();
    tick();
    EXPECT_EQ(journal, (tJournal{"target destroyed", "catapult discharged"}));
}

TEST_F(BulletTest, ATargetThatGoesInFlightLeavesTheBulletToLandHarmlessWhereItWas)
{
    for (bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "the target is deleted" : "the target lets its bullet go");
        // The journal is shared by both rounds, so the entries of the first must not reach the
        // second.
        journal.clear();
        Target* road = target(400.0f, 300.0f);
        auto* bullet = new cBullet(catapult, road, 150.0f);
        advance(1000);
        if (deleted) {
            delete road;
        } else {
            road->releaseBullet();
            EXPECT_EQ(road->getIncomingBullet(), nullptr);
        }
        // Either way of losing the target has to clear the bullet's pointer to it, or the landing
        // would use a target that no longer exists.
        EXPECT_EQ(bullet->getTarget(), nullptr);
        // Counted just before the landing, so that only the explosion added by this round's bullet
        // matters.
        const int before = explosions();
        advance(1100);
        EXPECT_EQ(journal, (tJournal{"catapult discharged"}));
        EXPECT_EQ(explosions(), before + 1);
        // In the first round the target was deleted in flight. Here it outlived the bullet and is
        // removed by hand.
        if (!deleted)
            delete road;
        endTick();
    }
}

TEST_F(BulletTest, ACatapultGoneInFlightIsNotDischarged)
{
    new cBullet(catapult, target(400.0f, 300.0f), 150.0f);
    // Only the point forgets the catapult, while the object itself still exists. That is enough
    // for the discharge to be left out, and the target is hit all the same.
    level().getPoint(0).object = nullptr;
    advance(2100);
    EXPECT_EQ(journal, (tJournal{"target destroyed"}));
}

} // namespace
