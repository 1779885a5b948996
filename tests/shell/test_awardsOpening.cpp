// The ways to the awards screen: the main menu's awards button (the
// player's awards read from the save file first) and the pause menu's, each
// opening one screen however often it is pressed, the menu brought back
// when the player leaves it; from the pause menu the level stays paused.
#include "engine/ui/userScreen.h"
#include "game/shell/gameMenu.h"
#include "game/shell/mainMenu.h"
#include "tests/shell/awardFixture.h"

#include <gtest/gtest.h>

namespace {

using rwtest::stands;

class AwardsOpening : public rwtest::AwardLevelTest {
protected:
    void click(const Engine::cControl& control) { clickAt(control.getPosition()); }
};

TEST_F(AwardsOpening, TheMainMenusButtonOpensOneScreenAndLeavingItBringsTheMenuBack)
{
    start();
    Engine::switchPlayer(L"Ada");
    Shell::showMainMenu();
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
    manager().getAward(6).setGiven(true);
    click(*getMainMenu()->getAwardsButton());
    cAwards* screen = getAwards();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(manager().getAward(6).isGiven()) << "no save file: the records stay as they are";
    EXPECT_EQ(getMainMenu()->getFadeState(), Engine::eFadeState::FadingOut);
    EXPECT_TRUE(getMainMenu()->isEnabled()) << "faded out, not disabled";
    cMainMenu::onAwards(nullptr);
    EXPECT_EQ(getAwards(), screen);
    ASSERT_TRUE(tickUntil([] { return stands(getAwards()); }));
    click(*screen->getReturnButton());
    EXPECT_TRUE(tickUntil([] { return getAwards() == nullptr && stands(getMainMenu()); }));
}

TEST_F(AwardsOpening, ThePauseMenusButtonOpensOneScreenAndTheLevelStaysPaused)
{
    start();
    cGameMenu* menu = makeGameMenu();
    screen().pause();
    menu->fadeIn();
    ASSERT_TRUE(tickUntil([] { return stands(getGameMenu()); }));
    click(*menu->getAwardsButton());
    cAwards* awards = getAwards();
    ASSERT_NE(awards, nullptr);
    cGameMenu::onAwardsButton(nullptr);
    EXPECT_EQ(getAwards(), awards);
    ASSERT_TRUE(tickUntil([] { return stands(getAwards()); }));
    click(*awards->getReturnButton());
    EXPECT_TRUE(tickUntil([] { return getAwards() == nullptr && stands(getGameMenu()); }));
    EXPECT_TRUE(screen().isPaused());
}

} // namespace
