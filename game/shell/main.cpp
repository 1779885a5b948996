// The program entry: starts the engine on the "Data" folder beside the
// executable, installs the new-profile hook, creates the game-wide tables
// (the game sounds, then the game texts: a table or sample that does not
// load ends the start with the error), then shows the first screens (the
// splash, who plays, the main menu: startScreens.h), or, with a level number on
// the command line, starts that level directly (entry.h). It runs the
// message loop until the window is closed, saves the running game's
// progress, and hands any error that reaches it to the error reporter; an
// error skips that save and the player's files. The exit steps run in
// every case: the screens close and the player is saved (not after an
// error) while the engine still runs, the companion
// files beside the program are handed to the desktop (handOff.h), and the
// engine goes. The program always ends with 0.
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/profileManager.h"
#include "engine/core/savedDocument.h"
#include "engine/core/utf.h"
#include "engine/platform/window.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/registry.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/gameStart.h"
#include "game/shell/handOff.h"
#include "game/shell/levelQuestions.h"
#include "game/shell/noticeBox.h"
#include "game/shell/scenery.h"
#include "game/shell/startScreens.h"

#include <memory>
#include <string>

namespace {

constexpr const char* restartText = "Restart the game please.";

// The error text becomes the caught text and the advice; the error reporter
// logs it, shows it and ends the loop.
void reportCaught(const std::string& text)
{
    Engine::getErrorText() = text + "\n" + restartText;
    Engine::reportErrorWithCallback(Engine::getErrorText(), "Error call stack:");
}

// An error that carries no narrow text (a wide engine string, a standard
// exception): the advice goes after whatever the engine last recorded.
void reportUnknown()
{
    Engine::getErrorText() += std::string("\n") + restartText;
    Engine::reportErrorWithCallback(Engine::getErrorText(), "Error call stack:");
}

// The arguments after the program's name, as one line.
std::wstring commandLine(int argc, char** argv)
{
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += L' ';
        line += Engine::wideFromUtf8(argv[i]);
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    // Lives for the whole run, so that every error can be logged.
    Engine::cLogManager logs;
    // Also for the whole run: what could not be saved, even at exit, is
    // shown to the player.
    Shell::cNoticeBox notices;
    // Makes the birds and clouds that the level screen asks for.
    cScenery scenery;
    // Asks the level's yes/no questions (going back to the previous level).
    cLevelQuestions levelQuestions;

    Engine::platform::keepVideoForProcess();
    std::wstring line = commandLine(argc, argv);
    static const char* const packs[] = {"fsdata", nullptr};
    Engine::cApplicationDesc desc("Data", nullptr, nullptr, nullptr, &line, nullptr);
    desc.m_packs = packs;

    Engine::setServiceFactory(Engine::eServiceSlot::renderDevice, Engine::cRenderDevice::createService);
    Engine::setServiceFactory(Engine::eServiceSlot::inputManager, Engine::cInputManager::createService);
    Engine::setServiceFactory(Engine::eServiceSlot::soundManager, Engine::cSoundManager::createService);

    std::unique_ptr<Engine::cApplication> application;
    // Owned by the entry; they go before the engine services they hold
    // samples of.
    Shell::sGameServices services;
    bool failed = true;
    try {
        application = Engine::createApplication(desc);
#ifndef NDEBUG
        // Debug builds stop at the end of a tick when a registry still holds
        // a view that is gone or about to go.
        if (Engine::cCore* core = Engine::getCore())
            core->setTickEndCallback(checkRegistriesAtTickEnd);
#endif
        services = Shell::installGame();
        Shell::startGame(line);
        application->run();
        Shell::saveProgressAtExit();
        failed = false;
    } catch (const char* text) {
        reportCaught(text);
    } catch (const Engine::cString<std::string>& text) {
        reportCaught(text);
    } catch (const std::string& text) {
        reportCaught(text);
    } catch (...) {
        reportUnknown();
    }

    // Each exit step on its own: one that fails does not keep the next
    // from running.
    const std::string folder = Shell::programFolder();
    if (application) {
        try {
            // After an error nothing is saved: the player's files stay as
            // the game last saved them, in step with the save file.
            Shell::closeScreens(failed);
        } catch (...) {
            Engine::logError("The screens did not close: " + Engine::currentExceptionText());
        }
    }
    if (!folder.empty())
        handOffCompanionFiles(folder);
    services.strings.reset();
    services.sounds.reset();
    application.reset();
    return 0;
}
