// The start point's bridge: its tiles laid as the exit bridge's, the
// caravan waiting on the last one, and the way back to the previous level
// through the yes/no question.
#include "game/buildings/buildingMakers.h"
#include "game/buildings/startPoint.h"
#include "game/level/shellSeam.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/picture.h"
#include "game/widgets/tipInfo.h"
#include "tests/buildings/startPointFixture.h"
#include "tests/support/recordingTutorial.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {


// The questions asked, answered by the test.
class RecordingQuestions final : public iLevelQuestions {
public:
    // Nothing is answered here: both answers are kept and run only when a test calls yes or no, so
    // it can look at the level while the question stands. A later question replaces the pair,
    // while the keys pile up in order.
    void ask(Engine::cView*, const char* key, tAnswer yesAnswer, tAnswer noAnswer) override
    {
        asked.push_back(key);
        yes = yesAnswer;
        no = noAnswer;
    }
    std::vector<std::string> asked;
    // Null until the first question comes, so a test asserts what was asked before it calls either
    // answer.
    tAnswer yes = nullptr;
    tAnswer no = nullptr;
};

class StartPointBridgeTest : public rwtest::StartPointTest {
protected:
    // The argument is raw attribute text put after MenAmount, so a test can pass Capacity and
    // goods along with PrevLevel.
    cStartPoint& build(const std::string& prevLevel) { return buildStartPoint(R"(MenAmount="0" )" + prevLevel); }
};

TEST_F(StartPointBridgeTest, TheTilesRunFromTheBackTileOverTheEdgeAndTheCaravanWaitsOnTheLast)
{
    cStartPoint& start = build(R"(PrevLevel="2")");
    const auto& tiles = start.getBridgeTiles();
    // Back tile at x 100, copies at 60, 20 and -20; -60 is beyond the margin.
    ASSERT_EQ(tiles.size(), 4u);
    const float expected[] = {100.0f, 60.0f, 20.0f, -20.0f};
    // The size asserted above keeps this index within the four expected values.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        EXPECT_FLOAT_EQ(tiles[i]->getPosition().x, expected[i]) << i;
    EXPECT_FLOAT_EQ(start.getCaravan()->getPosition().x, -20.0f);
    // From the caravan at -20 to the back tile at 100 is 120; divided by 50 that leaves 2.4.
    EXPECT_FLOAT_EQ(start.getCaravanTimeLeft(), 120.0f / 50.0f);
    for (auto* tile : tiles)
        EXPECT_TRUE(tile->getFlag()) << "a previous level makes every tile usable";
}

// While the caravan comes its own pictures play; once it has arrived the
// start point's look plays instead.
TEST_F(StartPointBridgeTest, TheComingCaravanAnimatesAndOnceItArrivedTheStartPointDoes)
{
    cStartPoint& start = build(R"(PrevLevel="2")");
    start.showCaravanComing();
    // Both clocks are read after the caravan is shown coming, so the differences below hold the
    // one step of moveCaravan alone.
    const float caravanTime = start.getCaravan()->getAnimTime();
    const float ownTime = start.getAnimTime();
    start.moveCaravan(0.5f);
    EXPECT_FLOAT_EQ(start.getCaravan()->getAnimTime(), caravanTime + 0.5f);
    EXPECT_FLOAT_EQ(start.getAnimTime(), ownTime);

    // The limit of 100 steps makes a caravan that never arrives fail at the assert below instead
    // of looping forever.
    for (int frame = 0; frame < 100 && start.isCaravanComing(); ++frame)
        start.moveCaravan(0.5f);
    ASSERT_FALSE(start.isCaravanComing());
    EXPECT_FALSE(start.getCaravan()->isEnabled());
    // Read again after the arrival: from here the caravan's clock must stand still while the start
    // point's takes the whole step.
    const float arrived = start.getCaravan()->getAnimTime();
    const float before = start.getAnimTime();
    start.moveCaravan(0.25f);
    EXPECT_FLOAT_EQ(start.getAnimTime(), before + 0.25f);
    EXPECT_FLOAT_EQ(start.getCaravan()->getAnimTime(), arrived);
}

// Its panel lists the goods it holds, money included, and no men, over the
// goods' total against its capacity.
TEST_F(StartPointBridgeTest, ItsPanelListsTheGoodsItHoldsOverTheirTotalAgainstItsCapacity)
{
    cStartPoint& start = build(R"(PrevLevel="2" Capacity="300" Money="5" Food="7" Iron="3")");
    sTipInfo cargo;
    // Set to a value other than 0, so the check below proves that getCargoInfo clears it.
    cargo.m_extraAmount = 4;
    start.getCargoInfo(cargo);
    EXPECT_EQ(cargo.m_amounts.amounts, (std::array<int32_t, 5>{5, 7, 0, 0, 3}));
    EXPECT_EQ(cargo.m_extraAmount, 0);
    sTipInfo price;
    start.getPriceInfo(price);
    // Food 7 and iron 3 make the 10; the money of 5 is listed above but takes no room.
    EXPECT_EQ(price.m_text, L"10/300");
}

