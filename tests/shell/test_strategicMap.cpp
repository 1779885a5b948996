// The strategic map on the built data set, headless, with the player's
// mouse and keys scripted beneath the input manager and the level screen
// building its levels with the level fixture's objects: which nodes are
// open, fogged and flagged, the question before a completed level is
// played again, a level opened and left again with the zoom onto its node
// and back, the save file written when a level is left, the start from the
// main menu and from the command line, and the way back to the main menu.
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/core/fileSystem.h"
#include "engine/media/spriteBatch.h"
#include "game/shell/noticeBox.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "engine/ui/multiText.h"
#include "engine/ui/userScreen.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameStrings.h"
#include "game/common/profileVariables.h"
#include "game/common/vector2.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/gameMenu.h"
#include "game/shell/levelRecordHead.h"
#include "game/shell/loadingScreen.h"
#include "game/shell/mainMenu.h"
#include "game/shell/saveFile.h"
#include "game/shell/screenRef.h"
#include "game/shell/startScreens.h"
#include "game/shell/strategicMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/recordingTutorial.h"
#include "tests/support/thrownText.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using rwtest::stands;

namespace fs = std::filesystem;
namespace keys = Engine::platform;

// Resource names, as the resource manager keeps them.
constexpr const char* kOpenLook = "gameui/strategic/nodeopen.png";
constexpr const char* kClosedLook = "gameui/strategic/nodeclosed.png";

// The head of a saved level, then whatever the state holds after it.
std::vector<uint8_t> head(uint16_t completed, const std::vector<int32_t>& grades, int32_t previous,
                          const std::vector<uint8_t>& rest = {})
{
    std::vector<uint8_t> bytes(2 + 4 + grades.size() * 4 + 4);
    std::memcpy(bytes.data(), &completed, 2);
    const auto count = int32_t(grades.size());
    std::memcpy(bytes.data() + 2, &count, 4);
    for (size_t i = 0; i < grades.size(); ++i)
        std::memcpy(bytes.data() + 6 + 4 * i, &grades[i], 4);
    std::memcpy(bytes.data() + 6 + 4 * grades.size(), &previous, 4);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

class StrategicMap : public rwtest::TacticMapTest {
protected:
    void TearDown() override
    {
        if (engineStarted()) {
            Shell::closeScreens();
            m_strings.reset();
            m_tutorial.reset();
            stopEngine();
        }
        Engine::setNewProfileHook(nullptr);
        TacticMapTest::TearDown();
    }

    // The built data, the fixture's level objects, the game's texts, and a
    // player named Ada.
    void start(bool player = true)
    {
        installLevelMakers();
        startEngine({RW_GAME_DATA, {}});
        m_strings = std::make_unique<cGameStrings>();
        m_tutorial.emplace();
        Engine::setNewProfileHook(resetProfileProgress);
        if (player)
            Engine::switchPlayer(L"Ada");
    }

    // A running game with the map, as the loading screen leaves them.
    static cStrategicMap& openMap()
    {
        if (!getGame())
            new cGame(nullptr, false);
        return *new cStrategicMap(getGame());
    }

    // The map, the level screen and the game gone, as at the end of a tick.
    static void closeGame()
    {
        if (cGame* game = getGame())
            Engine::cViewManager::queueDestroy(game);
        Engine::cViewManager::instance().destroyPendingViews();
    }

    // Long frames (as long as the timer takes one): the zooms and fades play
    // for seconds, and what is waited for is where they end. One frame in
    // eight is drawn, as the program leaves frames undrawn when it loops
    // faster than it draws: the screens move alike drawn or not, and drawing
    // the magnified map is most of a tick's cost. A test that reads the
    // screen draws a tick of its own first.
    static constexpr uint32_t kLongFrameMs = 60;

    bool tickUntil(const std::function<bool()>& done, int most = 2000)
    {
        for (int i = 0; i < most; ++i) {
            if (done())
                return true;
            runTick(kLongFrameMs, i % 8 == 7);
        }
        return done();
    }

    // A level opened from the map plays once its zoom is over.
    bool playing(int32_t level)
    {
        return tickUntil([level] {
            const cTacticMap* screen = getTacticMap();
            return screen && !screen->isLevelEffectRunning() && screen->isVisible() && screen->isEnabled() &&
                   Engine::cProfileManager::getInt(profileKey::currentLevel) == level;
        });
    }

    // Back on the map with its nodes once the zoom out is over.
    bool onTheMap()
    {
        return tickUntil([] {
            const cTacticMap* screen = getTacticMap();
            const cStrategicMap* map = getStrategicMap();
            return screen && !screen->isLevelEffectRunning() && !screen->isVisible() && map && map->isVisible() &&
                   map->isEnabled() && map->getLevelNode(0)->isVisible();
        });
    }

    fs::path saveOnDisk() const { return commonDir() / "Roadwright/profiles/00000001.save"; }

    std::unique_ptr<cGameStrings> m_strings;
    // The game's tutorial, which gates the nodes' clicks; it shows no tip
    // unless a test gives it one.
    std::optional<rwtest::RecordingTutorial> m_tutorial;
};

TEST(LevelRecordHead, AHeadIsReadWholeOrRefusedWithItsReason)
{
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<sLevelRecordHead> read;
        const char* why;
    };
    std::vector<uint8_t> hugeCount = head(1, {}, 0);
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(hugeCount.data() + 2, &huge, 4);
    std::vector<uint8_t> negativeCount = head(0, {}, 0);
    const int32_t negative = -1;
    std::memcpy(negativeCount.data() + 2, &negative, 4);
    std::vector<uint8_t> noPrevious = head(0, {2}, 0);
    noPrevious.pop_back();
    const Row rows[] = {
        {"good", head(1, {2, 1, 0}, 5, {9, 9, 9}), sLevelRecordHead{1, {2, 1, 0}, 5}, ""},
        {"no bridges", head(0, {}, -1), sLevelRecordHead{0, {}, -1}, ""},
        {"empty", {}, std::nullopt,
         "cBufferReader::transfer(): the record ends at byte 0, but 2 bytes are read at byte 0"},
        {"short", {1, 0, 0}, std::nullopt,
         "cBufferReader::transfer(): the record ends at byte 3, but 4 bytes are read at byte 2"},
        {"huge count", hugeCount, std::nullopt,
         "a count of 2147483647 bridges cannot fit in the 4 bytes left at byte 6"},
        {"negative count", negativeCount, std::nullopt, "a count of -1 bridges cannot fit in the 4 bytes left at byte 6"},
        {"no previous level", noPrevious, std::nullopt,
         "cBufferReader::transfer(): the record ends at byte 13, but 4 bytes are read at byte 10"},
        {"grade out of range", head(1, {2, 4}, 0), std::nullopt, "a bridge flag is 4"},
        {"completed out of range", head(2, {}, 0), std::nullopt, "the completed flag is 2"},
    };
    for (const Row& row : rows) {
        sLevelRecordHead read{7, {3}, 7};
        std::string why;
        const bool ok = readLevelRecordHead(row.bytes, read, why);
        EXPECT_EQ(ok, row.read.has_value()) << row.name;
        if (row.read) {
            EXPECT_EQ(read.completed, row.read->completed) << row.name;
            EXPECT_EQ(read.grades, row.read->grades) << row.name;
            EXPECT_EQ(read.previousLevel, row.read->previousLevel) << row.name;
        } else {
            EXPECT_EQ(why, row.why) << row.name;
            EXPECT_EQ(read.completed, 7) << row.name << ": a refused head leaves nothing read";
        }
    }
}

