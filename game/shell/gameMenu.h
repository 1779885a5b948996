// The pause menu ("UI/GameMenu.xml"), shown over a running level that the
// player paused (Escape on the level, the control panel's menu button):
// continue, back to the main menu, replay the level, back to the campaign
// map, options, help and the awards. The three ways out of the level ask first ("sure_
// exit", "sure_replay"); while a question is open the menu is disabled, and
// No leaves everything as it was, the menu enabled again. Escape and Enter
// continue exactly while the menu takes part in the updates (shown and
// enabled), so a screen or question over it keeps them.
//
// The running game makes one, hidden, for its level screen; the same menu
// serves every pause of that level screen. It is closed for good on the way to the
// main menu. The awards screen opened from it brings it back, enabled, when
// it closes; the level stays paused.
//
// A single instance: a second one throws "Object already exist.".
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/back.h"
#include "game/level/shellSeam.h"

namespace Engine {
class cButtonPrototype;
class cTextAnimButton;
} // namespace Engine

class cYesNoExt;

class cGameMenu : public Engine::cSingleton<cGameMenu>, public Engine::cBack, public iGameMenu {
public:
    static constexpr const char* layoutPath = "UI/GameMenu.xml";
    // The loading screen's list on the way to the main menu.
    static constexpr const char* mainMenuListPath = "reslog_mainmenu.xml";

    // A root view loaded from its layout ("ContinueButton",
    // "MainMenuButton", "ReplayButton", "MapButton", "OptionsButton",
    // "HelpButton", "AwardsButton"; a missing one leaves that button at its defaults).
    cGameMenu();
    ~cGameMenu() override;

    void registerUpdate() override;
    void unregisterUpdate() override;
    // The level has paused itself; the menu comes in.
    void fadeIn() override;

    Engine::cTextAnimButton* getContinueButton() const { return m_continue; }
    Engine::cTextAnimButton* getMainMenuButton() const { return m_mainMenu; }
    Engine::cTextAnimButton* getReplayButton() const { return m_replay; }
    Engine::cTextAnimButton* getMapButton() const { return m_map; }
    Engine::cTextAnimButton* getOptionsButton() const { return m_options; }
    Engine::cTextAnimButton* getHelpButton() const { return m_help; }
    Engine::cTextAnimButton* getAwardsButton() const { return m_awards; }

    static void onContinue(Engine::cButtonPrototype* button);
    static void onMainMenuButton(Engine::cButtonPrototype* button);
    static void onReplayButton(Engine::cButtonPrototype* button);
    static void onMapButton(Engine::cButtonPrototype* button);
    static void onOptionsButton(Engine::cButtonPrototype* button);
    static void onHelpButton(Engine::cButtonPrototype* button);
    static void onAwardsButton(Engine::cButtonPrototype* button);
    // The awards screen's return callback.
    static void onAwardsReturn();

    // The answers to the questions.
    static void onQuestionNo(cYesNoExt* question);
    static void onMainMenu(cYesNoExt* question);
    static void onReplay(cYesNoExt* question);
    static void onMap(cYesNoExt* question);
    // The loading screen on the way to the main menu is through.
    static void onMainMenuLoaded();

private:
    static void onKey(void* menu);
    static void ask(const char* key, void (*yes)(cYesNoExt*));

    Engine::cTextAnimButton* m_continue;
    Engine::cTextAnimButton* m_mainMenu;
    Engine::cTextAnimButton* m_replay;
    Engine::cTextAnimButton* m_map;
    Engine::cTextAnimButton* m_options;
    Engine::cTextAnimButton* m_help;
    Engine::cTextAnimButton* m_awards;
    // Between registerUpdate and unregisterUpdate.
    bool m_listening = false;
};

// Null when there is no pause menu.
inline cGameMenu* getGameMenu()
{
    return cGameMenu::getInstance();
}

// The menu's question while it is open.
cYesNoExt* getGameMenuQuestion();

// A pause menu for a new level screen, hidden until the level asks for it;
// the one that exists when there is one.
cGameMenu* makeGameMenu();
