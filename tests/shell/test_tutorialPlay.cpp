// The first sample level played as the tutorial leads, in the program as
// main composes it (the tutorial included), started on the level as from
// the command line, with the scripted mouse: every step of the level
// shows its tip, the player does what the tip asks (or presses OK), and
// the tip goes; at the end the caravan leaves over the bridge.
#include "engine/core/profileManager.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/bridge.h"
#include "game/buildings/buildingMakers.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/interface/commonHelpTip.h"
#include "game/interface/controlPanel.h"
#include "game/interface/tutorialManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/viewHandle.h"
#include "game/screen/tacticMap.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/startScreens.h"
#include "game/tips/tipIcons.h"
#include "tests/shell/composedProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class TutorialPlay : public rwtest::ComposedProgramTest {
protected:
    void start(int level) { startOnLevel(level, true, {RW_GAME_DATA, {}}); }

    static cTutorialManager& tutorial() { return *cTutorialManager::getInstance(); }

    static cBridge* bridge()
    {
        const cTacticMap* screen = getTacticMap();
        return screen ? dynamic_cast<cBridge*>(screen->getLevelModel().findBridge()) : nullptr;
    }

    // Plays until the step's tip shows, then until it has faded in. The
    // tips of other steps that show on the way are read and closed with
    // their OK, as a player would.
    ::testing::AssertionResult tipShows(eTutorialStep step, int most = 20000)
    {
        for (;;) {
            if (!waitUntil([] { return tutorial().hasCurrentTip(); }, most))
                return ::testing::AssertionFailure() << "no tip of step " << stepId(step);
            cCommonHelpTip* tip = tutorial().getCurrentTip();
            if (!tickUntil([tip] { return tip->getFadeState() == Engine::eFadeState::None; }))
                return ::testing::AssertionFailure() << "the tip of step " << tutorial().getCurrentStep()
                                                     << " never faded in";
            const int32_t shown = tutorial().getCurrentStep();
            m_shownSteps.push_back(shown);
            if (shown == stepId(step))
                return ::testing::AssertionSuccess();
            clickView(tip->getOkButton());
            if (!tickUntil([shown] { return tutorial().getCurrentStep() != shown; }, 200))
                return ::testing::AssertionFailure() << "the tip of step " << shown << " stays after its OK";
        }
    }

    // Plays until the tip has gone and its step is done.
    ::testing::AssertionResult tipGoes(eTutorialStep step)
    {
        if (!tickUntil([step] { return tutorial().getCurrentStep() != stepId(step); }, 200))
            return ::testing::AssertionFailure() << "the tip of step " << stepId(step) << " stays (the tip of step "
                                                 << tutorial().getCurrentStep() << " shows)";
        if (!tutorial().isStepDone(step))
            return ::testing::AssertionFailure() << "step " << stepId(step) << " is not done";
        return ::testing::AssertionSuccess();
    }

    void clickView(const Engine::cControl* view)
    {
        clickAt(view->getPosition());
        tick();
    }

    void dragRoad(const Vector2& from, const Vector2& to)
    {
        moveMouse(int(from.x), int(from.y));
        tick();
        mouseDown();
        tick();
        moveMouse(int((from.x + to.x) / 2), int((from.y + to.y) / 2));
        tick();
        moveMouse(int(to.x), int(to.y));
        tick();
        mouseUp();
        tick();
    }

    std::vector<int32_t> m_shownSteps;
};

// The level's clock stands while the level shows itself: it starts with
// play, not during the entering transition before it.
TEST_F(TutorialPlay, TheBridgesClockStandsUntilPlayStarts)
{
    start(0);
    int framesBefore = 0;
    float ranBefore = 0.0f;
    ASSERT_TRUE(tickUntil([&] {
        const cTacticMap* screen = getTacticMap();
        const cBridge* exit = bridge();
        if (!screen || !exit)
            return false;
        if (screen->isOutOfPlay() || screen->isLevelEffectRunning()) {
            ++framesBefore;
            ranBefore = std::max(ranBefore, exit->getElapsed());
            return false;
        }
        return true;
    }, 6000));
    EXPECT_GT(framesBefore, 10) << "the level showed itself before play";
    EXPECT_EQ(ranBefore, 0.0f) << "the clock ran before play started";
}

