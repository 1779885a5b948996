// The sample campaign played through as a new player meets it: the program
// as main composes it (the award manager, the tutorial, the comics player,
// the scenery, the level questions, the notice box, every table and maker),
// headless on the built data set, from an empty XDG_DATA_HOME, with the
// mouse and the keys beneath the input manager. The player names itself,
// turns the music down on the options page, starts a game, watches the
// intro comics, opens each level from the strategic map in turn and plays
// it to its golden flag by the level's script (the tutorial's tips and the
// awards' presentations seen to on the way, the comics before a level
// watched), watches the closing comics, goes back to the main menu and
// looks at the awards. The program then ends as main ends it, and what it
// wrote is read back by the program's own readers: the save file by the
// game's, and, at the next start, the profile and the settings by the
// engine's.
//
// Every level of the level file needs a script (level00.cpp to
// level09.cpp, each registered with registerLevelScript): a level without
// one fails the play-through by its number. The first level alone, its exit
// leading to the closing comics, is a campaign of its own.
#include "engine/core/core.h"
#include "engine/core/profileManager.h"
#include "engine/core/settings.h"
#include "engine/core/timer.h"
#include "engine/media/soundManager.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/slider.h"
#include "engine/ui/textAnimButton.h"
#include "game/common/profileVariables.h"
#include "game/interface/tutorialManager.h"
#include "game/level/registry.h"
#include "game/shell/awardButton.h"
#include "game/shell/awardManager.h"
#include "game/shell/awards.h"
#include "game/shell/comicsManager.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/gameStart.h"
#include "game/shell/levelQuestions.h"
#include "game/shell/levelRecordHead.h"
#include "game/shell/mainMenu.h"
#include "game/shell/noticeBox.h"
#include "game/shell/options.h"
#include "game/shell/saveFile.h"
#include "game/shell/scenery.h"
#include "game/shell/startScreens.h"
#include "game/shell/strategicMap.h"
#include "tests/campaign/campaignPlayer.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rwtest::stands;

// The play-through's game time runs this many times as fast as the waiting
// frames alone would run it (the timer's time scale). The game's own pace:
// at twice or three times it the first level's script does not get over
// its exit bridge. ROADWRIGHT_CAMPAIGN_SPEED sets another, to measure.
constexpr float kGameSpeed = 1.0f;

float gameSpeed()
{
    const char* text = std::getenv("ROADWRIGHT_CAMPAIGN_SPEED");
    const float speed = text ? std::strtof(text, nullptr) : 0.0f;
    return speed > 0.0f ? speed : kGameSpeed;
}

// The campaign's level file: the sample's whole, or its first level alone.
enum class eCampaign { sample, firstLevelAlone };

class PlayThrough : public rwtest::CampaignPlayer, public ::testing::WithParamInterface<eCampaign> {
protected:
    // As main composes the program, up to its first screens.
    void startAsMain()
    {
        startEngine({RW_GAME_DATA, {}});
        Engine::getTimer()->setTimeScale(gameSpeed());
        if (GetParam() == eCampaign::firstLevelAlone)
            writeFile(dataDir() / "LevelMap.lvl", firstLevelAlone(readFile(dataDir() / "LevelMap.lvl")));
#ifndef NDEBUG
        // As main's debug builds: a registry holding a view that is gone
        // stops the program at the end of the tick.
        if (Engine::cCore* core = Engine::getCore())
            core->setTickEndCallback(checkRegistriesAtTickEnd);
#endif
        // The trade menus are the fixture's own (composedProgram.h).
        Shell::sGameServices services = Shell::installGame({.tradeMenus = Shell::eTradeMenus::callersOwn});
        m_sounds = std::move(services.sounds);
        m_strings = std::move(services.strings);
        Shell::startGame(L"");
    }

    // As main ends after its loop: the progress saved, the screens closed
    // and the player saved, the tables and the engine gone (the settings
    // are written as it goes).
    void endAsMain()
    {
        Shell::saveProgressAtExit();
        Shell::closeScreens();
        m_strings.reset();
        m_sounds.reset();
        stopEngine();
        clearLevelObjectMakers();
    }

