// The zoom between the campaign map and a level, frame by frame, as the
// program composes it on the built data: the level grows out of its node
// when it opens, and after the pause menu's "Play again" it shrinks into
// the node and grows out of it again. What each frame draws is what the
// player sees of the change.
#include "engine/platform/inputKeys.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "game/buildings/bridge.h"
#include "game/level/tacticMap.h"
#include "game/shell/gameMenu.h"
#include "game/shell/strategicMap.h"
#include "game/shell/yesNoExt.h"
#include "tests/shell/composedProgram.h"
#include "tests/support/picture.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace keys = Engine::platform;
using rwtest::Picture;
using rwtest::stands;

class LevelZoom : public rwtest::ComposedProgramTest {
protected:
    // The first level of the sample campaign, as "roadwright 1" starts it,
    // with every frame drawn.
    void start()
    {
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        startOnLevel(1, false);
    }

    static bool inPlay()
    {
        const cTacticMap* level = getTacticMap();
        return level && !level->isOutOfPlay() && !level->isLevelEffectRunning() && stands(level);
    }

    static cBridge* exitBridge()
    {
        const cTacticMap* level = getTacticMap();
        return level ? dynamic_cast<cBridge*>(level->findBridge()) : nullptr;
    }

    // The pause menu's "Play again", answered Yes.
    void playAgain()
    {
        key(keys::keyEscape);
        ASSERT_TRUE(tickUntil([] { return stands(getGameMenu()); }));
        clickAt(getGameMenu()->getReplayButton()->getPosition());
        ASSERT_TRUE(tickUntil([] { return stands(getGameMenuQuestion()); }));
        key(keys::keyReturn);
        ASSERT_TRUE(getTacticMap()->isReplay());
    }

};

// The exit bridge's clock belongs to the level as the player plays it: a
// text keeps its size whatever the zoom does to the level, so it would
// stand full size beside the shrunken level over the map ("02:06" by the
// valley's node). The level that shrinks after "Play again" does not draw
// it; the new level's play brings it back.
TEST_F(LevelZoom, TheExitClockIsNotDrawnWhileTheLevelShrinksAndPlayBringsItBack)
{
    start();
    int zoomFrames = 0;
    auto clockDrawn = [] {
        const cBridge* exit = exitBridge();
        return exit && exit->getClock()->isVisible() && exit->getClock()->getAlpha() > 0.0f;
    };
    auto zoomUntilPlay = [&](const char* when) {
        for (int i = 0; i < 4000 && !inPlay(); ++i) {
            tick();
            if (getTacticMap()->isHideEffectRunning()) {
                ++zoomFrames;
                ASSERT_FALSE(clockDrawn()) << when << ", frame " << i;
            }
        }
        ASSERT_TRUE(inPlay()) << when;
    };
    zoomUntilPlay("the level opens");
    ASSERT_TRUE(tickUntil(clockDrawn, 3000)) << "the clock runs in play";
    advance(2000);

    playAgain();
    zoomUntilPlay("the level plays again");
    EXPECT_TRUE(clockDrawn()) << "the new level's clock is back with play";
    EXPECT_GT(zoomFrames, 100) << "the zoom was watched frame by frame";
}

} // namespace