TEST(LevelOpening, ANodeAsksForACompletedLevelAndTheComicsComeOnlyOnTheFirstEntry)
{
    using enum cStrategicMap::eOpening;
    struct Row {
        int32_t level;
        bool restart;
        bool hasRecord;
        cStrategicMap::sOpening expected;
    };
    const Row rows[] = {
        {0, false, false, {resume, -1}}, {0, false, true, {resume, -1}}, {0, true, true, {rebuild, -1}},
        {4, false, false, {comics, 1}},  {4, false, true, {resume, -1}}, {4, true, false, {rebuild, -1}},
        {8, false, false, {comics, 2}},  {8, false, true, {resume, -1}}, {8, true, true, {rebuild, -1}},
        {5, false, false, {resume, -1}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cStrategicMap::chooseOpening(row.level, row.restart, row.hasRecord), row.expected)
            << row.level << " " << row.restart << " " << row.hasRecord;

    const std::vector<uint8_t> unfinished = head(0, {2}, -1, {1, 2, 3});
    const std::vector<uint8_t> completed = head(1, {2}, -1, {1, 2, 3});
    const std::vector<uint8_t> unreadable = {1, 0, 9};
    EXPECT_FALSE(cStrategicMap::asksReplay(nullptr));
    EXPECT_FALSE(cStrategicMap::asksReplay(&unfinished));
    EXPECT_TRUE(cStrategicMap::asksReplay(&completed));
    EXPECT_FALSE(cStrategicMap::asksReplay(&unreadable));
}

// The comics as the map asks for them; they end when the test says.
class RecordingComics final : public iComicsManager {
public:
    void showComics(int32_t comicsId, tDone done) override
    {
        shown.push_back(comicsId);
        m_done = done;
    }
    void end() { std::exchange(m_done, nullptr)(); }

    std::vector<int32_t> shown;

private:
    tDone m_done = nullptr;
};

TEST_F(StrategicMap, TheIntroPlaysAtAProfilesFirstStartAndTheComicsBeforeLevelFourAtItsFirstEntry)
{
    start(false);
    Engine::switchPlayer(L"Eve");
    RecordingComics comics;
    cStrategicMap& map = openMap();
    EXPECT_EQ(comics.shown, std::vector<int32_t>{0});
    EXPECT_FALSE(map.isVisible()) << "hidden behind the intro";
    EXPECT_EQ(Engine::cProfileManager::getInt("started"), 0);
    comics.end();
    EXPECT_TRUE(map.isVisible());
    EXPECT_EQ(Engine::cProfileManager::getInt("started"), 1);
    EXPECT_FALSE(map.isFirstStart());

    // Level 4 has no node here; the map still asks for its comics first.
    map.openLevel(4, false);
    EXPECT_EQ(comics.shown, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(map.isVisible());
    EXPECT_EQ(Engine::cProfileManager::getInt("CurrentLevel"), 4);
    EXPECT_TRUE(Engine::cProfileManager::getBool("LevelOpen4"));
    closeGame();

    // The next game of the same player has no intro.
    openMap();
    EXPECT_EQ(comics.shown, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(getStrategicMap()->isVisible());
}

// The player's files are written at every exit and change of player, so
// they say nothing of whether the intro was seen: what the player has done
// decides.
TEST_F(StrategicMap, TheIntroWaitsForAPlayerWhoHasPlayedNothingWhateverFilesTheProfileHas)
{
    start(false);
    struct Case {
        const char* what;
        std::function<void()> before;
        bool intro;
    };
    const Case cases[] = {
        {"a new player whose files were written at a change of player",
         [] { Engine::getProfileManager()->saveProfile(); }, true},
        {"a new player who quit before starting a game, and came back",
         [] {
             Engine::closePlayer();
             Engine::switchPlayer(L"Eve");
         },
         true},
        {"a saved level",
         [] {
             new cGame(nullptr, false);
             getGame()->createLevelRecord(2)->bytes = head(0, {}, -1);
         },
         false},
        // The first level is open from the start, so only its saved state
        // tells that it was played.
        {"a saved state of the first level and nothing else",
         [] {
             new cGame(nullptr, false);
             getGame()->createLevelRecord(0)->bytes = head(0, {}, -1);
         },
         false},
        {"a level opened", [] { Engine::cProfileManager::setInt(profileKey::currentLevel, 0); }, false},
        {"the second level open", [] { Engine::cProfileManager::setBool("LevelOpen1", true); }, false},
        {"the intro seen to its end", [] { Engine::cProfileManager::setInt(profileKey::started, 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::closePlayer();
        fs::remove_all(commonDir() / "Roadwright/profiles");
        Engine::switchPlayer(L"Eve");
        c.before();
        RecordingComics comics;
        cStrategicMap& map = openMap();
        EXPECT_EQ(map.isFirstStart(), c.intro);
        EXPECT_EQ(comics.shown, c.intro ? std::vector<int32_t>{0} : std::vector<int32_t>{});
        EXPECT_EQ(map.isVisible(), !c.intro);
        closeGame();
    }
}

TEST_F(StrategicMap, NodesAreOpenFoggedAndFlaggedAsTheProfileAndTheSavedLevelsSay)
{
    start();
    struct Row {
        const char* name;
        bool open1;
        std::optional<std::vector<uint8_t>> record1;
        bool expectOpen1;
        std::vector<std::string> flagLooks; // "" for a hidden flag
    };
    const Row rows[] = {
        {"closed", false, std::nullopt, false, {}},
        {"open in the profile", true, std::nullopt, true, {}},
        {"closed but saved", false, head(1, {1, 2, 0}, 0), true,
         {"gameui/strategic/flagsilver.png", "gameui/strategic/flaggold.png", ""}},
        {"blue flag", true, head(1, {3}, 0), true, {"gameui/strategic/flagblue.png"}},
        {"silver and blue", true, head(1, {3, 1}, 0), true,
         {"gameui/strategic/flagblue.png", "gameui/strategic/flagsilver.png"}},
        {"saved head that does not read", false, std::vector<uint8_t>{1, 0, 0xFF, 0xFF, 0xFF, 0x7F}, true, {}},
    };
    for (const Row& row : rows) {
        resetProfileProgress();
        Engine::cProfileManager::setBool("LevelOpen1", row.open1);
        new cGame(nullptr, false);
        if (row.record1)
            getGame()->createLevelRecord(1)->bytes = *row.record1;
        cStrategicMap& map = openMap();
        ASSERT_GE(map.getLevelCount(), 2) << row.name;
        for (int32_t level : {0, 1}) {
            const cStrategicMap::tNode& node = *map.getLevelNode(level);
            const bool open = level == 0 || row.expectOpen1;
            EXPECT_EQ(node.getPictureName(), open ? kOpenLook : kClosedLook) << row.name << " " << level;
            EXPECT_EQ(node.isEnabled(), open) << row.name << " " << level;
            EXPECT_TRUE(node.isVisible()) << row.name << " " << level;
            EXPECT_EQ(node.getFogPiece()->isVisible(), !open) << row.name << " " << level;
            EXPECT_EQ(Engine::cProfileManager::getBool(makeIndexedKey("LevelOpen", level)), open) << row.name;
        }
        const auto& flags = map.getLevelNode(1)->getFlags();
        ASSERT_EQ(flags.size(), row.flagLooks.size()) << row.name;
        for (size_t j = 0; j < flags.size(); ++j) {
            EXPECT_EQ(flags[j].picture->isVisible(), !row.flagLooks[j].empty()) << row.name << " " << j;
            if (!row.flagLooks[j].empty()) {
                EXPECT_EQ(flags[j].picture->getPictureName(), row.flagLooks[j]) << row.name << " " << j;
            }
        }
        if (flags.size() >= 2) {
            // The layout places the first flag of level 1 and no second.
            EXPECT_EQ(flags[0].picture->getPosition(), (Vector2{206, 450})) << row.name;
            EXPECT_EQ(flags[1].picture->getPosition(), (Vector2{0, 0})) << row.name;
        }
        // The caption counts from 1, the label from 0; the flags are
        // pictures only, the caption the layout's text and the number.
        auto* caption = dynamic_cast<Engine::cMultiText*>(map.getLevelNode(1)->getTipWidget(0));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), L"Level 2") << row.name;
        map.getLevelNode(1)->clearFlags();
        EXPECT_EQ(caption->getString(), L"Level 2") << row.name;
        EXPECT_EQ(map.getLevelNode(1)->getNumberLabel()->getString(), L"1");
        EXPECT_FALSE(map.getLevelNode(1)->getNumberLabel()->isVisible());
        closeGame();
    }
}

// Every node's panel is the one layout of the map's node button: its caption
// and the level's number counted from 1, whatever else the node's element
// holds.
TEST_F(StrategicMap, EveryNodesPanelShowsTheLayoutsCaptionAndTheLevelsNumber)
{
    start();
    for (int32_t level = 0; level < 10; ++level)
        Engine::cProfileManager::setBool(makeIndexedKey("LevelOpen", level), true);
    cStrategicMap& map = openMap();
    const std::pair<int32_t, const wchar_t*> rows[] = {
        {0, L"Level 1"}, {2, L"Level 3"}, {3, L"Level 4"}, {9, L"Level 10"},
    };
    ASSERT_EQ(map.getLevelCount(), 10);
    for (const auto& [level, expected] : rows) {
        cStrategicMap::tNode& node = *map.getLevelNode(level);
        auto* caption = dynamic_cast<Engine::cMultiText*>(node.getTipWidget(0));
        ASSERT_NE(caption, nullptr) << level;
        EXPECT_EQ(caption->getString(), expected) << level;
        // A node element with more than the zoom's keys: only those are read.
        const Vector2 place = node.getPosition();
        Engine::cXmlNode element;
        std::string error;
        const std::string text = "<Node name=\"The river\" effect_center=\"1,2\"/>";
        ASSERT_TRUE(element.parseText(text.data(), text.size(), error)) << error;
        node.loadNode(element);
        EXPECT_EQ(caption->getString(), expected) << level;
        EXPECT_EQ(node.getEffectCenter(), (Vector2{1, 2})) << level;
        EXPECT_EQ(node.getPosition(), place) << level;
        // What the player reads: the panel that the pointer resting on the
        // node brings up.
        moveMouse(int(node.getPosition().x), int(node.getPosition().y));
        EXPECT_TRUE(tickUntil([caption] { return caption->isVisible() && caption->getAlpha() > 0.99f; }, 200)) << level;
        moveMouse(400, 5);
        EXPECT_TRUE(tickUntil([caption] { return !caption->isVisible() || caption->getAlpha() < 0.01f; }, 200)) << level;
    }
    closeGame();
}

// A closed valley's node is disabled: the pointer brings up no panel on it,
// and a click on it opens nothing and asks nothing. Once the valley opens,
// its node takes the pointer and its panel comes up as every open node's.
TEST_F(StrategicMap, AClosedValleysNodeTakesNoPointerUntilItOpens)
{
    start();
    new cGame(nullptr, false);
    getGame()->createLevelRecord(0)->bytes = head(1, {2}, -1);
    Engine::cProfileManager::setInt(profileKey::currentLevel, 0);
    cStrategicMap& map = openMap();
    ASSERT_TRUE(tickUntil([&] { return stands(&map); }));
    cStrategicMap::tNode& closed = *map.getLevelNode(1);
    EXPECT_FALSE(closed.isEnabled());
    auto* caption = dynamic_cast<Engine::cMultiText*>(closed.getTipWidget(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), L"Level 2");

    moveMouse(int(closed.getPosition().x), int(closed.getPosition().y));
    EXPECT_FALSE(tickUntil([caption] { return caption->isVisible() && caption->getAlpha() > 0.01f; }, 200))
        << "a closed valley's panel came up";

    clickAt(closed.getPosition());
    advance(500);
    EXPECT_FALSE(getTacticMap()->isShowEffectRunning()) << "a closed valley opened";
    EXPECT_EQ(map.getReplayQuestion(), nullptr);
    EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::currentLevel), 0);
    EXPECT_FALSE(Engine::cProfileManager::getBool("LevelOpen1"));

    Engine::cProfileManager::setBool("LevelOpen1", true);
    map.updateLevelNodes();
    EXPECT_TRUE(closed.isEnabled());
    moveMouse(400, 5);
    tick();
    moveMouse(int(closed.getPosition().x), int(closed.getPosition().y));
    EXPECT_TRUE(tickUntil([caption] { return caption->isVisible() && caption->getAlpha() > 0.99f; }, 200))
        << "the opened valley's panel";
    closeGame();
}

// Every level won with a gold flag: no node of the map, nor its flag, lies
// under a button of the map, where part of the node cannot be seen or
// clicked (the "Main menu" button over the harbour town's node).
TEST_F(StrategicMap, NoNodeNorItsFlagLiesUnderAButtonOfTheMap)
{
    start();
    new cGame(nullptr, false);
    for (int32_t level = 0; level < 10; ++level)
        getGame()->createLevelRecord(level)->bytes = head(1, {2}, 0);
    cStrategicMap& map = openMap();
    ASSERT_EQ(map.getLevelCount(), 10);
    struct sBox {
        float left, top, right, bottom;
    };
    const auto boxOf = [](const Engine::cControl& control) {
        const Vector2 at = control.getPosition();
        const Vector2 size = control.getSize();
        return sBox{at.x - size.x / 2, at.y - size.y / 2, at.x + size.x / 2, at.y + size.y / 2};
    };
    const auto meet = [](const sBox& a, const sBox& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    const std::pair<const char*, Engine::cControl*> buttons[] = {{"Main menu", map.getMainMenuButton()}};
    for (int32_t level = 0; level < map.getLevelCount(); ++level) {
        cStrategicMap::tNode& node = *map.getLevelNode(level);
        std::vector<std::pair<std::string, sBox>> parts{{"node", boxOf(node)}};
        ASSERT_FALSE(node.getFlags().empty()) << level;
        for (const auto& flag : node.getFlags()) {
            EXPECT_TRUE(flag.picture->isVisible()) << level;
            parts.emplace_back("flag", boxOf(*flag.picture));
        }
        for (const auto& [name, button] : buttons) {
            ASSERT_TRUE(button->isVisible()) << name;
            for (const auto& [part, box] : parts)
                EXPECT_FALSE(meet(box, boxOf(*button)))
                    << "the " << part << " of level " << level + 1 << " at " << box.left << "," << box.top << " to "
                    << box.right << "," << box.bottom << " lies under the \"" << name << "\" button";
        }
    }
    closeGame();
}

TEST_F(StrategicMap, AllFlagsAtLeastAGradeNeedsEveryLevelOpenAndFlaggedSoWell)
{
    start();
    struct Row {
        const char* name;
        bool open1;
        std::vector<int32_t> grades0;
        int32_t grade;
        int32_t count;
        bool expected;
    };
    const Row rows[] = {
        {"no levels", false, {}, 2, 0, true},
        {"a closed level among them", false, {2}, 2, 2, false},
        {"open without flags", true, {}, 2, 2, true},
        {"gold passes gold", true, {2, 2}, 2, 2, true},
        {"blue passes gold", true, {3, 2}, 2, 1, true},
        {"silver fails gold", true, {2, 1}, 2, 1, false},
        {"a flag not taken fails silver", true, {1, 0}, 1, 2, false},
    };
    for (const Row& row : rows) {
        resetProfileProgress();
        Engine::cProfileManager::setBool("LevelOpen1", row.open1);
        new cGame(nullptr, false);
        getGame()->createLevelRecord(0)->bytes = head(1, row.grades0, -1);
        const cStrategicMap& map = openMap();
        EXPECT_EQ(map.allFlagsAtLeast(row.grade, row.count), row.expected) << row.name;
        closeGame();
    }
}

TEST_F(StrategicMap, TheZoomMovesAndSizesTheBackgroundAndDriftsTheFogAndComesBackExactly)
{
    start();
    cStrategicMap& map = openMap();
    Engine::cControl& back = *map.getBackgroundViews().front();
    const Vector2 position = back.getPosition();
    ASSERT_EQ(back.getSize(), (Vector2{800, 600}));

    // Before any zoom a restore changes nothing.
    map.restoreBackPlacement();
    EXPECT_EQ(back.getPosition(), position);

    // On the screen's centre: no move, and a screen 1 / 0.05 times as large.
    map.computeNodeShifts(2.0f, Vector2{400, 300}, 0.05f);
    EXPECT_EQ(map.getZoomMoveRate(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(map.getZoomSizeRate().x, 7600.0f);
    EXPECT_FLOAT_EQ(map.getZoomSizeRate().y, 5700.0f);
    map.zoomStep(1.0f, true);
    EXPECT_FLOAT_EQ(back.getSize().x, 8400.0f);
    EXPECT_FLOAT_EQ(back.getSize().y, 6300.0f);
    EXPECT_EQ(back.getPosition(), position);
    map.restoreBackPlacement();

    // Off the centre; a fog piece below the focus drifts straight down.
    Engine::cPicture& fog = *map.getLevelNode(0)->getFogPiece();
    fog.setPosition(Vector2{200, 400});
    map.computeNodeShifts(1.0f, Vector2{200, 100}, 0.5f);
    EXPECT_EQ(map.getZoomMoveRate(), (Vector2{400, 400}));
    EXPECT_EQ(map.getZoomSizeRate(), (Vector2{800, 600}));
    EXPECT_NEAR(map.getLevelNode(0)->getShift().x, 0.0f, 1e-3f);
    EXPECT_NEAR(map.getLevelNode(0)->getShift().y, 850.0f, 1e-3f);

    // Forward and back by the same time: where it was, near enough; a
    // restore then puts it back exactly.
    const Vector2 fogSize = fog.getSize();
    map.zoomStep(0.37f, true);
    EXPECT_NE(back.getPosition(), position);
    map.zoomStep(0.37f, false);
    EXPECT_NEAR(back.getPosition().x, position.x, 1e-3f);
    EXPECT_NEAR(back.getSize().x, 800.0f, 1e-3f);
    EXPECT_NEAR(fog.getPosition().y, 400.0f, 1e-3f);
    map.zoomStep(0.2f, true);
    map.restoreBackPlacement();
    EXPECT_EQ(back.getPosition(), position);
    EXPECT_EQ(back.getSize(), (Vector2{800, 600}));
    // The fog piece goes back to where loading left it, not to where the
    // test moved it.
    EXPECT_EQ(fog.getPosition(), (Vector2{300, 420}));
    EXPECT_EQ(fog.getSize(), fogSize);
}

// The zoom moves the map's background and its fog; a level's flags are
// neither: they stand at their places on the map through every step and
// once the map is at rest again.
TEST_F(StrategicMap, TheZoomLeavesTheFlagsAtTheirPlaces)
{
    start();
    new cGame(nullptr, false);
    getGame()->createLevelRecord(1)->bytes = head(1, {2}, 0);
    cStrategicMap& map = openMap();
    const auto& flags = map.getLevelNode(1)->getFlags();
    ASSERT_EQ(flags.size(), 1u);
    const Vector2 place = flags[0].position;
    ASSERT_EQ(flags[0].picture->getPosition(), place);

    map.computeNodeShifts(1.0f, Vector2{200, 100}, 0.5f);
    map.zoomStep(1.0f, true);
    EXPECT_EQ(flags[0].picture->getPosition(), place) << "the zoom carried a flag";
    map.zoomStep(0.5f, false);
    EXPECT_EQ(flags[0].picture->getPosition(), place);
    map.restoreBackPlacement();
    EXPECT_EQ(flags[0].picture->getPosition(), place);
    closeGame();
}

// The zoom onto a node magnifies the valley and its fog twenty times: drawn
// point-sampled they break into coloured blocks, so every view the zoom
// sizes is drawn with linear filtering.
TEST_F(StrategicMap, EveryViewTheZoomMagnifiesIsDrawnFilteredNotInBlocks)
{
    start();
    cStrategicMap& map = openMap();
    const std::vector<Engine::cControl*> views = map.getBackgroundViews();
    ASSERT_GT(views.size(), 1u) << "the valley and its fog";
    for (const Engine::cControl* view : views)
        EXPECT_NE(view->getRenderType() & Engine::renderLinear, 0u) << view->getPictureName();
}

TEST_F(StrategicMap, ALevelOpensWithTheZoomInAndLeavingItZoomsOutSavesAndOpensTheNext)
{
    start();
    cStrategicMap& map = openMap();
    Engine::cControl& back = *map.getBackgroundViews().front();
    ASSERT_TRUE(stands(&map));
    ASSERT_FALSE(map.getLevelNode(1)->isEnabled());

    clickAt(map.getLevelNode(0)->getPosition());
    cTacticMap* screen = getTacticMap();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isShowEffectRunning()) << "the click opens level 0";
    EXPECT_EQ(map.getReplayQuestion(), nullptr);
    EXPECT_FALSE(map.getLevelNode(0)->isVisible()) << "the nodes go while the zoom runs";
    EXPECT_FALSE(map.getMainMenuButton()->isVisible());

    // The eased steps: the background grows all the way to 1 / 0.05 of the
    // screen, slowly at the ends and fastest in the middle.
    std::vector<float> widths{back.getSize().x};
    while (screen->isShowEffectRunning()) {
        tick();
        widths.push_back(back.getSize().x);
    }
    ASSERT_GE(widths.size(), 5u);
    // The click's own tick took the first, smallest step.
    EXPECT_NEAR(widths.front(), 800.0f, 1.0f);
    EXPECT_NEAR(widths.back(), 16000.0f, 16000.0f * 0.05f);
    for (size_t i = 1; i < widths.size(); ++i)
        EXPECT_GE(widths[i], widths[i - 1]) << i;
    const size_t middle = widths.size() / 2;
    EXPECT_GT(widths[middle + 1] - widths[middle], widths[2] - widths[1]) << "faster in the middle than at the start";
    EXPECT_GT(widths[middle + 1] - widths[middle], widths[widths.size() - 1] - widths[widths.size() - 2])
        << "faster in the middle than at the end";
    ASSERT_TRUE(playing(0));
    EXPECT_FALSE(map.isVisible()) << "the map hides while the level plays";
    ASSERT_FALSE(fs::exists(saveOnDisk()));

    // Completed and left towards level 1: the flags, the next level open,
    // the level's state and the game saved, the zoom out, then level 1.
    screen->getLevelModel().setLevelCompleted(true);
    screen->exitLevel(1, sResources{});
    EXPECT_TRUE(Engine::cProfileManager::getBool("LevelOpen1"));
    EXPECT_TRUE(map.isVisible());
    EXPECT_NEAR(back.getSize().x, 16000.0f, 1.0f) << "the zoom out starts zoomed in";
    ASSERT_TRUE(fs::exists(saveOnDisk()));
    sProfileSaveFile save;
    std::string why;
    const std::string bytes = readFile(saveOnDisk());
    ASSERT_TRUE(decodeSaveFile(bytes, save, why)) << why;
    ASSERT_EQ(save.levels.size(), 1u);
    EXPECT_EQ(save.levels[0].level, 0);
    sLevelRecordHead saved;
    ASSERT_TRUE(readLevelRecordHead(save.levels[0].bytes, saved, why)) << why;
    EXPECT_EQ(saved.completed, 1);
    ASSERT_TRUE(playing(1));

    // Back to the map: the background as loaded, both nodes open.
    screen->exitToStrategicMap();
    ASSERT_TRUE(onTheMap());
    EXPECT_EQ(back.getSize(), (Vector2{800, 600}));
    EXPECT_EQ(back.getPosition(), (Vector2{400, 300}));
    EXPECT_TRUE(map.getLevelNode(1)->isEnabled());
    EXPECT_EQ(map.getLevelNode(1)->getPictureName(), kOpenLook);
    EXPECT_FALSE(map.getLevelNode(1)->getFogPiece()->isVisible());
    EXPECT_TRUE(stands(map.getMainMenuButton()));
}

TEST_F(StrategicMap, ACompletedLevelAsksBeforeItIsPlayedAgainAndAnUnfinishedOneContinuesAtOnce)
{
    start();
    cStrategicMap& map = openMap();
    clickAt(map.getLevelNode(0)->getPosition());
    ASSERT_TRUE(playing(0));
    cTacticMap& screen = *getTacticMap();

    // Left unfinished: its node opens it again at once, from its state.
    screen.exitToStrategicMap();
    ASSERT_TRUE(onTheMap());
    ASSERT_NE(getGame()->getLevelRecord(0), nullptr);
    clickAt(map.getLevelNode(0)->getPosition());
    EXPECT_EQ(map.getReplayQuestion(), nullptr);
    ASSERT_TRUE(playing(0));

    // Completed: the question first; No continues (the state says it was
    // completed), Yes builds it anew from the level file.
    screen.getLevelModel().setLevelCompleted(true);
    screen.exitToStrategicMap();
    ASSERT_TRUE(onTheMap());
    struct Row {
        uint8_t key;
        bool completedAfter;
    };
    for (const Row row : {Row{keys::keyEscape, true}, Row{keys::keyReturn, false}}) {
        clickAt(map.getLevelNode(0)->getPosition());
        cYesNoExt* question = map.getReplayQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_FALSE(screen.isLevelEffectRunning()) << "nothing opens before the answer";
        EXPECT_EQ(question->getText()->getString(), std::wstring(m_strings->getString("replay")));
        ASSERT_TRUE(tickUntil([&] { return stands(question); }));
        key(row.key);
        ASSERT_TRUE(playing(0));
        EXPECT_EQ(screen.getLevelModel().isLevelCompleted(), row.completedAfter) << int(row.key);
        EXPECT_EQ(map.getReplayQuestion(), nullptr);
        screen.exitToStrategicMap();
        ASSERT_TRUE(onTheMap());
    }
}

// The replay question holds the map: no node opens a level under it, an
// answer that comes while another level plays switches nothing, and the
// question goes when the map goes.
TEST_F(StrategicMap, TheReplayQuestionHoldsTheMapAndGoesWithIt)
{
    start();
    cStrategicMap& map = openMap();
    clickAt(map.getLevelNode(0)->getPosition());
    ASSERT_TRUE(playing(0));
    cTacticMap& screen = *getTacticMap();
    screen.getLevelModel().setLevelCompleted(true);
    screen.exitToStrategicMap();
    ASSERT_TRUE(onTheMap());
    Engine::cProfileManager::setBool("LevelOpen1", true);
    map.updateLevelNodes();
    ASSERT_TRUE(map.getLevelNode(1)->isEnabled());

    clickAt(map.getLevelNode(0)->getPosition());
    cYesNoExt* question = map.getReplayQuestion();
    ASSERT_NE(question, nullptr);
    // Another node, at once and once the question stands.
    clickAt(map.getLevelNode(1)->getPosition());
    EXPECT_FALSE(screen.isLevelEffectRunning()) << "no level opens under the question";
    ASSERT_TRUE(tickUntil([&] { return stands(question); }));
    clickAt(map.getLevelNode(1)->getPosition());
    clickAt(map.getMainMenuButton()->getPosition());
    EXPECT_FALSE(screen.isLevelEffectRunning());
    EXPECT_EQ(getLogLoad(), nullptr) << "the map's main menu button is held too";
    EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::currentLevel), 0);
    EXPECT_EQ(map.getReplayQuestion(), question);

    // A level that plays all the same is not switched by a late answer.
    map.openLevel(1, false);
    ASSERT_TRUE(playing(1));
    cScreenRef<cYesNoExt> held;
    held.set(question);
    if (held.get())
        cStrategicMap::onReplayNo(question);
    tick();
    EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::currentLevel), 1);
    EXPECT_FALSE(screen.isOutOfPlay()) << "level 1 goes on";
    EXPECT_FALSE(screen.isLevelEffectRunning());
    EXPECT_FALSE(map.isEnabled()) << "the map under the level stays as the level keeps it";
    screen.exitToStrategicMap();
    ASSERT_TRUE(onTheMap());

    // Keys while it stands: a key that is not an answer (Enter and Space
    // are "Yes") does nothing, and Escape is the question's "No": the level
    // asked about continues, no other.
    clickAt(map.getLevelNode(0)->getPosition());
    held.set(map.getReplayQuestion());
    ASSERT_NE(held.get(), nullptr);
    for (const bool standing : {false, true}) {
        if (standing) {
            ASSERT_TRUE(tickUntil([&] { return stands(held.get()); }));
        }
        for (const uint8_t other : {keys::key2, keys::keyTab, keys::keyM, keys::keyF1, keys::keyBack}) {
            key(other);
            EXPECT_FALSE(screen.isLevelEffectRunning()) << int(other);
            EXPECT_EQ(map.getReplayQuestion(), held.get()) << int(other);
        }
        EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::currentLevel), 1);
    }
    key(keys::keyEscape);
    ASSERT_TRUE(playing(0));
    EXPECT_TRUE(screen.getLevelModel().isLevelCompleted()) << "continued from its saved state";
    EXPECT_EQ(map.getReplayQuestion(), nullptr);
    EXPECT_NE(getGame()->getLevelRecord(1), nullptr) << "the level left before is saved";
    EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::currentLevel), 0);
    screen.exitToStrategicMap();
    ASSERT_TRUE(onTheMap());

    // The map goes to the main menu while the question stands: the
    // question goes with it.
    clickAt(map.getLevelNode(0)->getPosition());
    held.set(map.getReplayQuestion());
    ASSERT_NE(held.get(), nullptr);
    ASSERT_TRUE(tickUntil([&] { return stands(held.get()); }));
    getGame()->closeToMainMenu();
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
    EXPECT_EQ(getStrategicMap(), nullptr);
    EXPECT_EQ(held.get(), nullptr) << "no question stands over the main menu";
}