    // The level file's first level, its exit bridge leading nowhere: the
    // closing comics come after it.
    static std::string firstLevelAlone(const std::string& levels)
    {
        const size_t from = levels.find("<Level ");
        const size_t to = levels.find("</Level>", from);
        EXPECT_NE(to, std::string::npos) << "the level file has no level";
        std::string level = levels.substr(from, to + std::string("</Level>").size() - from);
        for (size_t at = level.find("NextLevel=\""); at != std::string::npos; at = level.find("NextLevel=\"", at + 1)) {
            const size_t value = at + std::string("NextLevel=\"").size();
            level.replace(value, level.find('"', value) - value, "-1");
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Levels>\n" + level + "\n</Levels>\n";
    }

    // Waits at a player's pace; at most `most` ticks.
    bool waitFor(const std::function<bool()>& done, const std::string& what, int most = 3000)
    {
        return waitUntil(done, most, what);
    }

    // The comics that shows now watched to its end as a player watches it:
    // each page played, then its continue button clicked (a click
    // anywhere lets a comics held for a click run on).
    void watchComics()
    {
        cComicsManager* comics = getComicsManager();
        ASSERT_NE(comics, nullptr);
        ASSERT_TRUE(comics->isShowing());
        const int32_t id = comics->getCurrentComics();
        m_comicsSeen.push_back(id);
        const cComicsManager::sComics& script = comics->getComics(size_t(id));
        size_t pages = 0;
        while (comics->isOpen() && !HasFatalFailure()) {
            ASSERT_LT(pages, script.pages.size()) << "the comics " << id << " does not end";
            // The continue button an earlier comics showed may still stand:
            // only the page's own end lets the click turn it.
            const bool pageOver = tickUntil(
                [comics, &script] {
                    return !comics->isOpen()
                        || (script.pageEnded && comics->getContinueButton()->isVisible()
                            && comics->getState() == Engine::eAlphaBackState::Idle);
                },
                400, kWaitFrameMs);
            if (!comics->isOpen())
                break;
            if (!pageOver) {
                ASSERT_TRUE(comics->isAwaiting()) << "a page of comics " << comics->getCurrentComics()
                                                  << " neither ends nor waits for a click";
                clickScreen({400.0f, 300.0f});
                continue;
            }
            ++pages;
            clickScreen(comics->getContinueButton()->getPosition());
        }
        EXPECT_EQ(pages, script.pages.size()) << "pages of the comics " << id << " played to their end";
    }

    static bool comicsShows()
    {
        const cComicsManager* comics = getComicsManager();
        return comics && comics->isShowing() && comics->isOpen();
    }

    static bool playing(int32_t level)
    {
        return levelInPlay() && Engine::cProfileManager::getInt(profileKey::currentLevel) == level;
    }

    // The map stands with the level's node open to a click.
    static bool mapOffers(int32_t level)
    {
        const cStrategicMap* map = getStrategicMap();
        return stands(map) && !comicsShows() && map->getLevelNode(level) && stands(map->getLevelNode(level));
    }

    // Until the level is in play: through its node when the map asks for
    // a click, through the comics before it when one plays.
    void reachLevel(int32_t level)
    {
        for (int round = 0; round < 6 && !HasFatalFailure(); ++round) {
            ASSERT_TRUE(waitFor([level] { return playing(level) || comicsShows() || mapOffers(level); },
                                "level " + std::to_string(level) + ", its node or its comics"));
            if (playing(level))
                return;
            if (comicsShows()) {
                watchComics();
                continue;
            }
            clickScreen(getStrategicMap()->getLevelNode(level)->getPosition());
            // The zoom onto the node runs before the level shows.
            play(5);
        }
        FAIL() << "level " << level << " does not come into play";
    }

    // Shell::cNoticeBox, cScenery and cLevelQuestions live for the whole
    // run in main, beside the application.
    Shell::cNoticeBox m_notices;
    cScenery m_scenery;
    cLevelQuestions m_questions;
    std::vector<int32_t> m_comicsSeen;
};

TEST_P(PlayThrough, FromANewPlayerThroughEveryLevelToTheAwardsScreen)
{
    startAsMain();
    // Every level of the level file has its script, or the play-through
    // cannot be won: said at once, before the long play.
    const auto levels = static_cast<int32_t>(Shell::levelCount());
    ASSERT_GT(levels, 0);
    std::string unscripted;
    for (int32_t level = 0; level < levels; ++level)
        if (!rwtest::levelScript(level))
            unscripted += (unscripted.empty() ? "" : ", ") + std::to_string(level);
    ASSERT_TRUE(unscripted.empty()) << "levels without a script (tests/campaign/levelNN.cpp): " << unscripted
                                    << " of 0 to " << levels - 1;

    // Nobody has played yet: the player names itself.
    ASSERT_TRUE(waitFor([] { return stands(Engine::cNewUserDialog::getInstance()); }, "the new-user screen"));
    typeText(L"Ada");
    tick();
    key(Engine::platform::keyReturn);
    ASSERT_TRUE(waitFor([] { return stands(getMainMenu()); }, "the main menu"));

    // The music a little lower: the options page's slider, dragged.
    clickScreen(getMainMenu()->getOptionsButton()->getPosition());
    ASSERT_TRUE(waitFor([] { return stands(getOptions()); }, "the options page"));
    const Vector2 thumb = getOptions()->getMusicSlider()->getThumb()->getPosition();
    pointerTo(thumb);
    mouseDown();
    tick();
    pointerTo({thumb.x - 60.0f, thumb.y + 2.0f});
    mouseUp();
    tick();
    const uint32_t music = Engine::getSoundManager()->getMusicVolume();
    EXPECT_LT(music, 80u) << "the shipped settings say 80";
    clickScreen(getOptions()->getOkButton()->getPosition());
    ASSERT_TRUE(waitFor([] { return !getOptions() && stands(getMainMenu()); }, "the main menu again"));

    // A game: the map, and over it the intro.
    clickScreen(getMainMenu()->getStartButton()->getPosition());
    ASSERT_TRUE(waitFor(comicsShows, "the intro comics"));
    EXPECT_EQ(getComicsManager()->getCurrentComics(), cComicsManager::comicsIntro);
    watchComics();
    ASSERT_FALSE(HasFatalFailure());

    for (int32_t level = 0; level < levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const rwtest::LevelScript script = rwtest::levelScript(level);
        reachLevel(level);
        ASSERT_FALSE(HasFatalFailure());
        const int32_t flag = script(*this);
        ASSERT_EQ(flag, 2) << "level " << level << " is not won with the golden flag";
        std::printf("[ campaign ] level %d won golden at %.0f s of the program's time\n", static_cast<int>(level),
                    static_cast<double>(Engine::getTimer()->getTime()));
    }

    // After the last level's bridge, the closing comics, then the map of a
    // finished game.
    ASSERT_TRUE(waitFor(comicsShows, "the closing comics"));
    EXPECT_EQ(getComicsManager()->getCurrentComics(), cComicsManager::comicsClosing);
    watchComics();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([] { return getGame() && getGame()->isFinished() && stands(getStrategicMap()); },
                        "the map of the finished game"));
    std::vector<int32_t> comics{cComicsManager::comicsIntro};
    if (levels > 4)
        comics.push_back(cComicsManager::comicsBeforeLevel4);
    if (levels > 8)
        comics.push_back(cComicsManager::comicsBeforeLevel8);
    comics.push_back(cComicsManager::comicsClosing);
    EXPECT_EQ(m_comicsSeen, comics);
    for (int32_t level = 0; level < levels; ++level) {
        const cStrategicMap::tNode* node = getStrategicMap()->getLevelNode(level);
        ASSERT_NE(node, nullptr) << "level " << level << " has no node on the map";
        const auto& flags = node->getFlags();
        EXPECT_TRUE(std::any_of(flags.begin(), flags.end(), [](const auto& f) { return f.grade == 2; }))
            << "no golden flag beside the node of level " << level;
    }

