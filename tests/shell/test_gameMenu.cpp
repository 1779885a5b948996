// The pause menu over a running level, played as a player plays it on the
// built data: the keys and the mouse go in beneath the input manager and
// the engine ticks. Escape pauses the level and brings the menu; Escape,
// Enter and the continue button go back to the game; the three ways out
// ask first, and No leaves everything as it was; Yes replays the level,
// leaves for the campaign map or, after the loading screen, for the main
// menu, where the running game has gone.
#include "engine/core/profileManager.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/multiText.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameStrings.h"
#include "game/common/profileVariables.h"
#include "game/screen/tacticMap.h"
#include "game/shell/game.h"
#include "game/shell/gameMenu.h"
#include "game/shell/help.h"
#include "game/shell/loadingScreen.h"
#include "game/shell/mainMenu.h"
#include "game/shell/options.h"
#include "game/shell/startScreens.h"
#include "game/shell/yesNoExt.h"
#include "tests/support/levelFixture.h"
#include "tests/support/testGame.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using rwtest::stands;

namespace fs = std::filesystem;
namespace keys = Engine::platform;

class PauseMenu : public rwtest::TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        // The built data, with the fixture's level screen and types over it.
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        installLevelMakers();
        writeLayout();
        startScreen();
        m_strings = std::make_unique<cGameStrings>();
        m_game = std::make_unique<rwtest::TestGame>();
        makeGameMenu();
        playLevel();
    }

    void TearDown() override
    {
        Shell::closeScreens();
        m_game.reset();
        m_strings.reset();
        TacticMapTest::TearDown();
    }

    // A level of two points, running.
    void playLevel()
    {
        buildLevel(levelFile(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/></Points>)"));
        screen().show();
        screen().enable();
        screen().startPlay();
        tick();
        ASSERT_FALSE(screen().isPaused());
    }

    bool tickUntil(const std::function<bool()>& done, int most = 500)
    {
        return TacticMapTest::tickUntil(done, most);
    }

    void click(const Engine::cControl& control) { clickAt(control.getPosition()); }

    static bool gone(const Engine::cView* view)
    {
        return !view || !view->isVisible() || view->getFadeState() != Engine::eFadeState::None;
    }

    // Escape on the running level: paused, the menu standing.
    void openMenu()
    {
        key(keys::keyEscape);
        ASSERT_TRUE(screen().isPaused());
        ASSERT_TRUE(tickUntil([] { return stands(getGameMenu()); }));
    }

    std::unique_ptr<cGameStrings> m_strings;
    std::unique_ptr<rwtest::TestGame> m_game;
};

TEST_F(PauseMenu, EscapeOpensItAndEscapeEnterOrContinueGoBackToTheGame)
{
    cGameMenu* menu = getGameMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVisible()) << "made hidden with the level screen";

    struct sCase {
        const char* how;
        std::function<void()> act;
    } cases[] = {
        {"Escape", [this] { key(keys::keyEscape); }},
        {"Enter", [this] { key(keys::keyReturn); }},
        {"the continue button", [this] { click(*getGameMenu()->getContinueButton()); }},
    };
    for (const sCase& c : cases) {
        openMenu();
        EXPECT_FALSE(screen().isEnabled()) << c.how;
        c.act();
        EXPECT_FALSE(screen().isPaused()) << c.how;
        EXPECT_TRUE(screen().isEnabled()) << c.how;
        ASSERT_TRUE(tickUntil([] { return !getGameMenu()->isVisible(); })) << c.how;
        EXPECT_EQ(getGameMenu(), menu) << "the same menu serves every pause";
        // The key that closed the menu did not open it again.
        tick();
        EXPECT_FALSE(screen().isPaused()) << c.how;
    }
}

TEST_F(PauseMenu, EachWayOutAsksItsQuestionAndNoLeavesEverythingAsItWas)
{
    const struct {
        Engine::cTextAnimButton* (cGameMenu::*button)() const;
        const char* key;
    } cases[] = {
        {&cGameMenu::getMainMenuButton, "sure_exit"},
        {&cGameMenu::getReplayButton, "sure_replay"},
        {&cGameMenu::getMapButton, "sure_exit"},
    };
    for (const auto& c : cases) {
        openMenu();
        click(*(getGameMenu()->*c.button)());
        cYesNoExt* question = getGameMenuQuestion();
        ASSERT_NE(question, nullptr) << c.key;
        EXPECT_EQ(question->getText()->getString(), getGameStrings()->getString(c.key));
        EXPECT_FALSE(question->getText()->getString().empty()) << c.key;
        EXPECT_FALSE(getGameMenu()->isEnabled()) << "the menu waits for the answer";
        ASSERT_TRUE(tickUntil([&] { return stands(question); }));
        // Escape is No, and the question's, not the menu's.
        key(keys::keyEscape);
        ASSERT_TRUE(tickUntil([] { return !getGameMenuQuestion(); })) << c.key;
        EXPECT_TRUE(stands(getGameMenu())) << c.key;
        EXPECT_TRUE(screen().isPaused()) << c.key;
        EXPECT_FALSE(screen().isReplay()) << c.key;
        EXPECT_EQ(m_game->closesToMainMenu, 0) << c.key;
        EXPECT_EQ(m_game->profileSaves, 0) << c.key;
        key(keys::keyEscape);
        ASSERT_FALSE(screen().isPaused()) << c.key;
    }
}

