// The program as main composes it, headless on the engine stack: the
// new-profile hook, the game's sounds and texts, the tip icons, the control
// panel, the view movers, the trade menus and the game's makers, and the
// tutorial, switched off where a test does not play it; started on a level as the command line
// starts it. At the end the screens close before the engine stops.
#pragma once

#include "engine/core/profileManager.h"
#include "engine/ui/liveViews.h"
#include "game/buildings/buildingMakers.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/interface/controlPanel.h"
#include "game/interface/tradeMenus.h"
#include "game/interface/tutorialManager.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/gameStart.h"
#include "game/shell/startScreens.h"
#include "game/tips/tipIcons.h"
#include "game/widgets/viewMover.h"
#include "tests/support/engineStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace rwtest {

class ComposedProgramTest : public EngineStack {
protected:
    void TearDown() override
    {
        endProgram();
        Engine::setNewProfileHook(nullptr);
        setViewMoverMaker(nullptr);
        setControlPanelMaker(nullptr);
        clearLevelObjectMakers();
        EngineStack::TearDown();
    }

    // Root views of the test's own that must go before the screens.
    virtual void beforeClosing() {}

    // Rests the pointer on the place until the panel has faded in, then a
    // tick more; whether it showed.
    bool restOn(const Vector2& at, const cTipPanel& panel)
    {
        bool shown = false;
        for (int frame = 0; frame < 400 && !shown; ++frame) {
            moveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
            tick();
            shown = panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f;
        }
        tick();
        return shown;
    }

    // Ticks until `done` holds, as tickUntil, with one tick in eight drawn:
    // for the long waits on a level's work that nobody looks at. Drawing is
    // most of a headless tick's cost, and the game runs alike drawn or not.
    // The screen may then show a few ticks old: tick() before a screenshot.
    bool waitUntil(const std::function<bool()>& done, int most, uint32_t ms = kFrameMs)
    {
        for (int i = 0; i < most; ++i) {
            if (done())
                return true;
            runTick(ms, i % 8 == 7);
        }
        return done();
    }

    // Started on the level as "roadwright <level>" starts it, on the data
    // the options name (the data folder as the test wrote it by default).
    void startOnLevel(int level, bool withTutorial, const StackOptions& options = {})
    {
        startProgram(std::to_wstring(level), withTutorial, options);
    }

    // As main starts on that command line (empty: the first screens);
    // `more` makes what the test's program has besides, before the start.
    void startProgram(const std::wstring& line, bool withTutorial, const StackOptions& options = {},
                      const std::function<void()>& more = {})
    {
        startEngine(options);
        // The game as main installs it, but for the trade menus, which the
        // test keeps, and the awards and comics, which no test here plays.
        Shell::sGameServices services = Shell::installGame({.tradeMenus = Shell::eTradeMenus::callersOwn,
                                                            .awards = false,
                                                            .comics = false});
        // The program always has its tutorial, which every bound button
        // asks; one that a test does not play is switched off.
        if (!withTutorial)
            getTutorialManager()->setEnabled(false);
        m_sounds = std::move(services.sounds);
        m_strings = std::move(services.strings);
        if (more)
            more();
        Shell::startGame(line);
    }

    // The screens close before the engine stops, as at the program's end.
    void endProgram()
    {
        if (!engineStarted())
            return;
        beforeClosing();
        Shell::closeScreens();
        m_strings.reset();
        m_sounds.reset();
        stopEngine();
        // Nothing the program made outlives it.
        const std::vector<const Engine::cView*> left = Engine::liveViewsNow();
        std::string names;
        for (const Engine::cView* view : left)
            if (names.size() < 400)
                names += std::string(" ") + typeid(*view).name();
        EXPECT_TRUE(left.empty()) << left.size() << " views outlived the program:" << names;
    }

    std::unique_ptr<cGameSounds> m_sounds;
    std::unique_ptr<cGameStrings> m_strings;
    // The trading places open their menus, as main has them.
    cTradeMenus m_tradeMenus;
};

} // namespace rwtest