    // The awards won, and each presented to the player on the way.
    cAwardManager& manager = *getAwardManager();
    std::set<int32_t> won;
    for (int32_t id = 0; id < kAwardCount; ++id)
        if (manager.getAward(id).isGiven())
            won.insert(id);
    EXPECT_EQ(won, std::set<int32_t>(presentedAwards().begin(), presentedAwards().end()));
    EXPECT_TRUE(won.count(int32_t(eAwardId::LastBridge))) << "the last bridge crossed";
    EXPECT_TRUE(won.count(int32_t(eAwardId::GoldenCampaign))) << "every level won golden";
    const cTutorialManager::tSavedBlock tutorial = cTutorialManager::getInstance()->writeState();
    // The tutorial ran: its first tip (the way out of the first level) and
    // every tip the player closed are finished steps. A step whose action
    // the player did before its tip came stays new.
    EXPECT_EQ(tutorial[0], cTutorialManager::kStateDone) << "the first tip";
    for (const int32_t step : closedTips())
        if (step < kTutorialSavedSteps) {
            EXPECT_EQ(tutorial[size_t(step)], cTutorialManager::kStateDone) << "the tip of step " << step << " closed";
        }

    // Back to the main menu, and its awards screen shows them.
    clickScreen(getStrategicMap()->getMainMenuButton()->getPosition());
    ASSERT_TRUE(waitFor([] { return stands(getMainMenu()); }, "the main menu after the game"));
    clickScreen(getMainMenu()->getAwardsButton()->getPosition());
    ASSERT_TRUE(waitFor([] { return stands(getAwards()); }, "the awards screen"));
    for (int32_t id = 0; id < kAwardCount; ++id)
        EXPECT_EQ(getAwards()->getButton(id)->isWon(), won.count(id) == 1) << "award " << id;
    clickScreen(getAwards()->getReturnButton()->getPosition());
    ASSERT_TRUE(waitFor([] { return !getAwards() && stands(getMainMenu()); }, "the main menu after the awards"));
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;

