/*
 * Builds the menu's widgets, lays them out from the XML and turns clicks into other screens. The
 * handlers that leave the menu look it up through getMainMenu() and do nothing when it is gone.
 * Starting a game queues the menu for destruction, makes the game, then a loading screen whose
 * callback puts up the strategic map. The other pages leave the menu alive but faded out, to be
 * brought back when they close. The fixed background is held apart from the menu, in a file-wide
 * reference, yet the menu's destructor takes it down.
 */
#include "game/shell/mainMenu.h"

#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/fileSystem.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/media/inputManager.h"
#include "engine/platform/window.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/selectUserDialog.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/shell/awardManager.h"
#include "game/shell/awards.h"
#include "game/shell/credits.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/handOff.h"
#include "game/shell/loadingScreen.h"
#include "game/shell/options.h"
#include "game/shell/screenRef.h"
#include "game/shell/strategicMap.h"
#include "game/shell/yesNoExit.h"

namespace {

constexpr const char* fixedBackPath = "Ui/FixedBack.xml";
constexpr const char* strategicListPath = "reslog_strategic.xml";
// List entries loaded in one frame: a list of 20 takes three frames (0 to 7, 8 to 15, 16 to 19),
// and the map is made in the third.
constexpr uint32_t strategicItemsPerFrame = 8;
constexpr const char* portalPictures[] = {"logo_a.png", "logo_na.png"};
constexpr const char* portalLayout = "MyQuillfenBtn";
constexpr const char* websiteShortcut = "website.url";

cScreenRef<Engine::cBack> g_fixedBack;
cScreenRef<cYesNoExit> g_exitPage;

} // namespace

cMainMenu* bringBackMenu()
{
    cMainMenu* menu = getMainMenu();
    if (!menu) {
        menu = new cMainMenu();
        // Hidden first, so that a new menu fades in just as one that was faded out does.
        menu->hide();
    }
    menu->fadeIn();
    menu->enable();
    return menu;
}

void showFixedBack()
{
    if (g_fixedBack.get())
        return;
    auto* back = new Engine::cBack(nullptr);
    try {
        const auto layout = Engine::getResourceManager()->holdXml(fixedBackPath);
        back->load(*layout);
    } catch (...) {
        // The view exists already when its layout fails to load, so it is queued for destruction
        // before the error goes on. g_fixedBack is still unset then, and a later call starts
        // afresh.
        Engine::cViewManager::queueDestroy(back);
        throw;
    }
    back->show();
    g_fixedBack.set(back);
}

cYesNoExit* getExitPage()
{
    return g_exitPage.get();
}

Engine::cBack* getFixedBack()
{
    return g_fixedBack.get();
}

void showStrategicMapCallback()
{
    // A map that is already up is kept; a repeated call makes no second one.
    if (!getStrategicMap())
        new cStrategicMap(getGame());
}

cMainMenu::cMainMenu() : cBack(nullptr)
{
    // The widgets must exist before load(), which passes them on by reference.
    m_start = new Engine::cTextAnimButton(this);
    m_exit = new Engine::cTextAnimButton(this);
    m_changeUser = new Engine::cTextAnimButton(this);
    m_options = new Engine::cTextAnimButton(this);
    m_credits = new Engine::cTextAnimButton(this);
    m_awards = new Engine::cTextAnimButton(this);
    m_userName = new Engine::cTextLine(this);
    m_userText = new Engine::cTextLine(this);
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    load(*layout);
    m_start->setOnClick(onStart);
    m_exit->setOnClick(onExit);
    m_changeUser->setOnClick(onChangeUser);
    m_options->setOnClick(onOptions);
    m_credits->setOnClick(onCredits);
    m_awards->setOnClick(onAwards);
}

cMainMenu::~cMainMenu()
{
    // The listener was added with this object's pointer, so it has to be taken off before the
    // object is gone.
    if (m_listening)
        cMainMenu::unregisterUpdate();
    if (Engine::cBack* back = g_fixedBack.get())
        Engine::cViewManager::queueDestroy(back);
    // Emptied at once, so that the next showFixedBack() makes a new background instead of keeping
    // the one queued for destruction.
    g_fixedBack.set(nullptr);
}

void cMainMenu::load(const Engine::iXmlNode& node)
{
    cBack::load(node);
    showFixedBack();
    Engine::loadChild(node, "StartButton", *m_start);
    Engine::loadChild(node, "ExitButton", *m_exit);
    Engine::loadChild(node, "ChangeUserButton", *m_changeUser);
    Engine::loadChild(node, "Options", *m_options);
    Engine::loadChild(node, "AwardsButton", *m_awards);
    Engine::loadChild(node, "CreditsButton", *m_credits);
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("UserName", child)) {
        m_userName->load(*child);
        // Comes after the line's own layout, so the player's name is what is written last. With no
        // profile manager yet, update() fills the name in later if it is empty.
        if (Engine::getProfileManager())
            updateUserName();
    }
    Engine::loadChild(node, "UserText", *m_userText);
    Engine::cFileSystem* files = Engine::getFileSystem();
    // The m_portal test keeps a repeated load() from making a second button.
    if (!m_portal && files && files->exists(portalPictures[0]) && files->exists(portalPictures[1])) {
        m_portal = new Engine::cButton(this);
        Engine::loadChild(node, portalLayout, *m_portal);
        m_portal->setOnClick(openWebsite);
    }
}