// A level's saved state that the level screen refuses: the level starts
// from its file, and the saved game that held the refused state is kept
// aside, as it was, before the level's new state is saved over it.
TEST_F(StrategicMap, ARefusedLevelStateKeepsTheSavedGameAsideBeforeItIsWrittenOver)
{
    start();
    Shell::cNoticeBox notices;
    sProfileSaveFile save;
    save.levels.push_back({0, head(0, {}, -1, {9, 9, 9})});
    save.levels.push_back({1, head(1, {}, -1, {7})});
    const std::string bytes = encodeSaveFile(save);
    {
        // Through the file system, as the game's own writes go.
        std::unique_ptr<Engine::iFile> file = Engine::getFileSystem()->createFile("profiles/00000001.save", true);
        file->write(bytes.data(), uint32_t(bytes.size()));
        file->close();
    }
    cStrategicMap& map = openMap();
    ASSERT_NE(getGame()->getLevelRecord(0), nullptr);
    clickAt(map.getLevelNode(0)->getPosition());
    ASSERT_TRUE(playing(0));

    const fs::path aside = commonDir() / "Roadwright/profiles/00000001.save.damaged";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(readFile(aside), bytes) << "the saved game as it was";
    ASSERT_FALSE(messageBoxes().empty());
    const std::string told = messageBoxes().back().text;
    EXPECT_EQ(told.rfind("The saved state of level 1 cannot be continued.", 0), 0u) << told;
    EXPECT_NE(told.find(aside.string()), std::string::npos) << told;

    getTacticMap()->exitToStrategicMap();
    ASSERT_TRUE(onTheMap());
    getGame()->saveProfile();
    EXPECT_NE(readFile(saveOnDisk()), bytes) << "the level's new state saved";
    EXPECT_EQ(readFile(aside), bytes) << "the copy stays";
}

