// The program as main composes it, headless on the built data set with the
// small first level of tests/data/levels as the game's level file, started
// on that level as the command line starts it; the player's mouse is put
// beneath the input manager. What the player does there, step by step:
// wait for the caravan's men, drag a road from the camp to the mill, click
// the mill, click its unload button.
#pragma once

#include "engine/core/profileManager.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/mill.h"
#include "game/buildings/startPoint.h"
#include "game/buildings/warehouse.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/common/profileVariables.h"
#include "game/interface/controlPanel.h"
#include "game/level/graph/levelGraph.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/startScreens.h"
#include "game/tips/tipIcons.h"
#include "game/widgets/iconText.h"
#include "game/widgets/priceList.h"
#include "tests/shell/composedProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace rwtest {

class FirstLevelTest : public ComposedProgramTest {
protected:
    // The level's points: the camp, the crossing, the mill, the warehouse.
    static constexpr int32_t kCamp = 0;
    static constexpr int32_t kCrossing = 1;
    static constexpr int32_t kMill = 2;
    static constexpr int32_t kWarehouse = 3;


    // As main composes the program, on the built data with the test's level
    // file, started on the level as "roadwright 1" starts it; then until
    // the level has shown itself and plays.
    void start()
    {
        namespace fs = std::filesystem;
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(RW_TEST_LEVELS) / "firstLevel.lvl", dataDir() / "LevelMap.lvl",
                      fs::copy_options::overwrite_existing);
        startOnLevel(1, false);
        ASSERT_TRUE(tickUntil([] {
            const cTacticMap* screen = getTacticMap();
            return screen && !screen->isOutOfPlay() && !screen->isLevelEffectRunning();
        }));
        for (cLevelObject* object : level().getLevelObjects()) {
            if (auto* found = dynamic_cast<cStartPoint*>(object))
                m_camp = found;
            if (auto* found = dynamic_cast<cMill*>(object))
                m_mill = found;
            if (auto* found = dynamic_cast<cWarehouse*>(object))
                m_warehouse = found;
        }
        ASSERT_TRUE(m_camp && m_mill && m_warehouse);
        m_panel = dynamic_cast<cControlPanel*>(getControlPanel());
        ASSERT_NE(m_panel, nullptr);
        // The pointer rests on open ground below the level's points.
        moveMouse(400, 470);
        tick();
    }

    static cTacticMap& screen() { return *getTacticMap(); }
    // The screen's level.
    static cLevel& level() { return screen().getLevelModel(); }

    // The arc's kind between two points; -1 without one.
    static int32_t arc(int32_t a, int32_t b)
    {
        const sArcInfo* info = level().getPoint(a).findArc(b);
        return info ? info->type : -1;
    }
    static int32_t kind(eArcType type) { return static_cast<int32_t>(type); }

    // Where the point shows on the screen.
    static Vector2 onScreen(int32_t point) { return screen().levelToScreen(level().getPoint(point).position); }

    void moveTo(const Vector2& at)
    {
        moveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
        tick();
    }

    // A press on one point, the pointer drawn to the other in steps of a
    // few pixels, a release there; a tick after each step.
    void drag(const Vector2& from, const Vector2& to)
    {
        moveTo(from);
        mouseDown();
        tick();
        constexpr int kSteps = 24;
        for (int i = 1; i <= kSteps; ++i) {
            const float f = static_cast<float>(i) / kSteps;
            moveTo({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        mouseUp();
        tick();
    }

    void clickOn(const Vector2& at)
    {
        moveTo(at);
        mouseDown();
        tick();
        mouseUp();
        tick();
    }

    // The control panel's number of the kind.
    std::wstring shown(eCargoType type) const
    {
        return m_panel->getResourcesList()->getEntry(static_cast<int32_t>(type))->getString();
    }

    static std::size_t freeMen() { return level().getFreeMen().size(); }
    static std::size_t busyMen() { return level().getBusyMen().size(); }

    // The men of the level carrying something.
    static std::vector<iMan*> carriers()
    {
        std::vector<iMan*> men;
        for (iMan* man : level().getMen())
            if (man->isFriend() && man->getCargo().getTotal(true) > 0)
                men.push_back(man);
        return men;
    }

    cStartPoint* m_camp = nullptr;
    cMill* m_mill = nullptr;
    cWarehouse* m_warehouse = nullptr;
    cControlPanel* m_panel = nullptr;
};

} // namespace rwtest