void cMainMenu::update()
{
    // Returns before the base update as well, so nothing of the screen is updated until a profile
    // manager exists.
    if (!Engine::getProfileManager())
        return;
    cBack::update();
    if (m_userName->getString().empty())
        updateUserName();
}

void cMainMenu::registerUpdate()
{
    cBack::registerUpdate();
    if (Engine::cInputManager* input = Engine::getInputManager()) {
        input->addEventListener(Engine::kEscapeReleased, onEscape, this);
        // True only when a listener was really added; without an input manager the destructor has
        // nothing to remove.
        m_listening = true;
    }
}

void cMainMenu::unregisterUpdate()
{
    cBack::unregisterUpdate();
    if (Engine::cInputManager* input = Engine::getInputManager())
        input->removeEventListener(Engine::kEscapeReleased, onEscape, this);
    m_listening = false;
}

void cMainMenu::updateUserName()
{
    if (const Engine::cProfileManager* profiles = Engine::getProfileManager())
        m_userName->setString(profiles->getCurrentUser());
}

void cMainMenu::onEscape(void* menu)
{
    // A listener of this poll that the menu dropped meanwhile is still
    // called from the poll's copy; it is no longer the menu's key then.
    if (cMainMenu* live = getMainMenu(); live == menu && live->m_listening)
        onExit(nullptr);
}

void cMainMenu::onStart(Engine::cButtonPrototype*)
{
    cMainMenu* menu = getMainMenu();
    // A running game blocks a second start, as when the button is clicked again before the queued
    // menu is gone.
    if (!menu || getGame())
        return;
    menu->hide();
    Engine::cViewManager::queueDestroy(menu);
    // The game reads the player's save file; its map comes when the
    // loading screen is done.
    new cGame(nullptr, false);
    // Must come after the game is made: when the list file is missing, this constructor runs the
    // callback at once, and the callback hands getGame() to the map.
    new cLogLoad(strategicListPath, showStrategicMapCallback, strategicItemsPerFrame, eLoadingMusic::game);
}

// Reached from the button and, with a null button, from onEscape(), so the argument must stay
// unused.
void cMainMenu::onExit(Engine::cButtonPrototype*)
{
    cMainMenu* menu = getMainMenu();
    if (!menu)
        return;
    menu->disable();
    menu->fadeOut();
    auto* page = new cYesNoExit(nullptr);
    page->setYesCallback(onExitConfirmed);
    page->setNoCallback(onExitCancelled);
    g_exitPage.set(page);
    fadeInScreen(*page);
}

void cMainMenu::onExitConfirmed(cYesNoExit*)
{
    if (Engine::cCore* core = Engine::getCore())
        core->quit();
}

void cMainMenu::onExitCancelled(cYesNoExit* page)
{
    page->fadeOutAndClose();
    // Goes through bringBackMenu() rather than the old pointer, so the player gets a menu even if
    // the former one no longer exists.
    bringBackMenu();
}

void cMainMenu::onChangeUser(Engine::cButtonPrototype*)
{
    cMainMenu* menu = getMainMenu();
    if (!menu || Engine::cSelectUserDialog::getInstance())
        return;
    menu->disable();
    menu->fadeOut();
    auto* screen = new Engine::cSelectUserDialog(false, true);
    screen->setOnOk(onUserSelected);
    screen->setOnExit(onUserSelectCancelled);
    fadeInScreen(*screen);
}

void cMainMenu::onUserSelected()
{
    // The name is set here because update() fills in only an empty one: after a change of player
    // the old name would otherwise stay on the screen.
    bringBackMenu()->updateUserName();
}

void cMainMenu::onUserSelectCancelled()
{
    bringBackMenu();
}

void cMainMenu::openWebsite(Engine::cButtonPrototype*)
{
    const std::string folder = Shell::programFolder();
    // The names are joined with no separator between them, so the folder has to end with one. An
    // unknown folder or a shortcut that does not open leaves the window as it is.
    if (folder.empty() || !openShortcut(folder + websiteShortcut))
        return;
    // The browser comes up over the game.
    if (Engine::cApplicationBase* application = Engine::getApplication())
        Engine::platform::minimizeWindow(application->getWindow());
}

void cMainMenu::onOptions(Engine::cButtonPrototype*)
{
    cMainMenu* menu = getMainMenu();
    if (!menu || getOptions())
        return;
    menu->fadeOut();
    auto* options = new cOptions();
    fadeInScreen(*options);
    // The options page has no callback to the menu; its OK button fades in and enables the view
    // given here.
    options->setReturnView(menu);
}

void cMainMenu::onCredits(Engine::cButtonPrototype*)
{
    cMainMenu* menu = getMainMenu();
    if (!menu || getCredits())
        return;
    menu->fadeOut();
    fadeInScreen(*new cCredits());
}

void cMainMenu::onAwards(Engine::cButtonPrototype*)
{
    cMainMenu* menu = getMainMenu();
    if (!menu || getAwards())
        return;
    loadAwardsFromProfile();
    menu->fadeOut();
    auto* awards = new cAwards(nullptr);
    awards->setReturnCallback(onAwardsClosed);
    fadeInScreen(*awards);
}

void cMainMenu::onAwardsClosed()
{
    // Unlike bringBackMenu(), this makes no new menu when none is left.
    if (cMainMenu* menu = getMainMenu()) {
        menu->fadeIn();
        menu->enable();
    }
}