// A level file that the level screen refuses (an object type the game does
// not know, an arc to a point the level does not have, a file cut short):
// the click on the node ends the run with the level screen's error, which
// names the file and the element or line; nothing tells the player on the
// way, as the entry's handler reports it. Once the file is mended the level
// opens.
TEST_F(StrategicMap, ALevelFileThatIsRefusedEndsTheRunWithItsError)
{
    start();
    const fs::path levelFile = dataDir() / "LevelMap.lvl";
    const std::string good = readFile(levelFile);
    const auto changed = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string file;
        std::string told;
        bool shipped = false;
    };
    const Case cases[] = {
        {"an object type the game does not know", changed("<Buildings>", R"(<Buildings><Building Type="99"/>)"),
         "LevelMap.lvl, level 1, Buildings/Building 0: "},
        {"an arc to a point the level does not have", changed(R"(<Arc p1="0" p2="1")", R"(<Arc p1="0" p2="99")"),
         "LevelMap.lvl, level 1, Arcs/Arc 0: Wrong arc index 99 (the level has 7 points)"},
        {"a file cut short", good.substr(0, good.size() / 2), " filename: LevelMap.lvl", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shipped) {
            // The shipped file itself: a damaged copy in the common folder
            // would give way to it.
            Engine::getFileSystem()->deleteFile("LevelMap.lvl");
            writeFile(levelFile, c.file);
            Engine::getResourceManager()->removeResource("levelmap.lvl");
        } else {
            // Over the shipped file, as a player's edit in the common folder.
            std::unique_ptr<Engine::iFile> file = Engine::getFileSystem()->createFile("LevelMap.lvl", true);
            file->write(c.file.data(), uint32_t(c.file.size()));
            file->close();
        }
        {
            Shell::cNoticeBox notices;
            cStrategicMap& map = openMap();
            const size_t told = messageBoxes().size();
            ASSERT_TRUE(tickUntil([&] { return stands(&map); }));
            const std::string error = rwtest::thrownText([&] {
                clickAt(map.getLevelNode(0)->getPosition());
                tickUntil([] { return getTacticMap() && getTacticMap()->isVisible(); }, 40);
            });
            EXPECT_NE(error.find(c.told), std::string::npos) << error;
            EXPECT_EQ(error.find("cannot be opened"), std::string::npos) << error;
            EXPECT_EQ(messageBoxes().size(), told) << "the entry's handler tells it, not the map";
        }
        // The run ends there, as the entry ends it after an error; the next
        // case starts the game again.
        Shell::closeScreens(true);
        m_strings.reset();
        m_tutorial.reset();
        stopEngine();
        start();
    }
    writeFile(levelFile, good);
    Engine::getResourceManager()->removeResource("levelmap.lvl");
    cStrategicMap& map = openMap();
    ASSERT_TRUE(tickUntil([&] { return stands(&map); }));
    clickAt(map.getLevelNode(0)->getPosition());
    EXPECT_TRUE(playing(0));
}

