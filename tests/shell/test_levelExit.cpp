// A level played to its end as main makes the program, on the built data
// set with the game's own level objects: the first level's caravan brings
// the men, they build the road the player drags to the exit bridge, the
// exit bridge is loaded in its two steps by the men, the flag
// is decided, the level is left over the bridge, the first level's node gets
// its flag while the strategic map, its nodes and flags hidden, zooms out and
// the second level opens. From there
// the start point's bridge leads back after the question.
#include "engine/core/profileManager.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "game/buildings/bridge.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/startPoint.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/common/profileVariables.h"
#include "game/interface/controlPanel.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/levelQuestions.h"
#include "game/shell/mainMenu.h"
#include "game/shell/noticeBox.h"
#include "game/shell/startScreens.h"
#include "game/shell/strategicMap.h"
#include "game/tips/tipIcons.h"
#include "tests/shell/gameProgram.h"
#include "tests/support/programTest.h"
#include "tests/support/viewStands.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using rwtest::stands;

class LevelExit : public rwtest::GameProgramTest {
protected:
    void TearDown() override
    {
        if (m_app)
            quitAsMain();
        clearLevelObjectMakers();
        setControlPanelMaker(nullptr);
        ProgramTest::TearDown();
    }

    // As main starts, with the game's level objects.
    void start()
    {
        startAsMain([] {
            useControlPanel();
            // The level's objects and the goals they order, by the layers
            // that build them.
            registerGameMakers();
        });
    }

    static bool inPlay(int32_t level)
    {
        const cTacticMap* screen = getTacticMap();
        return screen && !screen->isOutOfPlay() && stands(screen)
            && Engine::cProfileManager::getInt(profileKey::currentLevel) == level;
    }

    // A click that the view's click action receives.
    static void press(Engine::cButtonPrototype* button)
    {
        ASSERT_NE(button->getOnClick(), nullptr);
        button->getOnClick()(button);
    }

    void movePointer(const Vector2& at)
    {
        SDL_WarpMouseInWindow(window(), int(at.x), int(at.y));
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(window());
        motion.motion.x = int(at.x);
        motion.motion.y = int(at.y);
        motion.motion.xrel = 1;
        push(motion);
        frame();
    }

    void leftButton(bool down)
    {
        SDL_Event button{};
        button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        button.button.windowID = SDL_GetWindowID(window());
        button.button.button = SDL_BUTTON_LEFT;
        button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(button);
        frame();
    }

    // A road dragged with the mouse between two points of the level.
    void dragRoad(int32_t from, int32_t to)
    {
        cTacticMap& screen = *getTacticMap();
        movePointer(screen.levelToScreen(screen.getLevelModel().getPoint(from).position));
        leftButton(true);
        movePointer(screen.levelToScreen(screen.getLevelModel().getPoint(to).position));
        leftButton(false);
    }

    static cBridge* bridge()
    {
        const cTacticMap* screen = getTacticMap();
        return screen ? dynamic_cast<cBridge*>(screen->getLevelModel().findBridge()) : nullptr;
    }

    Shell::cNoticeBox m_notices;
    cLevelQuestions m_questions;
};

TEST_F(LevelExit, TheFirstLevelIsFinishedOverItsBridgeItsFlagIsPlacedAndTheSecondLevelOpens)
{
    start();
    ASSERT_TRUE(waitUntil([] { return stands(Engine::cNewUserDialog::getInstance()); }));
    type("Ada");
    enter();
    ASSERT_TRUE(waitUntil([] { return stands(getMainMenu()); }));
    click(getMainMenu()->getStartButton()->getPosition());
    ASSERT_TRUE(waitUntil([] { return stands(getStrategicMap()); }));
    cStrategicMap& strategic = *getStrategicMap();
    EXPECT_FALSE(strategic.getLevelNode(1)->isEnabled());
    click(strategic.getLevelNode(0)->getPosition());
    ASSERT_TRUE(waitUntil([] { return inPlay(0); }));

    // The caravan brings the men; the men build the road to the bridge,
    // dragged from the camp (a road onto a building starts at an object).
    const auto* start = dynamic_cast<const iStartPoint*>(getTacticMap()->getLevelModel().getStartPoint());
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(waitUntil([start] { return start->areMenCreated(); }));
    cBridge* exit = bridge();
    ASSERT_NE(exit, nullptr);
    EXPECT_GT(exit->getBridgeTiles().size(), 2u);
    dragRoad(0, exit->getPoint());
    ASSERT_TRUE(waitUntil([exit] { return exit->isPlayerConnected(); }, 20000));

    // Loading: the men bring the coins.
    press(exit);
    EXPECT_TRUE(exit->isDelivering());
    ASSERT_TRUE(waitUntil([exit] { return exit->getLevel() == 1; }, 6000));
    // Sending: the men bring the planks, the flag is decided.
    ASSERT_TRUE(waitUntil([exit] { return !exit->isClosing(); }));
    press(exit);
    ASSERT_TRUE(waitUntil([exit] { return exit->getLevel() == 2; }, 6000));
    EXPECT_TRUE(exit->isCaptured());
    EXPECT_EQ(exit->getFlag(true), 2) << "well within the gold time";

    // Leaving over a tile of the bridge.
    press(exit->getBridgeTiles()[1]);
    EXPECT_TRUE(getTacticMap()->getLevelModel().isLevelCompleted());
    // The nodes and their flags stay hidden while the map zooms out and
    // while it zooms in on the next level.
    bool flagSeen = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& flag : strategic.getLevelNode(0)->getFlags())
                flagSeen = flagSeen || (flag.picture && flag.picture->isVisible() && strategic.isVisible());
            return inPlay(1);
        },
        6000));
    EXPECT_FALSE(flagSeen) << "a flag showed on the map during the zoom";
    EXPECT_TRUE(Engine::cProfileManager::getBool(makeIndexedKey(profileKey::levelOpen, 1)));
    const auto& flags = strategic.getLevelNode(0)->getFlags();
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].grade, 2) << "the golden flag on the first level's node";
    EXPECT_EQ(getGame()->getLevelRecord(0) != nullptr, true);

    // The second level's start point leads back, after the question.
    auto* back = dynamic_cast<cStartPoint*>(getTacticMap()->getLevelModel().getStartPoint());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPrevLevel(), 0);
    ASSERT_FALSE(back->getBridgeTiles().empty());
    getTacticMap()->askGoBack(cStartPoint::onGoBackYes, cStartPoint::onGoBackNo);
    ASSERT_NE(m_questions.getQuestion(), nullptr);
    EXPECT_TRUE(getTacticMap()->isPaused());
    EXPECT_TRUE(waitUntil([this] { return stands(m_questions.getQuestion()); }));
    enter();
    ASSERT_TRUE(waitUntil([] { return inPlay(0); }, 6000));
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

} // namespace
