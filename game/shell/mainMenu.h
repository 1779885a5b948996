// The main menu ("UI/MainMenu.xml"): the screen between the loading screen
// and the game. Start a game, change the player, leave the program (after
// the exit confirmation, yesNoExit.h), and the playing player's name. A
// single instance; behind it, and behind the new-user screen of a first
// start, stands the fixed background ("Ui/FixedBack.xml"), which goes with
// the menu.
//
// Escape asks to leave exactly while the menu takes part in the updates
// (shown and enabled): a screen opened over it disables it first, so the
// keys of that screen never reach the menu as well.
//
// "Options" opens the options page, "AwardsButton" the awards screen (with
// the playing player's awards read from the save file, since no game runs
// that would have read them) and "CreditsButton" the credits, each only
// when it is not open yet; each brings the menu back when it closes.
//
// The portal button ("MyQuillfenBtn") exists only when the data has both of
// its pictures ("logo_a.png" and "logo_na.png"); its click hands the web
// address of "website.url" beside the data folder to the desktop, as the
// exit's "play.url" is handed (handOff.h), and minimises the window so that
// the browser is seen. Without the file the click does nothing.
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/back.h"

namespace Engine {
class cButton;
class cButtonPrototype;
class cTextAnimButton;
class cTextLine;
} // namespace Engine

class cYesNoExit;

class cMainMenu : public Engine::cSingleton<cMainMenu>, public Engine::cBack {
public:
    static constexpr const char* layoutPath = "UI/MainMenu.xml";

    // A root view loaded from its layout, with the fixed background shown.
    // A second one throws "Object already exist.".
    cMainMenu();
    // Stops listening, and the fixed background goes too.
    ~cMainMenu() override;

    // The screen's keys and decoration, the fixed background, then
    // "StartButton", "ExitButton", "ChangeUserButton", "Options",
    // "AwardsButton", "CreditsButton", "UserName" and "UserText", each when the layout has it,
    // then the portal button when its two pictures are there.
    void load(const Engine::iXmlNode& node) override;
    // Only while a player plays; fills in the player's name once there is one.
    void update() override;
    void registerUpdate() override;
    void unregisterUpdate() override;

    // The name of the player who plays now.
    void updateUserName();

    Engine::cTextAnimButton* getStartButton() const { return m_start; }
    Engine::cTextAnimButton* getExitButton() const { return m_exit; }
    Engine::cTextAnimButton* getChangeUserButton() const { return m_changeUser; }
    Engine::cTextAnimButton* getOptionsButton() const { return m_options; }
    Engine::cTextAnimButton* getCreditsButton() const { return m_credits; }
    Engine::cTextAnimButton* getAwardsButton() const { return m_awards; }
    Engine::cTextLine* getUserName() const { return m_userName; }
    // Null when the data lacks either of its pictures.
    Engine::cButton* getPortalButton() const { return m_portal; }

    // The buttons' actions and the answers of what they open.
    static void onStart(Engine::cButtonPrototype* button);
    static void onExit(Engine::cButtonPrototype* button);
    static void onChangeUser(Engine::cButtonPrototype* button);
    static void onOptions(Engine::cButtonPrototype* button);
    static void onCredits(Engine::cButtonPrototype* button);
    static void onAwards(Engine::cButtonPrototype* button);
    static void onAwardsClosed();
    static void onExitConfirmed(cYesNoExit* page);
    static void onExitCancelled(cYesNoExit* page);
    static void onUserSelected();
    static void onUserSelectCancelled();
    static void openWebsite(Engine::cButtonPrototype* button);

private:
    static void onEscape(void* menu);

    Engine::cTextAnimButton* m_start = nullptr;
    Engine::cTextAnimButton* m_exit = nullptr;
    Engine::cTextAnimButton* m_changeUser = nullptr;
    Engine::cTextAnimButton* m_options = nullptr;
    Engine::cTextAnimButton* m_credits = nullptr;
    Engine::cTextAnimButton* m_awards = nullptr;
    Engine::cTextLine* m_userName = nullptr;
    Engine::cTextLine* m_userText = nullptr;
    Engine::cButton* m_portal = nullptr;
    // Between registerUpdate and unregisterUpdate.
    bool m_listening = false;
};

// Null when there is no main menu.
inline cMainMenu* getMainMenu()
{
    return cMainMenu::getInstance();
}

// The main menu fades in again and takes input, made first where none is
// left.
cMainMenu* bringBackMenu();

// The exit confirmation while it is open.
cYesNoExit* getExitPage();

// Shows the fixed background, made the first time.
void showFixedBack();
// The fixed background while it exists.
Engine::cBack* getFixedBack();
// The screen of the running game, after the loading screen: its strategic
// map.
void showStrategicMapCallback();
