/*
 * Runs the pause menu through static callbacks that look up the menu and the level screen again on
 * each call and skip whichever is gone. The three buttons that leave the level go through ask,
 * which disables the menu and opens a question; the Yes callback closes the question, puts the
 * menu away and drives the level screen, while No enables the menu again. Options, help and awards
 * instead fade the menu out and bring in a screen of their own. The key listeners come and go with
 * registerUpdate and unregisterUpdate, and m_listening records whether they are in place.
 */
#include "game/shell/gameMenu.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/media/inputManager.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/textAnimButton.h"
#include "game/common/gameStrings.h"
#include "game/screen/tacticMap.h"
#include "game/shell/awards.h"
#include "game/shell/help.h"
#include "game/shell/loadingScreen.h"
#include "game/shell/options.h"
#include "game/shell/screenRef.h"
#include "game/shell/yesNoExt.h"

namespace {

constexpr uint32_t kMainMenuItemsPerFrame = 3;

// Set by ask alone and read through getGameMenuQuestion; the answer callbacks get their question
// as an argument instead.
cScreenRef<cYesNoExt> g_question;
} // namespace

cGameMenu::cGameMenu()
    : cBack(nullptr), m_continue(new Engine::cTextAnimButton(this)), m_mainMenu(new Engine::cTextAnimButton(this)),
      m_replay(new Engine::cTextAnimButton(this)), m_map(new Engine::cTextAnimButton(this)),
      m_options(new Engine::cTextAnimButton(this)), m_help(new Engine::cTextAnimButton(this)),
      m_awards(new Engine::cTextAnimButton(this))
{
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    cBack::load(*layout);
    Engine::loadChild(*layout, "ContinueButton", *m_continue);
    Engine::loadChild(*layout, "MainMenuButton", *m_mainMenu);
    Engine::loadChild(*layout, "ReplayButton", *m_replay);
    Engine::loadChild(*layout, "MapButton", *m_map);
    Engine::loadChild(*layout, "OptionsButton", *m_options);
    Engine::loadChild(*layout, "HelpButton", *m_help);
    Engine::loadChild(*layout, "AwardsButton", *m_awards);
    m_continue->setOnClick(onContinue);
    m_mainMenu->setOnClick(onMainMenuButton);
    m_replay->setOnClick(onReplayButton);
    m_map->setOnClick(onMapButton);
    m_options->setOnClick(onOptionsButton);
    m_help->setOnClick(onHelpButton);
    m_awards->setOnClick(onAwardsButton);
}

cGameMenu::~cGameMenu()
{
    // The input manager holds this object's address as the listeners' argument, so a menu
    // destroyed while listening takes them out first. When unregisterUpdate has already run, the
    // flag is false and nothing is removed twice.
    if (m_listening)
        cGameMenu::unregisterUpdate();
}

void cGameMenu::registerUpdate()
{
    cBack::registerUpdate();
    if (Engine::cInputManager* input = Engine::getInputManager()) {
        input->addEventListener(Engine::kEscapeReleased, onKey, this);
        input->addEventListener(Engine::kEnterReleased, onKey, this);
        // Set only when the listeners were really added; without an input manager the destructor
        // has none to remove.
        m_listening = true;
    }
}

void cGameMenu::unregisterUpdate()
{
    cBack::unregisterUpdate();
    if (Engine::cInputManager* input = Engine::getInputManager()) {
        input->removeEventListener(Engine::kEscapeReleased, onKey, this);
        input->removeEventListener(Engine::kEnterReleased, onKey, this);
    }
    // Cleared even when there is no input manager, because onKey relies on it to ignore a call
    // that is still pending.
    m_listening = false;
}

void cGameMenu::fadeIn()
{
    fadeInScreen(*this);
}

// The argument is only compared with the live instance and is not followed itself, so the address
// of a menu that is gone matches nothing and the key is ignored.
void cGameMenu::onKey(void* menu)
{
    // A listener that the menu dropped during this poll is still called
    // from the poll's copy; the key is no longer the menu's then.
    if (cGameMenu* live = getGameMenu(); live == menu && live->m_listening)
        onContinue(nullptr);
}

// Serves both the button and the keys; onKey passes null, so the button argument must stay unused.
void cGameMenu::onContinue(Engine::cButtonPrototype*)
{
    if (cTacticMap* screen = getTacticMap())
        screen->resume();
    if (cGameMenu* menu = getGameMenu())
        menu->fadeOut();
}

