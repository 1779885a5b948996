// The game installed into a created application, before its first screen:
// the profile hook, the game's sounds and strings, the managers that live
// for the whole run, and the tables and makers the lower layers are given
// (docs/architecture.md, "The layers"). One list, so that main, the
// composed-program tests and the benchmarks start the same game.
#pragma once

#include <memory>

class cGameSounds;
class cGameStrings;

namespace Shell {

// Owned by the caller; they go before the engine services they hold
// samples of (release them before the application).
struct sGameServices {
    sGameServices();
    sGameServices(sGameServices&&) noexcept;
    sGameServices& operator=(sGameServices&&) noexcept;
    ~sGameServices();

    std::unique_ptr<cGameSounds> sounds;
    std::unique_ptr<cGameStrings> strings;
};

// A test fixture may bring trade menus of its own.
enum class eTradeMenus { game, callersOwn };

// What of the game is installed: main installs all of it; a test's program
// leaves out what it does not play (or brings its own).
struct sGameParts {
    eTradeMenus tradeMenus = eTradeMenus::game;
    // The managers that live for the whole run.
    bool awards = true;
    bool tutorial = true;
    bool comics = true;
    // What the level screen is built with: its control panel, the view
    // movers of its transitions and the makers of the level's objects and
    // of the goals they order.
    bool levelParts = true;
};

// Everything but the first screen (Shell::startGame), in the order it must
// come: the profile hook before any profile manager, the price lists'
// icons before any of them loads.
sGameServices installGame(const sGameParts& parts = {});

} // namespace Shell
