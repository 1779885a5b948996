// A monkey plays each of the game's sample levels: the program as main
// composes it, started on a level as from the command line, with random
// moves, clicks, right clicks, drags, wheel turns and keys from a seeded
// generator, put beneath the input manager, for a bounded number of ticks.
// Whatever it reaches (the control panel, the pause menu, the objects of
// every type, the strategic map after a level is left) must neither crash,
// throw, nor upset the sanitizers. Goods are made and spent on these
// levels, so their sum is not a constant to check; what holds whatever the
// player does is that no building holds or locks less than nothing, and
// that, tick after tick, the cargo of the level in play (its storages,
// their locks and the men's hands) changes by exactly what the level
// reports produced and consumed.
//
// ROADWRIGHT_MONKEY_SEEDS: the seeds, a count ("20": seeds 1 to 20) or a
// list ("3,17,40"); ROADWRIGHT_MONKEY_TICKS: the ticks per level.
// scripts/monkey runs many seeds on the sanitizer build.
#include "engine/core/profileManager.h"
#include "engine/platform/inputKeys.h"
#include "game/buildings/buildingMakers.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/common/profileVariables.h"
#include "game/interface/controlPanel.h"
#include "game/interface/tradeMenus.h"
#include "game/interface/tutorialManager.h"
#include "game/level/cargoStorage.h"
#include "game/level/levelObject.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/tacticMap.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/startScreens.h"
#include "game/tips/tipIcons.h"
#include "game/widgets/viewMover.h"
#include "tests/support/cargoLedger.h"
#include "tests/shell/composedProgram.h"
#include "tests/support/engineStack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace keys = Engine::platform;

constexpr int kLevels = 7;

std::vector<uint32_t> monkeySeeds()
{
    const char* text = std::getenv("ROADWRIGHT_MONKEY_SEEDS");
    std::vector<uint32_t> seeds;
    if (!text || !*text)
        return {1, 2};
    const std::string line(text);
    if (line.find(',') == std::string::npos) {
        const unsigned long count = std::strtoul(text, nullptr, 10);
        for (unsigned long seed = 1; seed <= count; ++seed)
            seeds.push_back(uint32_t(seed));
        return seeds;
    }
    std::stringstream list(line);
    std::string item;
    while (std::getline(list, item, ','))
        if (!item.empty())
            seeds.push_back(uint32_t(std::strtoul(item.c_str(), nullptr, 10)));
    return seeds;
}

int monkeyTicks()
{
    const char* text = std::getenv("ROADWRIGHT_MONKEY_TICKS");
    const int ticks = text ? std::atoi(text) : 0;
    return ticks > 0 ? ticks : 300;
}

// The keys a player may press: the menus' and the level's, and some that
// nothing answers.
constexpr uint8_t kKeys[] = {
    keys::keyEscape, keys::keySpace,  keys::keyReturn, keys::keyP,    keys::keyTab,   keys::keyBack,
    keys::keyF1,     keys::keyF2,     keys::keyF3,     keys::keyF4,   keys::keyF5,    keys::keyF9,
    keys::keyF10,    keys::key1,      keys::key2,      keys::key3,    keys::key0,     keys::keyA,
    keys::keyS,      keys::keyD,      keys::keyW,      keys::keyM,    keys::keyQ,     keys::keyAdd,
    keys::keySubtract, keys::keyLeftControl, keys::keyLeftShift, keys::keyLeftAlt, keys::keyNumpad8,
    keys::keyNumpad2,
};

class Monkey : public rwtest::ComposedProgramTest, public ::testing::WithParamInterface<std::tuple<int, uint32_t>> {
protected:
    // As main composes the program, the tutorial included, started on the
    // level as the command line starts it.
    void start(int level) { startOnLevel(level, true, {RW_GAME_DATA, {}}); }

    void note(std::string action)
    {
        m_log.push_back(std::move(action));
        if (m_log.size() > 24)
            m_log.pop_front();
    }

    std::string log() const
    {
        std::string text;
        for (const std::string& line : m_log)
            text += "  " + line + "\n";
        return text;
    }