    // The window is closed; the save file as the game reads it.
    endAsMain();
    const fs::path profiles = commonDir() / "Roadwright/profiles";
    sProfileSaveFile saved;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(readFile(profiles / "00000001.save"), saved, why)) << why;
    std::set<int32_t> savedWon;
    for (const sSavedAward& award : saved.awards) {
        if (award.given)
            savedWon.insert(award.id);
        EXPECT_EQ(award.shown, award.given) << "award " << award.id << " was presented as it was won";
    }
    EXPECT_EQ(savedWon, won);
    EXPECT_EQ(saved.tutorial, tutorial);
    std::set<int32_t> recorded;
    for (const sLevelRecord& record : saved.levels) {
        sLevelRecordHead head;
        ASSERT_TRUE(readLevelRecordHead(record.bytes, head, why)) << "level " << record.level << ": " << why;
        EXPECT_EQ(head.completed, 1) << "level " << record.level;
        EXPECT_EQ(std::count(head.grades.begin(), head.grades.end(), 2), 1) << "level " << record.level;
        recorded.insert(record.level);
    }
    std::set<int32_t> all;
    for (int32_t level = 0; level < levels; ++level)
        all.insert(level);
    EXPECT_EQ(recorded, all) << "every level's state";

    // The next start: the player, its profile and the settings as the
    // engine reads them.
    startAsMain();
    ASSERT_TRUE(waitFor([] { return stands(getMainMenu()); }, "the main menu at the next start"));
    EXPECT_EQ(Engine::getProfileManager()->getCurrentUser(), L"Ada");
    EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::started), 1);
    for (int32_t level = 0; level < levels; ++level)
        EXPECT_TRUE(Engine::cProfileManager::getBool(makeIndexedKey(profileKey::levelOpen, level)))
            << "level " << level << " open";
    EXPECT_EQ(Engine::getSoundManager()->getMusicVolume(), music);
    uint32_t stored = 0;
    ASSERT_TRUE(Engine::getSettings()->getUInt("Sound", "Music", stored));
    EXPECT_EQ(stored, music);
    EXPECT_EQ(Engine::getSoundManager()->getSoundVolume(), 80u) << "the sound volume as shipped";
    clickScreen(getMainMenu()->getAwardsButton()->getPosition());
    ASSERT_TRUE(waitFor([] { return stands(getAwards()); }, "the awards screen at the next start"));
    for (int32_t id = 0; id < kAwardCount; ++id)
        EXPECT_EQ(getAwards()->getButton(id)->isWon(), won.count(id) == 1) << "award " << id << " after the restart";
}

INSTANTIATE_TEST_SUITE_P(Campaign, PlayThrough, ::testing::Values(eCampaign::firstLevelAlone, eCampaign::sample),
                         [](const ::testing::TestParamInfo<eCampaign>& info) {
                             return info.param == eCampaign::sample ? "Sample" : "FirstLevelAlone";
                         });

} // namespace