TEST_F(TutorialPlay, TheFirstLevelIsPlayedFromItsFirstTipToItsLast)
{
    start(0);
    ASSERT_TRUE(waitUntil([] {
        const cTacticMap* screen = getTacticMap();
        const auto* start =
            screen ? dynamic_cast<const iStartPoint*>(screen->getLevelModel().getStartPoint()) : nullptr;
        return start && start->areMenCreated();
    }, 6000));
    cTacticMap& screen = *getTacticMap();
    cBridge* exit = bridge();
    ASSERT_NE(exit, nullptr);
    ASSERT_FALSE(exit->isPlayerConnected()) << "the first road to build is the one to the bridge";

    // The bridge is shown; the level waits until OK.
    ASSERT_TRUE(tipShows(eTutorialStep::BridgeArrowFirstLevel));
    EXPECT_NE(tutorial().getCurrentTipTarget(), nullptr);
    EXPECT_EQ(tutorial().getCurrentTipTarget()->getParent(), exit) << "it points at the bridge";
    EXPECT_TRUE(screen.isPaused()) << "from the tip's first frame";
    clickView(tutorial().getCurrentTip()->getOkButton());
    ASSERT_TRUE(tipGoes(eTutorialStep::BridgeArrowFirstLevel));
    EXPECT_FALSE(screen.isPaused());

    // The road to the bridge: the tip waits while the player drags it,
    // from the camp (a road onto a building starts at an object).
    ASSERT_TRUE(tipShows(eTutorialStep::RoadToBridge));
    EXPECT_EQ(tutorial().getCurrentTipTarget(), exit);
    EXPECT_FALSE(screen.isPaused());
    dragRoad(screen.levelToScreen(screen.getLevelModel().getPoint(0).position),
             screen.levelToScreen(screen.getLevelModel().getPoint(exit->getPoint()).position));
    ASSERT_TRUE(tipGoes(eTutorialStep::RoadToBridge));
    ASSERT_TRUE(waitUntil([exit] { return exit->isPlayerConnected(); }, 20000)) << "the men build the road";

    // Loading the caravan, then sending the planks with it.
    ASSERT_TRUE(tipShows(eTutorialStep::BridgeFirstUpgrade));
    EXPECT_EQ(tutorial().getCurrentTipTarget(), exit);
    clickView(exit);
    ASSERT_TRUE(tipGoes(eTutorialStep::BridgeFirstUpgrade));
    EXPECT_TRUE(exit->isDelivering() || exit->isUpgrading() || exit->getLevel() >= 1);

    ASSERT_TRUE(tipShows(eTutorialStep::BridgeSecondUpgrade));
    EXPECT_EQ(exit->getLevel(), 1);
    // The caravan closes over its first load: a click then does nothing.
    ASSERT_TRUE(waitUntil([exit] { return !exit->isClosing(); }, 300));
    clickView(exit);
    ASSERT_TRUE(tipGoes(eTutorialStep::BridgeSecondUpgrade));

    // Everything done: the caravan leaves, and the level with it.
    ASSERT_TRUE(tipShows(eTutorialStep::BridgeSendCaravan));
    EXPECT_EQ(exit->getLevel(), 2);
    clickView(exit);
    ASSERT_TRUE(tipGoes(eTutorialStep::BridgeSendCaravan));
    EXPECT_TRUE(screen.getLevelModel().isLevelCompleted());
    // The caravan rides off under its celebrations; the test plays on until
    // the last has burnt out, as the game does before the next level.
    const cViewHandle<cBridge> riding(exit);
    EXPECT_TRUE(waitUntil([&riding] { return !riding.get() || riding.get()->getCometsLeft() == 0; }, 3000));
    for (int frame = 0; frame < 150; ++frame)
        tick();

    // On the way the buy-man button's arrow (29) showed, and the player
    // closed it. The scrolling tip (55) waits for a valley wider than the
    // screen: the first one fits it.
    const std::vector<int32_t> expected{0, 29, 3, 4, 5, 6};
    EXPECT_EQ(m_shownSteps, expected);
}

} // namespace
