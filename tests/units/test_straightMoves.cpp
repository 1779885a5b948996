// The straight moves outside the graph: a miner's walk to his place inside
// a mill, on a plain and a scrolled map, and an enemy's run with a flag
// across the exit bridge with what each flag's end does.
#include "engine/core/vectorMath.h"
#include "game/common/vector2.h"
#include "game/level/buildingsSeam.h"
#include "game/units/enemyBringsFlag.h"
#include "game/units/moveInsideMill.h"
#include "tests/support/thrownText.h"
#include "tests/units/friendManSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::distance;
using rwtest::UnitsTest;

// Answers the walk with neutral values, so the one thing the tests read back is how often a miner
// reported his arrival.
class RecordingMill final : public iMill {
public:
    int32_t getLoadingMen() const override { return loadingMen; }
    void decLoadingMen() override { --loadingMen; }
    float getLoadingBayAngle() const override { return 0.0f; }
    void onMiningManArrived() override { ++arrived; }
    eMillState getMillState() const override { return eMillState::Idle; }
    void incMiningMen(iMan*) override {}
    void stopMining() override {}

    int32_t loadingMen = 0;
    int32_t arrived = 0;
};

// Logs each call as text in the order it came, so a whole run can be compared with a list; an
// empty list means that neither call was made.
class RecordingBridge final : public iFlagRunBridge {
public:
    void onGoldMissed() override { steps.push_back("gold missed"); }
    void onSilverMissed() override { steps.push_back("silver missed"); }

    std::vector<std::string> steps;
};

class StraightMoveTest : public rwtest::ScrolledLineTest {};

// Each TEST_P below runs twice, with 0 and with 150. Positions go through onScreen, so the same
// level points serve both runs.
INSTANTIATE_TEST_SUITE_P(Scroll, StraightMoveTest, ::testing::Values(0, 150));

TEST_P(StraightMoveTest, AMinerWalksStraightIntoTheMillAndIsCountedIn)
{
    buildLine();
    cFriendMan& m = man(0);
    RecordingMill mill;
    const Vector2 start = onScreen({120, 130});
    const Vector2 end = onScreen({150, 170});
    // The man owns the task from here on; `move` below only borrows it and must not be used once
    // the task has ended.
    m.setTask(std::make_unique<cMoveInsideMill>(&mill, &m.getMover(), start, end));
    auto* move = dynamic_cast<cMoveInsideMill*>(m.getTask());
    ASSERT_NE(move, nullptr);
    EXPECT_LT(distance(m.getPosition(), start), 0.001f) << "he starts at the start";
    // From (120, 130) to (150, 170) is 30 across and 40 down, a line of length 50; hence the two
    // arguments here and the 50 in the travel time.
    EXPECT_FLOAT_EQ(move->getHeading(), std::atan2(40.0f, 30.0f));
    EXPECT_EQ(m.getLookName(), "walk_no_cargo");
    const float speed = m.getSpeed(0, 0);
    ASSERT_GT(speed, 0.0f);
    EXPECT_FLOAT_EQ(move->getTravelTime(), 50.0f / speed);
    // The share of the line covered in one frame of 0.02 s. At a speed of 100, for example, the
    // walk takes 0.5 s, so a step is 0.04 of (30, 40), which is (1.2, 1.6).
    const Vector2 step = (end - start) * (0.02f / (50.0f / speed));
    int frames = 0;
    // The cap makes a walk that never ends fail the checks below instead of hanging the test.
    while (m.getTask() && frames < 500) {
        frame();
        ++frames;
        // The frame may just have ended the walk; the place he ends at is checked after the loop,
        // with a wider tolerance.
        if (m.getTask()) {
            // A plain step along the line every frame, never re-aimed.
            const Vector2 expected = start + step * static_cast<float>(frames);
            EXPECT_LT(distance(m.getPosition(), expected), 0.01f) << "frame " << frames;
        }
    }
    EXPECT_EQ(m.getTask(), nullptr);
    EXPECT_LT(distance(m.getPosition(), end), speed * 0.02f + 0.01f) << "within the last frame's step";
    EXPECT_FALSE(m.isVisible()) << "hidden inside";
    EXPECT_EQ(mill.arrived, 1);
}