// A start point whose record is not taken, as a building's record the
// program does not accept.
class RefusingStartPoint : public rwtest::TestPointBuilding<eLevelObjectType::StartPoint> {
public:
    using TestPointBuilding::TestPointBuilding;
    void restore(Engine::iArch&) override
    {
        throw std::string("cStartPoint::restore(): the record is not a start point's");
    }
};

template <class T>
cLevelObject* makeRefusing(Engine::cView* parent)
{
    return new T(parent);
}

// Each way a level's saved state is refused when the level opens (bytes
// cut short, the state of another level, an object's record refused): the
// saved game that holds it is kept aside as it was before anything writes
// over it, the player is told where, and the level starts from its file.
TEST_F(StrategicMap, EveryRefusedLevelStateKeepsTheSavedGameAsideBeforeItIsWrittenOver)
{
    start();
    Shell::cNoticeBox notices;
    // The real states of levels 0 and 1, as the game saves them on leaving.
    Engine::cProfileManager::setBool("LevelOpen1", true);
    cStrategicMap* map = &openMap();
    std::vector<uint8_t> states[2];
    for (int32_t level : {0, 1}) {
        clickAt(map->getLevelNode(level)->getPosition());
        ASSERT_TRUE(playing(level));
        getTacticMap()->exitToStrategicMap();
        ASSERT_TRUE(onTheMap());
        ASSERT_NE(getGame()->getLevelRecord(level), nullptr);
        states[level] = getGame()->getLevelRecord(level)->bytes;
    }
    closeGame();

    struct Case {
        const char* what;
        std::vector<uint8_t> state;
        bool refusingStartPoint;
        std::string told;
    };
    const Case cases[] = {
        {"bytes cut short", std::vector<uint8_t>(states[0].begin(), states[0].begin() + states[0].size() / 2), false,
         "the saved state of level 1: "},
        {"the state of another level", states[1], false, "it is the state of another level"},
        {"an object's record refused", states[0], true, "cStartPoint::restore(): the record is not a start point's"},
    };
    const fs::path aside = commonDir() / "Roadwright/profiles/00000001.save.damaged";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sProfileSaveFile save;
        save.levels.push_back({0, c.state});
        save.levels.push_back({1, states[1]});
        const std::string bytes = encodeSaveFile(save);
        {
            std::unique_ptr<Engine::iFile> file = Engine::getFileSystem()->createFile("profiles/00000001.save", true);
            file->write(bytes.data(), uint32_t(bytes.size()));
            file->close();
        }
        if (c.refusingStartPoint)
            setLevelObjectMaker(eLevelObjectType::StartPoint, makeRefusing<RefusingStartPoint>);
        map = &openMap();
        ASSERT_TRUE(tickUntil([&] { return stands(map); }));
        const size_t told = messageBoxes().size();
        clickAt(map->getLevelNode(0)->getPosition());
        if (c.refusingStartPoint)
            installLevelMakers();
        ASSERT_TRUE(playing(0));

        ASSERT_TRUE(fs::exists(aside)) << (messageBoxes().size() > told ? messageBoxes().back().text : "");
        EXPECT_EQ(readFile(aside), bytes) << "the saved game as it was";
        ASSERT_EQ(messageBoxes().size(), told + 1);
        const std::string text = messageBoxes().back().text;
        EXPECT_EQ(text.rfind("The saved state of level 1 cannot be continued.", 0), 0u) << text;
        EXPECT_NE(text.find(c.told), std::string::npos) << text;
        EXPECT_NE(text.find(aside.string()), std::string::npos) << text;

        getTacticMap()->exitToStrategicMap();
        ASSERT_TRUE(onTheMap());
        getGame()->saveProfile();
        EXPECT_NE(readFile(saveOnDisk()), bytes) << "the level's new state saved";
        EXPECT_EQ(readFile(aside), bytes) << "the copy stays";
        closeGame();
        ASSERT_TRUE(Engine::getFileSystem()->deleteFile("profiles/00000001.save.damaged"));
    }
}

