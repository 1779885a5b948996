#include "game/shell/startScreens.h"

#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/alphaBack.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/selectUserDialog.h"
#include "engine/ui/userScreen.h"
#include "engine/ui/viewManager.h"
#include "game/shell/game.h"

namespace Shell {

namespace {

constexpr const char* startScreenLayout = "UI/Start/startScreen.xml";

// The sample start screen, while it lives.
Engine::cAlphaBack* g_startScreen = nullptr;

// Deleted through the destruction queue while the services its views hold
// still exist.
void closeScreen(Engine::cView* screen)
{
    if (!screen || !Engine::cView::isAlive(screen))
        return;
    Engine::cViewManager::queueDestroy(screen);
    Engine::cViewManager::instance().destroyPendingViews();
}

// Loaded from its layout and fading in from the next tick on.
void showStartScreen()
{
    closeScreen(g_startScreen);
    auto* screen = new Engine::cAlphaBack(nullptr);
    try {
        screen->load(*Engine::getResourceManager()->getXml(startScreenLayout));
    } catch (...) {
        closeScreen(screen);
        throw;
    }
    screen->appear();
    g_startScreen = screen;
}

// A user screen comes in hidden and fades in; while it fades no view is
// updated, so it takes input once it is shown fully.
void fadeIn(Engine::cView& screen)
{
    screen.hide();
    screen.fadeIn();
    screen.enable();
}

} // namespace

void showFirstScreens()
{
    if (!Engine::cProfileManager::hasProfileIndex()) {
        auto* screen = new Engine::cNewUserDialog();
        screen->setOnDone(showStartScreen);
        fadeIn(*screen);
        return;
    }
    // The index's current player plays unless another one is chosen.
    Engine::switchPlayer(Engine::cProfileManager::readCurrentUser());
    auto* screen = new Engine::cSelectUserDialog(false, true);
    screen->setOnOk(showStartScreen);
    screen->setOnExit(showStartScreen);
    fadeIn(*screen);
}

void closeScreens()
{
    closeScreen(Engine::cSelectUserDialog::getInstance());
    closeScreen(Engine::cNewUserDialog::getInstance());
    closeScreen(g_startScreen);
    g_startScreen = nullptr;
    closeScreen(getGame());
    Engine::closePlayer();
}

} // namespace Shell