void cGameMenu::ask(const char* key, void (*yes)(cYesNoExt*))
{
    cGameMenu* menu = getGameMenu();
    if (!menu)
        return;
    // The menu must not react behind the question. Each answer has to settle this: onQuestionNo,
    // onReplay and onMap enable the menu again, and onMainMenu closes it for good.
    menu->disable();
    auto* question = new cYesNoExt(nullptr);
    question->setYesCallback(yes);
    question->setNoCallback(onQuestionNo);
    // Without the game's strings the question still opens and can be answered; it just gets no
    // text here.
    if (const cGameStrings* strings = getGameStrings())
        question->setText(strings->getString(key));
    g_question.set(question);
    fadeInScreen(*question);
}

void cGameMenu::onMainMenuButton(Engine::cButtonPrototype*)
{
    ask("sure_exit", onMainMenu);
}

void cGameMenu::onReplayButton(Engine::cButtonPrototype*)
{
    ask("sure_replay", onReplay);
}

void cGameMenu::onMapButton(Engine::cButtonPrototype*)
{
    // Shares its question text with the main menu button; only the Yes callback differs.
    ask("sure_exit", onMap);
}

void cGameMenu::onOptionsButton(Engine::cButtonPrototype*)
{
    cGameMenu* menu = getGameMenu();
    if (!menu || getOptions())
        return;
    menu->fadeOut();
    auto* options = new cOptions();
    fadeInScreen(*options);
    // Each screen finds its way back differently: the options are given the menu as their return
    // view, the awards call onAwardsReturn, and the help looks the menu up itself when OK is
    // clicked.
    options->setReturnView(menu);
}

void cGameMenu::onHelpButton(Engine::cButtonPrototype*)
{
    // A second help while the first still fades out would be a second
    // instance, which cannot be.
    cGameMenu* menu = getGameMenu();
    if (!menu || getHelp())
        return;
    menu->fadeOut();
    fadeInScreen(*new cHelp(nullptr));
}

void cGameMenu::onAwardsButton(Engine::cButtonPrototype*)
{
    cGameMenu* menu = getGameMenu();
    if (!menu || getAwards())
        return;
    menu->fadeOut();
    auto* awards = new cAwards(nullptr);
    awards->setReturnCallback(onAwardsReturn);
    fadeInScreen(*awards);
}

void cGameMenu::onAwardsReturn()
{
    if (cGameMenu* menu = getGameMenu()) {
        menu->fadeIn();
        menu->enable();
    }
}

void cGameMenu::onQuestionNo(cYesNoExt* question)
{
    question->fadeOutAndClose();
    if (cGameMenu* menu = getGameMenu())
        menu->enable();
}

// Leaves in two steps. The menu closes and the level screen is only hidden while the loading
// screen runs; onMainMenuLoaded then finds that level screen again and makes it quit.
void cGameMenu::onMainMenu(cYesNoExt* question)
{
    question->fadeOutAndClose();
    if (cGameMenu* menu = getGameMenu())
        menu->fadeOutAndClose();
    if (cTacticMap* screen = getTacticMap()) {
        screen->hideControlPanel();
        screen->hide();
    }
    new cLogLoad(mainMenuListPath, onMainMenuLoaded, kMainMenuItemsPerFrame, eLoadingMusic::mainMenu);
}

void cGameMenu::onMainMenuLoaded()
{
    if (cTacticMap* screen = getTacticMap())
        screen->quitToMainMenu();
}

void cGameMenu::onReplay(cYesNoExt* question)
{
    question->fadeOutAndClose();
    if (cGameMenu* menu = getGameMenu()) {
        // ask left the menu disabled, and this same menu serves the next pause, so it is enabled
        // again before it fades out.
        menu->enable();
        menu->fadeOut();
    }
    if (cTacticMap* screen = getTacticMap())
        screen->replayLevel();
}

void cGameMenu::onMap(cYesNoExt* question)
{
    question->fadeOutAndClose();
    if (cGameMenu* menu = getGameMenu()) {
        menu->enable();
        menu->fadeOut();
    }
    if (cTacticMap* screen = getTacticMap())
        screen->exitToStrategicMap();
}

cYesNoExt* getGameMenuQuestion()
{
    return g_question.get();
}

cGameMenu* makeGameMenu()
{
    // An existing menu is returned as it stands, without being hidden again; constructing a second
    // one would throw.
    if (cGameMenu* menu = getGameMenu())
        return menu;
    auto* menu = new cGameMenu();
    menu->hide();
    return menu;
}