TEST_F(StrategicMap, ANewProfilesFirstGameOpensLevelZeroAndCountsTheStart)
{
    start(false);
    Engine::switchPlayer(L"Eve");
    ASSERT_FALSE(fs::exists(commonDir() / "Roadwright/profiles/00000001.xml"));
    EXPECT_EQ(Engine::cProfileManager::getInt("started"), 0);
    Engine::cProfileManager::setBool("LevelOpen0", false);
    cStrategicMap& map = openMap();
    // Without comics the intro's end comes at once.
    EXPECT_TRUE(map.isVisible());
    EXPECT_EQ(Engine::cProfileManager::getInt("started"), 1);
    EXPECT_TRUE(map.getLevelNode(0)->isEnabled());
    EXPECT_TRUE(fs::exists(commonDir() / "Roadwright/profiles/00000001.xml")) << "the profile is written";
    EXPECT_FALSE(map.isFirstStart());
}

TEST_F(StrategicMap, TheCommandLinesLevelOpensAtOnceWithoutAPlayer)
{
    start(false);
    Shell::startGame(L" 1");
    ASSERT_NE(getStrategicMap(), nullptr);
    ASSERT_NE(getTacticMap(), nullptr);
    EXPECT_TRUE(getTacticMap()->isShowEffectRunning());
    EXPECT_EQ(Engine::cProfileManager::getInt("CurrentLevel"), 1);
    EXPECT_TRUE(Engine::cProfileManager::getBool("LevelOpen1"));
    ASSERT_TRUE(playing(1));
    getTacticMap()->getLevelModel().setLevelCompleted(true);
    getTacticMap()->exitLevel(0, sResources{});
    ASSERT_TRUE(playing(0));
    EXPECT_FALSE(fs::exists(commonDir() / "Roadwright/profiles")) << "a direct start saves nothing";
}