// Neither straight move sets a turn time: the mover faces the heading after
// its first frame, however far he had to turn.
TEST_P(StraightMoveTest, AStraightMoveFacesItsHeadingAfterTheFirstFrame)
{
    buildLine();
    for (const bool flagRun : {false, true}) {
        SCOPED_TRACE(flagRun ? "a flag run" : "a miner's walk");
        cFriendMan& m = man(0);
        RecordingMill mill;
        RecordingBridge bridge;
        const Vector2 start = onScreen({120, 130});
        const Vector2 end = onScreen({60, 130});
        // He faces 0 while the run goes straight left, a heading of pi: half a turn, the widest
        // there is.
        m.setAngleRadians(0.0f);
        if (flagRun)
            m.setTask(std::make_unique<cEnemyBringsFlag>(&bridge, &m.getMover(), start, end, 2, false));
        else
            m.setTask(std::make_unique<cMoveInsideMill>(&mill, &m.getMover(), start, end));
        auto* move = dynamic_cast<cMoveTask*>(m.getTask());
        ASSERT_NE(move, nullptr);
        ASSERT_FLOAT_EQ(move->getHeading(), std::atan2(0.0f, -60.0f));
        frame();
        ASSERT_NE(m.getTask(), nullptr) << "still on his way";
        EXPECT_NEAR(Engine::getAngleDelta(m.getFacingAngle(), move->getHeading()), 0.0f, 1e-4f);
        // He goes while the mill and the bridge of this pass still exist, because his task was
        // given pointers to them.
        m.removeFromLevel();
        endTick();
    }
}

TEST_P(StraightMoveTest, ARunOfNoLengthKeepsTheHeadingAndEndsOnTheFirstFrame)
{
    buildLine();
    cFriendMan& m = man(0);
    RecordingMill mill;
    const Vector2 at = onScreen({150, 150});
    // The offset is tiny but not zero: floats near 150 lie about 0.000015 apart, so 0.00005
    // survives the addition.
    m.setTask(std::make_unique<cMoveInsideMill>(&mill, &m.getMover(), at, at + Vector2{0.00005f, 0.0f}));
    auto* move = dynamic_cast<cMoveInsideMill*>(m.getTask());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getHeading(), 0.0f);
    frame();
    EXPECT_EQ(m.getTask(), nullptr);
    // Even a walk of no length reports the arrival, exactly once.
    EXPECT_EQ(mill.arrived, 1);
}

// Each flag's end: whether the carrier is hidden and what the bridge does.
struct sFlagCase {
    int32_t kind;
    bool lastRun;
    // Null when the carrier should show nothing in his hand.
    const char* tool;
    bool hidden;
    std::vector<std::string> bridge;
};

TEST_P(StraightMoveTest, EachFlagsRunEndsAsItsFlagSays)
{
    buildLine();
    // Kind 2 hides the carrier either way, kind 1 only with lastRun set; without it the bridge
    // hears of the gold. Kind 3 reports the silver whatever lastRun is, and kind 0 does nothing.
    const std::vector<sFlagCase> cases{
        {2, false, "golden_flag", true, {}},
        {2, true, "golden_flag", true, {}},
        {1, true, "silver_flag", true, {}},
        {1, false, "silver_flag", false, {"gold missed"}},
        {3, false, "blue_flag", false, {"silver missed"}},
        {3, true, "blue_flag", false, {"silver missed"}},
        {0, false, nullptr, false, {}},
    };
    for (const sFlagCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.lastRun ? ", last run" : ""));
        cFriendMan& carrier = man(1);
        RecordingBridge bridge;
        const Vector2 start = onScreen({200, 100});
        const Vector2 end = onScreen({260, 100});
        carrier.setTask(
            std::make_unique<cEnemyBringsFlag>(&bridge, &carrier.getMover(), start, end, c.kind, c.lastRun));
        // No frame has run yet, so the flag must already be in place when setTask returns.
        EXPECT_EQ(carrier.getTool()->isVisible(), c.tool != nullptr);
        if (c.tool) {
            EXPECT_FALSE(*carrier.findState(c.tool) != *carrier.getTool()) << "the flag in his hand";
        }
        for (int i = 0; i < 500 && carrier.getTask(); ++i)
            frame();
        EXPECT_EQ(carrier.getTask(), nullptr);
        // Within the last frame's step: the float rest of the travel time may
        // take one more.
        EXPECT_LT(distance(carrier.getPosition(), end), carrier.getSpeed(0, 0) * 0.02f + 0.01f);
        EXPECT_EQ(!carrier.isVisible(), c.hidden);
        EXPECT_EQ(bridge.steps, c.bridge);
        carrier.removeFromLevel();
        endTick();
    }
}

TEST_P(StraightMoveTest, AnUndefinedFlagFailsAtTheStartOfTheRun)
{
    buildLine();
    cFriendMan& carrier = man(1);
    RecordingBridge bridge;
    const Vector2 at = onScreen({200, 100});
    // Built outside the lambda, so the text caught below can come only from handing the task over,
    // not from its constructor.
    auto run = std::make_unique<cEnemyBringsFlag>(&bridge, &carrier.getMover(), at, at, 4, false);
    EXPECT_EQ(rwtest::thrownText([&] { carrier.setTask(std::move(run)); }),
              "Visual state for enemy flag is undefined!");
}

} // namespace
