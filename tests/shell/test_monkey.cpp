// A monkey plays the game: the program as main composes it, with random
// moves, clicks, right clicks, drags, wheel turns, keys and typed letters
// from a seeded generator, put beneath the input manager, for a bounded
// number of ticks; now and then it buys a man at the control panel. It plays each of the game's sample levels (as many as
// the level file has), started on the level as from the command line; and
// it plays the program from its start (the new player's screen, the main
// menu and its pages, the comics, the strategic map, the levels and their
// pause menu), there biased toward the buttons that stand, those not yet
// pressed first, so that within its ticks it reaches every screen: the
// start's run tells which seeds saw which screen, and fails, when asked
// to, if some screen was never seen. When the monkey leaves the program
// (the exit question answered yes), the program ends as main ends it and
// starts again on the same player folder.
//
// Whatever it reaches must neither crash, throw, nor upset the sanitizers
// or the registries' check at each tick's end. Goods are made and spent on
// these levels, so their sum is not a constant to check; what holds
// whatever the player does is that no building holds or locks less than
// nothing, and that, tick after tick, the cargo of the level in play (its
// storages, their locks and the men's hands) changes by exactly what the
// level reports produced and consumed.
//
// ROADWRIGHT_MONKEY_SEEDS: the seeds, a count ("20": seeds 1 to 20) or a
// list ("3,17,40"); ROADWRIGHT_MONKEY_TICKS: the ticks per level and per
// seed of the start; ROADWRIGHT_MONKEY_EVERY_SCREEN: 1, the start's run
// fails unless its seeds together reached every screen. scripts/monkey
// runs many seeds on the sanitizer build, over a few processes, and holds
// the seeds of all of them together to every screen.
#include "engine/core/core.h"
#include "engine/core/profileManager.h"
#include "engine/core/windowProc.h"
#include "engine/core/xmlNode.h"
#include "engine/platform/inputKeys.h"
#include "engine/platform/window.h"
#include "engine/ui/buttonPrototype.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/viewManager.h"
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
#include "game/level/registry.h"
#include "game/screen/tacticMap.h"
#include "game/shell/awardManager.h"
#include "game/shell/awards.h"
#include "game/shell/comicsManager.h"
#include "game/shell/credits.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/gameMenu.h"
#include "game/shell/help.h"
#include "game/shell/levelQuestions.h"
#include "game/shell/mainMenu.h"
#include "game/shell/options.h"
#include "game/shell/scenery.h"
#include "game/shell/startScreens.h"
#include "game/shell/strategicMap.h"
#include "game/tips/tipIcons.h"
#include "game/widgets/viewMover.h"
#include "tests/support/cargoLedger.h"
#include "tests/shell/composedProgram.h"
#include "tests/support/engineStack.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace {

namespace keys = Engine::platform;