TEST_F(StrategicMap, StartAGameLoadsTheGameAndShowsItsMapAndTheMapsButtonGoesBack)
{
    start();
    Shell::showMainMenu();
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
    clickAt(getMainMenu()->getStartButton()->getPosition());
    EXPECT_NE(getGame(), nullptr);
    EXPECT_NE(getLogLoad(), nullptr);
    ASSERT_TRUE(tickUntil([] { return getStrategicMap() && getMainMenu() == nullptr && getLogLoad() == nullptr; }));
    cStrategicMap& map = *getStrategicMap();
    ASSERT_TRUE(tickUntil([&] { return stands(&map); }));
    EXPECT_TRUE(map.getLevelNode(0)->isEnabled());
    EXPECT_FALSE(map.getLevelNode(1)->isEnabled());
    EXPECT_FALSE(getTacticMap()->isVisible()) << "the level screen waits hidden";
    tick();
    const rwtest::Picture shot = screenshot();
    EXPECT_TRUE(rwtest::near(shot.at(20, 20), 0x9CC9E8, 6)) << "the sea around the valley";
    EXPECT_TRUE(rwtest::near(shot.at(290, 420), 0xE0873A, 6)) << "the open node of level 0";

    // The button's click, seen before the tick ends: the pause menu is
    // queued with the map and the game, not left to them.
    cGameMenu* pause = getGameMenu();
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(map.getMainMenuButton()->getOnClick(), nullptr);
    map.getMainMenuButton()->getOnClick()(map.getMainMenuButton());
    EXPECT_TRUE(fs::exists(saveOnDisk()));
    EXPECT_TRUE(Engine::cViewManager::isQueuedForDestroy(pause));
    EXPECT_TRUE(Engine::cViewManager::isQueuedForDestroy(&map));
    ASSERT_TRUE(tickUntil([] { return getMainMenu() && getStrategicMap() == nullptr && getGame() == nullptr; }));
    EXPECT_EQ(getTacticMap(), nullptr);
    ASSERT_TRUE(tickUntil([] { return stands(getMainMenu()); }));
}