    // Plays until `ticks` ticks have passed.
    void play(std::mt19937& random, int ticks)
    {
        const int width = renderDevice()->getWidth();
        const int height = renderDevice()->getHeight();
        auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
        auto at = [&] { return std::pair{pick(width), pick(height)}; };
        int spent = 0;
        auto step = [&](int count = 1) {
            for (int i = 0; i < count && !::testing::Test::HasFatalFailure(); ++i, ++spent) {
                tick();
                checkCargo();
            }
        };
        while (spent < ticks && !::testing::Test::HasFatalFailure()) {
            checkStorages();
            const int roll = pick(100);
            if (roll < 25) {
                const auto [x, y] = at();
                note("move " + std::to_string(x) + "," + std::to_string(y));
                moveMouse(x, y);
                step();
            } else if (roll < 55) {
                const auto [x, y] = at();
                note("click " + std::to_string(x) + "," + std::to_string(y));
                moveMouse(x, y);
                step();
                mouseDown(0);
                step();
                mouseUp(0);
                step();
            } else if (roll < 65) {
                const auto [x, y] = at();
                note("right click " + std::to_string(x) + "," + std::to_string(y));
                moveMouse(x, y);
                step();
                mouseDown(1);
                step();
                mouseUp(1);
                step();
            } else if (roll < 75) {
                auto [x, y] = at();
                const auto [toX, toY] = at();
                const uint32_t button = pick(4) == 0 ? 1 : 0;
                note("drag " + std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y) + " to " +
                     std::to_string(toX) + "," + std::to_string(toY));
                moveMouse(x, y);
                step();
                mouseDown(button);
                step();
                const int moves = 1 + pick(6);
                for (int i = 1; i <= moves; ++i) {
                    moveMouse(x + (toX - x) * i / moves, y + (toY - y) * i / moves);
                    step();
                }
                mouseUp(button);
                step();
            } else if (roll < 80) {
                const int notches = pick(5) - 2;
                note("wheel " + std::to_string(notches));
                wheel(notches);
                step();
            } else if (roll < 92) {
                const uint8_t key = kKeys[pick(int(std::size(kKeys)))];
                note("key " + std::to_string(int(key)));
                keyDown(key);
                step(1 + pick(3));
                keyUp(key);
                step();
            } else {
                const int wait = 5 + pick(40);
                note("wait " + std::to_string(wait));
                step(wait);
            }
        }
    }

    // The goods held and locked by every building of the level in play.
    void checkStorages()
    {
        const cTacticMap* map = getTacticMap();
        if (!map)
            return;
        for (cLevelObject* object : map->getLevelObjects()) {
            const auto* storage = dynamic_cast<const cCargoStorage*>(object);
            if (!storage)
                continue;
            for (int32_t k = 0; k < kCargoTypeCount; ++k) {
                const auto kind = static_cast<eCargoType>(k);
                ASSERT_GE(storage->getCargo().get(kind), 0) << "kind " << k << " after:\n" << log();
                ASSERT_GE(storage->getLocked().get(kind), 0) << "kind " << k << " after:\n" << log();
            }
        }
    }

    // The level's cargo against its ledger, after each tick.
    void checkCargo()
    {
        cTacticMap* map = getTacticMap();
        if (!map)
            return;
        const std::string failure = m_ledger.check(*map);
        ASSERT_TRUE(failure.empty()) << failure << " after:\n" << log();
    }

    rwtest::CargoLedger m_ledger;
    std::deque<std::string> m_log;
};

TEST_P(Monkey, PlaysTheLevelWithoutCrashOrThrow)
{
    const auto [level, seed] = GetParam();
    // On stderr before anything runs, so that a crash names its case.
    std::fprintf(stderr, "monkey: level %d seed %u\n", level, seed);
    start(level);
    ASSERT_NE(getTacticMap(), nullptr);
    m_ledger.start(*getTacticMap());
    std::mt19937 random(seed);
    try {
        play(random, monkeyTicks());
    } catch (const std::string& message) {
        ADD_FAILURE() << "thrown \"" << message << "\" at level " << level << " seed " << seed << " after:\n"
                      << log();
        throw;
    } catch (...) {
        ADD_FAILURE() << "thrown at level " << level << " seed " << seed << " after:\n" << log();
        throw;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, Monkey,
                         ::testing::Combine(::testing::Range(0, kLevels), ::testing::ValuesIn(monkeySeeds())),
                         [](const ::testing::TestParamInfo<Monkey::ParamType>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
