// The comics at their moments, on the built data set with the real comics
// player and its script: the intro at a profile's first start, the comics
// before the first entry into level 4 and into level 8 (played once, not on
// a later entry), and the closing comics after the last level. Each is
// played through as a player would, page by page, and what the comics
// hands on to comes after it: the map, the level, the finished game.
#include "engine/core/profileManager.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/userScreen.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameStrings.h"
#include "game/common/profileVariables.h"
#include "game/screen/tacticMap.h"
#include "game/shell/comicsManager.h"
#include "game/shell/game.h"
#include "game/shell/startScreens.h"
#include "game/shell/strategicMap.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

namespace keys = Engine::platform;

class ComicsMoments : public rwtest::TacticMapTest {
protected:
    void TearDown() override
    {
        if (engineStarted()) {
            Shell::closeScreens();
            m_strings.reset();
            stopEngine();
        }
        Engine::setNewProfileHook(nullptr);
        TacticMapTest::TearDown();
    }

    // The built data with a campaign of nine small levels (the sample's
    // meadow each time), the game's texts and the comics player.
    void start(const wchar_t* player)
    {
        installLevelMakers();
        startEngine({RW_GAME_DATA, {}});
        const std::string levels = readFile(dataDir() / "LevelMap.lvl");
        const size_t from = levels.rfind("<Level ");
        const size_t to = levels.find("</Level>", from) + std::string("</Level>").size();
        std::string campaign = "<Levels>";
        for (int i = 0; i < 9; ++i)
            campaign += levels.substr(from, to - from);
        writeFile(dataDir() / "LevelMap.lvl", campaign + "</Levels>");
        m_strings = std::make_unique<cGameStrings>();
        Engine::setNewProfileHook(resetProfileProgress);
        Engine::switchPlayer(player);
        m_player = new cComicsManager();
    }

    static cStrategicMap& openMap()
    {
        if (!getGame())
            new cGame(nullptr, false);
        return *new cStrategicMap(getGame());
    }

    static constexpr uint32_t kLongFrameMs = 60;

    bool tickUntil(const std::function<bool()>& done, int most = 2000)
    {
        return TacticMapTest::tickUntil(done, most, kLongFrameMs);
    }

    // Plays the comics to its end as a player does: waits for each page's
    // continue button and clicks it (a click anywhere also lets a held
    // comics run on). Returns the pages seen.
    int playThrough()
    {
        int pages = 0;
        while (m_player->isOpen()) {
            const bool ended = tickUntil([this] {
                return m_player->getContinueButton()->isVisible() &&
                       m_player->getState() == Engine::eAlphaBackState::Idle;
            }, 200);
            if (!ended) {
                // Held by an action that waits for a click.
                EXPECT_TRUE(m_player->isAwaiting());
                clickAt({400, 300});
                continue;
            }
            ++pages;
            clickAt(m_player->getContinueButton()->getPosition());
            if (pages > 10)
                break;
        }
        return pages;
    }

    // The level screen plays the level once its zoom is over.
    bool playing(int32_t level)
    {
        return tickUntil([level] {
            const cTacticMap* screen = getTacticMap();
            return screen && !screen->isLevelEffectRunning() && screen->isVisible() && screen->isEnabled() &&
                   Engine::cProfileManager::getInt(profileKey::currentLevel) == level;
        });
    }

    // Before the first entry into the level its comics, then the level.
    void entersAfterItsComics(cStrategicMap& map, int32_t level, int32_t comicsId)
    {
        map.openLevel(level, false);
        ASSERT_TRUE(m_player->isShowing());
        EXPECT_EQ(m_player->getCurrentComics(), comicsId);
        EXPECT_FALSE(map.isVisible()) << "the map hides behind the comics";
        EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::currentLevel), level);
        EXPECT_EQ(playThrough(), 2);
        EXPECT_TRUE(playing(level)) << "the level comes after its comics";
    }

    std::unique_ptr<cGameStrings> m_strings;
    cComicsManager* m_player = nullptr;
};

TEST_F(ComicsMoments, TheIntroPlaysAtAProfilesFirstStartAndTheMapComesAfterIt)
{
    start(L"Eve");
    cStrategicMap& map = openMap();
    ASSERT_TRUE(m_player->isShowing());
    EXPECT_EQ(m_player->getCurrentComics(), cComicsManager::comicsIntro);
    EXPECT_FALSE(map.isVisible());
    EXPECT_EQ(playThrough(), 2);
    EXPECT_TRUE(map.isVisible());
    EXPECT_EQ(Engine::cProfileManager::getInt(profileKey::started), 1);
    EXPECT_TRUE(Engine::cProfileManager::getBool("LevelOpen0"));
    EXPECT_TRUE(tickUntil([this] { return !m_player->isVisible(); })) << "the player fades out of the way";
}

TEST_F(ComicsMoments, TheComicsBeforeLevelFourPlaysAtItsFirstEntryOnly)
{
    start(L"Ada");
    Engine::cProfileManager::setInt(profileKey::started, 1);
    cStrategicMap& map = openMap();
    ASSERT_FALSE(m_player->isShowing()) << "no intro for a player who has started";
    entersAfterItsComics(map, 4, cComicsManager::comicsBeforeLevel4);
    ASSERT_FALSE(HasFatalFailure());

    getTacticMap()->exitToStrategicMap();
    ASSERT_TRUE(tickUntil([&map] { return map.isVisible() && map.isEnabled() && !getTacticMap()->isVisible(); }));
    map.openLevel(4, false);
    EXPECT_FALSE(m_player->isShowing()) << "the level has its saved state: no comics again";
    EXPECT_TRUE(playing(4));
}

TEST_F(ComicsMoments, TheComicsBeforeLevelEightPlaysAtItsFirstEntry)
{
    start(L"Ada");
    Engine::cProfileManager::setInt(profileKey::started, 1);
    cStrategicMap& map = openMap();
    entersAfterItsComics(map, 8, cComicsManager::comicsBeforeLevel8);
}

TEST_F(ComicsMoments, TheClosingComicsPlaysAfterTheLastLevelAndThenTheGameIsFinished)
{
    start(L"Ada");
    Engine::cProfileManager::setInt(profileKey::started, 1);
    cStrategicMap& map = openMap();
    map.openLevel(0, false);
    ASSERT_TRUE(playing(0));
    cTacticMap* screen = getTacticMap();
    screen->getLevelModel().setLevelCompleted(true);
    screen->exitLevel(-1, sResources{});
    ASSERT_TRUE(tickUntil([this] { return m_player->isShowing(); })) << "after the way out of the last level";
    EXPECT_EQ(m_player->getCurrentComics(), cComicsManager::comicsClosing);
    cGame* game = getGame();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isFinished()) << "not before the comics is over";
    EXPECT_FALSE(map.isEnabled()) << "a click on the comics is not a click on the map under it";
    const uint64_t serial = game->getSerial();
    EXPECT_EQ(playThrough(), 2);
    ASSERT_TRUE(Engine::cView::isAlive(game) && game->getSerial() == serial);
    EXPECT_TRUE(game->isFinished());
    EXPECT_TRUE(map.isVisible() && map.isEnabled()) << "the map comes back after the comics";
    EXPECT_TRUE(map.getLevelNode(0)->isVisible());
}

} // namespace