TEST_F(StrategicMap, TheNodesAskForTheirStepOutsideTheLevelAndALevelNodesClickFinishesIt)
{
    start();
    rwtest::RecordingTutorial& tutorial = *m_tutorial;
    cStrategicMap& map = openMap();
    tick();
    const std::vector<rwtest::sStepRequest> asked = tutorial.requestsFor(54);
    ASSERT_FALSE(asked.empty());
    for (const rwtest::sStepRequest& request : asked) {
        EXPECT_EQ(request.kind, eTipKind::Action);
        EXPECT_FALSE(request.inLevel);
        EXPECT_FALSE(request.follow);
    }
    EXPECT_EQ(asked.front().target, map.getLevelNode(0));
    // A locked valley is not where the way in lies.
    for (const rwtest::sStepRequest& request : asked)
        EXPECT_EQ(request.target, map.getLevelNode(0));
    EXPECT_TRUE(tutorial.finished.empty());

    // Found the way into a level without the tip: the step is done all the same.
    clickAt(map.getLevelNode(0)->getPosition());
    EXPECT_EQ(tutorial.finished, std::vector<int32_t>{54});
}

// While the tutorial's tip points at one open node, a click on another open
// node is lost: no level opens and the step waits; the node it points at
// opens its level.
TEST_F(StrategicMap, WhileTheTipPointsAtOneNodeAClickOnAnotherOpenNodeIsLost)
{
    start();
    cStrategicMap& map = openMap();
    Engine::cProfileManager::setBool("LevelOpen1", true);
    map.updateLevelNodes();
    ASSERT_TRUE(stands(&map));
    ASSERT_TRUE(map.getLevelNode(1)->isEnabled());
    m_tutorial->tipTarget = map.getLevelNode(0);

    clickAt(map.getLevelNode(1)->getPosition());
    EXPECT_TRUE(getTacticMap() == nullptr || !getTacticMap()->isShowEffectRunning()) << "no level opens";
    EXPECT_TRUE(m_tutorial->finished.empty());
    EXPECT_EQ(m_tutorial->tipTarget, map.getLevelNode(0)) << "the tip still waits";
    EXPECT_TRUE(map.getLevelNode(1)->isVisible());

    clickAt(map.getLevelNode(0)->getPosition());
    EXPECT_EQ(m_tutorial->finished, std::vector<int32_t>{54});
    ASSERT_NE(getTacticMap(), nullptr);
    EXPECT_TRUE(getTacticMap()->isShowEffectRunning()) << "the node the tip points at opens level 0";
}

// The map's two switches: a closed valley's fog shows while the fog switch
// is on, and every node's number while the numbers switch is on.
TEST_F(StrategicMap, TheFogAndNumberSwitchesDecideWhatTheNodesShow)
{
    start();
    cStrategicMap& map = openMap();
    EXPECT_TRUE(map.getShowFog());
    EXPECT_FALSE(map.getShowNumbers());
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        map.setShowFog(on);
        map.setShowNumbers(on);
        map.updateLevelNodes();
        EXPECT_EQ(map.getShowFog(), on);
        EXPECT_EQ(map.getShowNumbers(), on);
        EXPECT_EQ(map.getLevelNode(1)->getFogPiece()->getOwnVisible(), on) << "a closed valley";
        EXPECT_FALSE(map.getLevelNode(0)->getFogPiece()->getOwnVisible()) << "an open valley";
        EXPECT_EQ(map.getLevelNode(1)->getNumberLabel()->getOwnVisible(), on);
    }
}

} // namespace