TEST_F(PauseMenu, YesReplaysTheLevelOrLeavesForTheMap)
{
    // Replay: the level screen takes over and opens the same level again.
    openMenu();
    click(*getGameMenu()->getReplayButton());
    ASSERT_TRUE(tickUntil([] { return stands(getGameMenuQuestion()); }));
    key(keys::keyReturn);
    EXPECT_TRUE(screen().isReplay());
    EXPECT_EQ(screen().getPendingLevel(), Engine::cProfileManager::getInt(profileKey::currentLevel));
    EXPECT_TRUE(screen().isHideEffectRunning());
    ASSERT_TRUE(tickUntil([] { return !getGameMenu()->isVisible(); }));
    EXPECT_TRUE(getGameMenu()->isEnabled()) << "ready for the next pause";
    EXPECT_EQ(getGameMenuQuestion(), nullptr);
    ASSERT_TRUE(tickUntil([&] { return !screen().isLevelEffectRunning(); }));

    // The map: the level is saved and left.
    playLevel();
    openMenu();
    click(*getGameMenu()->getMapButton());
    ASSERT_TRUE(tickUntil([] { return stands(getGameMenuQuestion()); }));
    key(keys::keySpace);
    EXPECT_EQ(screen().getPendingLevel(), -2);
    EXPECT_NE(m_game->getLevelRecord(Engine::cProfileManager::getInt(profileKey::currentLevel)), nullptr) << "the level's state is kept";
    EXPECT_TRUE(screen().isHideEffectRunning());
    ASSERT_TRUE(tickUntil([] { return !getGameMenu()->isVisible(); }));
    EXPECT_TRUE(getGameMenu()->isEnabled());
}

TEST_F(PauseMenu, YesOnTheMainMenuButtonLoadsTheMainMenuAndTheGameGoes)
{
    // The real running game this time, as a direct start (no save file).
    m_game.reset();
    new cGame(nullptr, true);
    openMenu();
    click(*getGameMenu()->getMainMenuButton());
    ASSERT_TRUE(tickUntil([] { return stands(getGameMenuQuestion()); }));
    key(keys::keyReturn);
    EXPECT_NE(getLogLoad(), nullptr) << "the loading screen first";
    EXPECT_FALSE(screen().isVisible());
    ASSERT_TRUE(tickUntil([] { return getMainMenu() != nullptr; }));
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()) && !getLogLoad(); }));
    EXPECT_EQ(getGame(), nullptr) << "the running game went";
    EXPECT_EQ(getGameMenu(), nullptr) << "the menu is closed for good";
    EXPECT_TRUE(screen().isPaused());
    EXPECT_TRUE(screen().isOutOfPlay());
}

TEST_F(PauseMenu, OptionsAndHelpStandInForTheMenuAndBringItBack)
{
    openMenu();
    click(*getGameMenu()->getOptionsButton());
    cOptions* options = getOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->getReturnView(), getGameMenu());
    // A second press while the page exists opens nothing more.
    cGameMenu::onOptionsButton(nullptr);
    EXPECT_EQ(getOptions(), options);
    ASSERT_TRUE(tickUntil([&] { return stands(options) && gone(getGameMenu()); }));
    click(*options->getOkButton());
    ASSERT_TRUE(tickUntil([] { return !getOptions() && stands(getGameMenu()); }));
    EXPECT_TRUE(screen().isPaused());

    click(*getGameMenu()->getHelpButton());
    cHelp* help = getHelp();
    ASSERT_NE(help, nullptr);
    cGameMenu::onHelpButton(nullptr);
    EXPECT_EQ(getHelp(), help) << "a second press while the help fades in opens no second help";
    ASSERT_TRUE(tickUntil([&] { return stands(help); }));
    click(*help->getOkButton());
    ASSERT_TRUE(tickUntil([] { return !getHelp() && stands(getGameMenu()); }));
    EXPECT_TRUE(screen().isPaused()) << "the level stays paused throughout";
}

} // namespace
