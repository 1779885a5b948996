#include "game/shell/startScreens.h"


#include "engine/core/profileManager.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/selectUserDialog.h"
#include "engine/ui/userScreen.h"
#include "engine/ui/viewManager.h"
#include "game/interface/marketMenu.h"
#include "game/interface/tradeMenus.h"
#include "game/interface/tutorialManager.h"
#include "game/shell/awardManager.h"
#include "game/shell/awards.h"
#include "game/shell/comicsManager.h"
#include "game/shell/credits.h"
#include "game/shell/game.h"
#include "game/shell/gameMenu.h"
#include "game/shell/help.h"
#include "game/shell/levelQuestions.h"
#include "game/shell/loadingScreen.h"
#include "game/shell/mainMenu.h"
#include "game/shell/options.h"
#include "game/shell/screenRef.h"
#include "game/shell/splashScreen.h"
#include "game/shell/yesNoExit.h"
#include "game/shell/yesNoExt.h"

#include <initializer_list>

namespace Shell {

namespace {

constexpr const char* mainMenuListPath = "reslog_mainmenu.xml";
constexpr uint32_t mainMenuItemsPerFrame = 3;

cScreenRef<cPreload> g_splash;

} // namespace

void showFirstScreens()
{
    g_splash.set(new cPreload(openMainMenuWithProfiles, openMainMenuAfterNewUser));
}

void openMainMenuWithProfiles()
{
    // An index that names no current player has nobody to play: the
    // player names one, as at a first start, rather than the game failing
    // later without a profile.
    const std::wstring user = Engine::cProfileManager::readCurrentUser();
    if (user.empty()) {
        openMainMenuAfterNewUser();
        return;
    }
    Engine::switchPlayer(user);
    new cLogLoad(mainMenuListPath, showMainMenu, mainMenuItemsPerFrame, eLoadingMusic::mainMenu);
}

void openMainMenuAfterNewUser()
{
    new cLogLoad(mainMenuListPath, showNewUserDialog, mainMenuItemsPerFrame, eLoadingMusic::mainMenu);
}

void showMainMenu()
{
    auto* menu = new cMainMenu();
    menu->hide();
    menu->fadeIn();
}

void showNewUserDialog()
{
    showFixedBack();
    auto* screen = new Engine::cNewUserDialog();
    screen->setOnDone(onNewUserCreated);
    fadeInScreen(*screen);
}

void onNewUserCreated()
{
    bringBackMenu()->updateUserName();
}

// A question of the level still standing when the program ends: a root
// view of its own, which nothing else deletes.
Engine::cView* standingLevelQuestion()
{
    const auto* questions = dynamic_cast<const cLevelQuestions*>(iLevelQuestions::get());
    return questions ? questions->getQuestion() : nullptr;
}

// A trade menu open, or fading out as it closes, when the program ends:
// also a root view of its own.
Engine::cView* shownTradeMenu()
{
    const auto* menus = dynamic_cast<const cTradeMenus*>(getTradeMenus());
    return menus ? menus->getShownMenu() : nullptr;
}

void closeScreens(bool afterError)
{
    if (Engine::cProfileManager* profiles = Engine::getProfileManager(); profiles && afterError)
        profiles->leaveFilesAsTheyAre();
    // The main menu takes the fixed background with it, queued as it goes,
    // hence a second round.
    for (int round = 0; round < 2; ++round) {
        for (Engine::cView* screen : std::initializer_list<Engine::cView*>{
                 g_splash.get(), getLogLoad(), getExitPage(), Engine::cSelectUserDialog::getInstance(),
                 Engine::cNewUserDialog::getInstance(), getMainMenu(), getFixedBack(), getGame(), getGameMenu(),
                 getGameMenuQuestion(), getOptions(), getHelp(), getCredits(), getComicsManager(), getAwards(),
                 getAwardManager(), cTutorialManager::getInstance(), standingLevelQuestion(), shownTradeMenu()})
            if (screen && Engine::cView::isAlive(screen))
                Engine::cViewManager::queueDestroy(screen);
        Engine::cViewManager::instance().destroyPendingViews();
    }
    g_splash.set(nullptr);
    stopMusic();
    Engine::closePlayer();
}

} // namespace Shell
