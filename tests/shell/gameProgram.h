// The game as main starts and ends it, on the program test: the new-profile
// hook, the game's sounds and texts, the tip icons and the first screens;
// at the end the progress saved, the screens closed and the application
// gone.
#pragma once

#include "engine/core/profileManager.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/tutorialGate.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/gameStart.h"
#include "game/shell/startScreens.h"
#include "game/tips/tipIcons.h"
#include "tests/support/programTest.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <utility>

namespace rwtest {

class GameProgramTest : public ProgramTest {
protected:
    // As main starts; `more` adds the tables a test's game needs besides,
    // before the first screens.
    void startAsMain(const std::function<void()>& more = {})
    {
        makeApplication();
        // Main's game up to its first screens: no level is played here.
        Shell::sGameServices services =
            Shell::installGame({.awards = false, .comics = false, .levelParts = false});
        // The program always has its tutorial, which every bound button
        // asks; these tests do not play it.
        getTutorialManager()->setEnabled(false);
        m_sounds = std::move(services.sounds);
        m_strings = std::move(services.strings);
        if (more)
            more();
        Shell::startGame(L"");
        focusWindow();
    }

    // As main ends after the loop.
    void quitAsMain()
    {
        Shell::saveProgressAtExit();
        Shell::closeScreens();
        m_strings.reset();
        m_sounds.reset();
        m_app.reset();
        Engine::setNewProfileHook(nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    std::unique_ptr<cGameSounds> m_sounds;
    std::unique_ptr<cGameStrings> m_strings;
};

} // namespace rwtest