// The levels of the built level file, as the program counts them; 0 when
// it does not read (the check below then fails).
int sampleLevelCount()
{
    static const int count = [] {
        std::ifstream in(std::filesystem::path(RW_GAME_DATA) / "LevelMap.lvl", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Engine::cXmlNode levels;
        std::string error;
        if (bytes.empty() || !levels.loadBytes(bytes.data(), bytes.size(), error))
            return 0;
        return int(levels.getChildCount());
    }();
    return count;
}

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

// The screens a player meets, each as it stands (shown, enabled, no longer
// fading), and the level screen while a level shows.
struct sScreen {
    const char* name;
    bool (*standing)();
};

bool levelShows()
{
    const cTacticMap* screen = getTacticMap();
    return screen && screen->isVisible();
}

bool comicsShow()
{
    const cComicsManager* comics = getComicsManager();
    return comics && comics->isShowing();
}

const sScreen kScreens[] = {
    {"new player", [] { return rwtest::stands(Engine::cNewUserDialog::getInstance()); }},
    {"main menu", [] { return rwtest::stands(getMainMenu()); }},
    {"options", [] { return rwtest::stands(getOptions()); }},
    {"awards", [] { return rwtest::stands(getAwards()); }},
    {"credits", [] { return rwtest::stands(getCredits()); }},
    {"help", [] { return rwtest::stands(getHelp()); }},
    {"comics", comicsShow},
    {"strategic map", [] { return rwtest::stands(getStrategicMap()); }},
    {"level", levelShows},
    {"game menu", [] { return rwtest::stands(getGameMenu()); }},
};

// The control panel's buy-a-man button while the level shows it and it
// takes a click (the level can pay for a man); null otherwise. Random
// clicks seldom land on it, and a man bought moves goods the cargo ledger
// must see.
const Engine::cButtonPrototype* buyManButtonStanding(float width, float height)
{
    const cTacticMap* screen = getTacticMap();
    auto* panel = dynamic_cast<cControlPanel*>(getControlPanel());
    if (!screen || !screen->isVisible() || screen->isPaused() || !panel || !rwtest::stands(panel))
        return nullptr;
    const Engine::cButtonPrototype* button = panel->getBuyManButton();
    if (!button || !button->isVisible() || !button->isEnabled()
        || button->getButtonState() == Engine::eButtonState::Disabled)
        return nullptr;
    const Vector2& at = button->getPosition();
    return at.x >= 0 && at.y >= 0 && at.x < width && at.y < height ? button : nullptr;
}

// One action in this many is a press on the buy-a-man button where it
// stands. Counted, not drawn: the seeds' random actions stay what they were.
constexpr int kBuyManEvery = 25;

// The buttons a player could press now: shown, enabled, on screen, on a
// screen that no longer fades. Gathered from the draw walk, which holds
// every visible control.
struct sGathered {
    std::vector<Engine::cButtonPrototype*> buttons;
    float width = 0, height = 0;
};
sGathered g_gathered;

void gatherButton(Engine::cControl* control)
{
    auto* button = dynamic_cast<Engine::cButtonPrototype*>(control);
    if (!button || !button->isEnabled() || button->getButtonState() == Engine::eButtonState::Disabled)
        return;
    const Engine::cView* root = button;
    while (root->getParent())
        root = root->getParent();
    if (root->getFadeState() != Engine::eFadeState::None)
        return;
    const Vector2& at = button->getPosition();
    if (at.x < 0 || at.y < 0 || at.x >= g_gathered.width || at.y >= g_gathered.height)
        return;
    g_gathered.buttons.push_back(button);
}

// The program as main composes it, the tutorial, the awards, the comics,
// the scenery, the level's questions and the registries' check at each
// tick's end included, played by the monkey.
class MonkeyPlayer : public rwtest::ComposedProgramTest {
protected:
    void startAsMain(const std::wstring& line)
    {
        startProgram(line, true, {RW_GAME_DATA, {}}, [] {
            new cAwardManager();
            new cComicsManager();
            Engine::getCore()->setTickEndCallback(checkRegistriesAtTickEnd);
        });
    }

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

    // One pass of the program's loop. The program leaves when it is asked
    // to; the monkey's program then ends as main ends it and starts again,
    // on the same player folder, with the same line.
    void step()
    {
        Engine::platform::sWindowMessage message;
        bool quit = false;
        while (Engine::platform::takeWindowMessage(message)) {
            if (message.message == Engine::platform::eWindowMessage::quit)
                quit = true;
            else
                Engine::windowProc(message);
        }
        if (quit) {
            note("the program ends and starts again");
            Shell::saveProgressAtExit();
            endProgram();
            startAsMain(m_line);
        }
        tick();
        checkCargo();
        for (const sScreen& screen : kScreens)
            if (screen.standing())
                m_seen.insert(screen.name);
    }

    // Plays until `ticks` ticks have passed; `buttonShare` of a hundred
    // actions press a button that stands.
    void play(std::mt19937& random, int ticks, int buttonShare = 0)
    {
        const int width = renderDevice()->getWidth();
        const int height = renderDevice()->getHeight();
        auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
        auto at = [&] { return std::pair{pick(width), pick(height)}; };
        int spent = 0;
        auto steps = [&](int count = 1) {
            for (int i = 0; i < count && !::testing::Test::HasFatalFailure(); ++i, ++spent)
                step();
        };
        auto click = [&](int x, int y, uint32_t button) {
            moveMouse(x, y);
            steps();
            mouseDown(button);
            steps();
            mouseUp(button);
            steps();
        };
        int actions = 0;
        while (spent < ticks && !::testing::Test::HasFatalFailure()) {
            checkStorages();
            if (++actions % kBuyManEvery == 0)
                if (const Engine::cButtonPrototype* buy = buyManButtonStanding(float(width), float(height))) {
                    const int x = int(buy->getPosition().x), y = int(buy->getPosition().y);
                    note("buy a man " + std::to_string(x) + "," + std::to_string(y));
                    click(x, y, 0);
                    continue;
                }
            if (pick(100) < buttonShare) {
                g_gathered = {{}, float(width), float(height)};
                Engine::cViewManager::drawViews(gatherButton);
                if (!g_gathered.buttons.empty()) {
                    // Mostly a button not pressed yet, as a player tries
                    // what a screen offers before pressing again.
                    std::vector<Engine::cButtonPrototype*> untried;
                    for (Engine::cButtonPrototype* button : g_gathered.buttons)
                        if (!m_pressed.count(buttonKey(*button)))
                            untried.push_back(button);
                    const auto& from = !untried.empty() && pick(4) != 0 ? untried : g_gathered.buttons;
                    const Engine::cButtonPrototype* button = from[size_t(pick(int(from.size())))];
                    m_pressed.insert(buttonKey(*button));
                    const int x = int(button->getPosition().x), y = int(button->getPosition().y);
                    g_gathered.buttons.clear();
                    note("button " + std::to_string(x) + "," + std::to_string(y));
                    click(x, y, 0);
                    continue;
                }
            }
            const int roll = pick(100);
            if (roll < 25) {
                const auto [x, y] = at();
                note("move " + std::to_string(x) + "," + std::to_string(y));
                moveMouse(x, y);
                steps();
            } else if (roll < 55) {
                const auto [x, y] = at();
                note("click " + std::to_string(x) + "," + std::to_string(y));
                click(x, y, 0);
            } else if (roll < 65) {
                const auto [x, y] = at();
                note("right click " + std::to_string(x) + "," + std::to_string(y));
                click(x, y, 1);
            } else if (roll < 75) {
                auto [x, y] = at();
                const auto [toX, toY] = at();
                const uint32_t button = pick(4) == 0 ? 1 : 0;
                note("drag " + std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y) + " to " +
                     std::to_string(toX) + "," + std::to_string(toY));
                moveMouse(x, y);
                steps();
                mouseDown(button);
                steps();
                const int moves = 1 + pick(6);
                for (int i = 1; i <= moves; ++i) {
                    moveMouse(x + (toX - x) * i / moves, y + (toY - y) * i / moves);
                    steps();
                }
                mouseUp(button);
                steps();
            } else if (roll < 80) {
                const int notches = pick(5) - 2;
                note("wheel " + std::to_string(notches));
                wheel(notches);
                steps();
            } else if (roll < 92) {
                const uint8_t key = kKeys[pick(int(std::size(kKeys)))];
                note("key " + std::to_string(int(key)));
                keyDown(key);
                steps(1 + pick(3));
                keyUp(key);
                steps();
            } else if (roll < 95) {
                // A name as a player types one, sometimes confirmed with
                // Enter, the key the new player's screen answers (a typed
                // carriage return is only a character, which names refuse).
                std::wstring text;
                for (int i = 1 + pick(6); i > 0; --i)
                    text += wchar_t(pick(3) == 0 ? L' ' + pick(95) : L'a' + pick(26));
                const bool confirmed = pick(2) == 0;
                note("type " + std::to_string(text.size()) + " characters" + (confirmed ? " and Enter" : ""));
                typeText(text);
                steps();
                if (confirmed) {
                    keyDown(keys::keyReturn);
                    steps();
                    keyUp(keys::keyReturn);
                    steps();
                }
            } else {
                const int wait = 5 + pick(40);
                note("wait " + std::to_string(wait));
                steps(wait);
            }
        }
    }

    // A button by the kind of screen it stands on and its place there.
    static std::string buttonKey(const Engine::cButtonPrototype& button)
    {
        const Engine::cView* root = &button;
        while (root->getParent())
            root = root->getParent();
        return std::string(typeid(*root).name()) + "@" + std::to_string(int(button.getPosition().x)) + "," +
               std::to_string(int(button.getPosition().y));
    }

    // The goods held and locked by every building of the level in play.
    void checkStorages()
    {
        const cTacticMap* screen = getTacticMap();
        if (!screen)
            return;
        for (cLevelObject* object : screen->getLevelModel().getLevelObjects()) {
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

    // The level's cargo against its ledger, after each tick; a level opened
    // anew starts the ledger afresh.
    void checkCargo()
    {
        cTacticMap* screen = getTacticMap();
        if (!screen)
            return;
        const std::string failure = m_ledger.check(*screen);
        ASSERT_TRUE(failure.empty()) << failure << " after:\n" << log();
    }

    // Plays one case, reporting what it throws with the case's name.
    void playCase(const std::string& name, uint32_t seed, int buttonShare)
    {
        std::mt19937 random(seed);
        try {
            play(random, monkeyTicks(), buttonShare);
        } catch (const std::string& message) {
            ADD_FAILURE() << "thrown \"" << message << "\" at " << name << " after:\n" << log();
            throw;
        } catch (...) {
            ADD_FAILURE() << "thrown at " << name << " after:\n" << log();
            throw;
        }
    }

    cScenery m_scenery;
    cLevelQuestions m_levelQuestions;
    std::wstring m_line;
    rwtest::CargoLedger m_ledger;
    std::deque<std::string> m_log;
    std::set<std::string> m_seen;
    std::set<std::string> m_pressed;
};

class Monkey : public MonkeyPlayer, public ::testing::WithParamInterface<std::tuple<int, uint32_t>> {};

TEST(MonkeyLevels, TheLevelFileHasLevels)
{
    EXPECT_GT(sampleLevelCount(), 0) << "the rows of the monkey follow " << RW_GAME_DATA << "/LevelMap.lvl";
}

TEST_P(Monkey, PlaysTheLevelWithoutCrashOrThrow)
{
    const auto [level, seed] = GetParam();
    // On stderr before anything runs, so that a crash names its case.
    std::fprintf(stderr, "monkey: level %d seed %u\n", level, seed);
    m_line = std::to_wstring(level);
    startAsMain(m_line);
    ASSERT_NE(getTacticMap(), nullptr);
    m_ledger.start(*getTacticMap());
    playCase("level " + std::to_string(level) + " seed " + std::to_string(seed), seed, 0);
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, Monkey,
                         ::testing::Combine(::testing::Range(0, sampleLevelCount()),
                                            ::testing::ValuesIn(monkeySeeds())),
                         [](const ::testing::TestParamInfo<Monkey::ParamType>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

// From the program's start, one new player a seed (an empty player
// folder), the seeds one after the other: the screens seen are counted over
// all of them.
class MonkeyFromTheStart : public MonkeyPlayer {};

TEST_F(MonkeyFromTheStart, ReachesEveryScreenWithoutCrashOrThrow)
{
    std::map<std::string, std::vector<uint32_t>> seenBy;
    for (const uint32_t seed : monkeySeeds()) {
        std::fprintf(stderr, "monkey: start seed %u\n", seed);
        std::filesystem::remove_all(commonDir());
        std::filesystem::create_directories(commonDir());
        m_seen.clear();
        m_pressed.clear();
        m_log.clear();
        startAsMain(m_line);
        playCase("the start, seed " + std::to_string(seed), seed, 40);
        if (HasFatalFailure())
            return;
        Shell::saveProgressAtExit();
        endProgram();
        for (const std::string& name : m_seen)
            seenBy[name].push_back(seed);
    }
    // A few short seeds (the test command's) cannot be expected to reach
    // every screen; the scripts' runs ask for it.
    const char* everyScreen = std::getenv("ROADWRIGHT_MONKEY_EVERY_SCREEN");
    if (everyScreen && std::string(everyScreen) == "1") {
        for (const sScreen& screen : kScreens)
            EXPECT_TRUE(seenBy.count(screen.name)) << "no seed reached the screen: " << screen.name;
    }
    // Every screen, those no seed reached with no seed after it: a run of
    // many processes (scripts/monkey) holds all their seeds together to it.
    for (const sScreen& screen : kScreens) {
        std::string list;
        for (const uint32_t seed : seenBy[screen.name])
            list += " " + std::to_string(seed);
        std::fprintf(stderr, "monkey: %s seen by seeds%s\n", screen.name, list.c_str());
    }
}

} // namespace