TEST_F(StartPointBridgeTest, WithoutAPreviousLevelTheTilesAreDarkAndNothingIsAsked)
{
    RecordingQuestions questions;
    cStartPoint& start = build(R"(PrevLevel="-1")");
    for (auto* tile : start.getBridgeTiles())
        EXPECT_FALSE(tile->getFlag());
    // Asked directly, not through a tile's click, so it is askGoBack itself that has to refuse.
    screen().askGoBack(cStartPoint::onGoBackYes, cStartPoint::onGoBackNo);
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(StartPointBridgeTest, TheQuestionPausesTheLevelAndYesGoesBack)
{
    RecordingQuestions questions;
    build(R"(PrevLevel="2")");
    // The level must be running first, or the pause seen after the question would prove nothing.
    screen().resume();
    ASSERT_FALSE(screen().isPaused());
    screen().askGoBack(cStartPoint::onGoBackYes, cStartPoint::onGoBackNo);
    ASSERT_EQ(questions.asked, std::vector<std::string>{"go_back"});
    EXPECT_TRUE(screen().isPaused());
    questions.no();
    EXPECT_FALSE(screen().isPaused());
    EXPECT_NE(screen().getPendingLevel(), 2);

    // Asked a second time because No has closed the first question; the count of two shows that
    // yes belongs to the new one.
    screen().askGoBack(cStartPoint::onGoBackYes, cStartPoint::onGoBackNo);
    ASSERT_EQ(questions.asked.size(), 2u);
    questions.yes();
    // Yes only leaves level 2, the PrevLevel given above, as the pending one.
    EXPECT_EQ(screen().getPendingLevel(), 2);
    EXPECT_FALSE(level().isLevelCompleted()) << "going back completes nothing";
}

// The tiles click through the tutorial's gate: under a tip pointing
// elsewhere the way back is not offered.
TEST_F(StartPointBridgeTest, UnderATipOnlyTheTipsTargetAsksToGoBack)
{
    RecordingQuestions questions;
    cStartPoint& start = build(R"(PrevLevel="2")");
    screen().resume();
    moveMouse(400, 200);
    tick();
    auto* tile = start.getBridgeTiles().at(0);
    rwtest::RecordingTutorial tutorial;
    // The start point owns the tile, yet a tip on it does not let the tile's click through: the
    // target has to be the tile itself.
    tutorial.tipTarget = &start;
    tile->getOnClick()(tile);
    EXPECT_TRUE(questions.asked.empty());
    tutorial.tipTarget = tile;
    tile->getOnClick()(tile);
    EXPECT_EQ(questions.asked, std::vector<std::string>{"go_back"});
    // Answering No lifts the pause that the question put on the level.
    questions.no();
}

TEST_F(StartPointBridgeTest, ALevelShownAsABareGraphDoesNotAsk)
{
    RecordingQuestions questions;
    // With this previous level the question would be asked, so the graph flag alone makes the
    // difference.
    build(R"(PrevLevel="2")");
    level().setGraphOnly(true);
    screen().askGoBack(cStartPoint::onGoBackYes, cStartPoint::onGoBackNo);
    EXPECT_TRUE(questions.asked.empty());
    level().setGraphOnly(false);
}

TEST_F(StartPointBridgeTest, ItAsksForTheScrollingStepFromItsCaravanToTheScreensRightEdge)
{
    cStartPoint& start = build(R"(PrevLevel="2")");
    // The recorder has to exist before update(), which makes the request.
    rwtest::RecordingTutorial tutorial;
    start.update();
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    ASSERT_NE(device, nullptr);
    // The target lies 10 short of the right edge at half height: on a screen of 800 by 600 that is
    // 790, 300.
    const rwtest::sStepRequest expected{55, eTipKind::Action, start.getCaravan(), true,
                                        Vector2{float(device->getWidth()) - 10.0f, float(device->getHeight()) / 2.0f},
                                        false};
    // The whole list is compared, so a second request for the step in the same update would fail
    // too.
    EXPECT_EQ(tutorial.requestsFor(55), std::vector<rwtest::sStepRequest>{expected});
}

TEST_F(StartPointBridgeTest, MovedOnARunningLevelItClosesTheScrollingTipAtItsCaravan)
{
    struct Case {
        const char* situation;
        bool paused;
        bool tipAtCaravan;
        int closed;
    };
    // Closing takes both a running level and a tip at the caravan; the last two rows each take one
    // of these away.
    const Case cases[] = {
        {"the level scrolls under the tip", false, true, 1},
        {"the level waits", true, true, 0},
        {"another tip shows", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        cStartPoint& start = build(R"(PrevLevel="2")");
        if (c.paused)
            screen().pause();
        else
            screen().resume();
        // A new recorder each round starts the count of closed tips at 0.
        rwtest::RecordingTutorial tutorial;
        Engine::cView other(nullptr);
        tutorial.tipTarget = c.tipAtCaravan ? static_cast<Engine::cView*>(start.getCaravan()) : &other;
        const Vector2 at = start.getPosition();
        // The move itself is what closes the tip; no tick runs in between.
        start.setPosition(Vector2{at.x - 30.0f, at.y});
        EXPECT_EQ(tutorial.closed, c.closed);
        screen().clearLevel();
        // The start point went with the cleared level, so the fixture's pointer to it is dropped
        // before the next round builds another.
        m_start = nullptr;
    }
}

} // namespace
