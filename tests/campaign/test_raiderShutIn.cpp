// A raider shut in by the player's fence, played with the mouse on a small
// level of its own (tests/data/levels/raiderShutIn.lvl): the raiders'
// pilgrim comes in over the gate on his long way to the idol's place, the
// player closes the fence behind him and orders the idol on that place.
// He finds it still to be built, has no way home and is taken back by his
// bunker; the men then build the idol without him standing among them.
#include "tests/campaign/campaignPlayer.h"

#include "game/buildings/idol.h"
#include "game/units/enemyMan.h"
#include "game/units/unitLevel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

// The test files compile in one batch: the names stay in a namespace of
// their own.
namespace raiderShutIn {
namespace {

// The points of the level file.
constexpr int32_t kInnerGate = 2;
constexpr int32_t kOuterGate = 3;
constexpr int32_t kBunker = 4;
constexpr int32_t kIdolPlace = 6;

class RaiderShutIn : public rwtest::CampaignPlayer {
protected:
    // The program on the built data with the test's level file, started on
    // its level; the idol's plan held, as a player who came through the
    // shops before holds it, and the caravan's men come.
    void start()
    {
        namespace fs = std::filesystem;
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(RW_TEST_LEVELS) / "raiderShutIn.lvl", dataDir() / "LevelMap.lvl",
                      fs::copy_options::overwrite_existing);
        startOnLevel(1, false);
        ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
        level().setProductCount(rwtest::kIdolPlan, 1);
        level().updateGlobalResources(true);
        waitForMen();
    }

    // The raider out on the level; null while there is none.
    static cEnemyMan* raider()
    {
        for (iMan* man : level().getEnemies())
            if (auto* enemy = dynamic_cast<cEnemyMan*>(man))
                return enemy;
        return nullptr;
    }
};

TEST_F(RaiderShutIn, ARaiderShutInWhereTheIdolIsOrderedIsTakenBackAndTheIdolIsBuilt)
{
    start();
    ASSERT_TRUE(waitUntil(
        [] {
            const cEnemyMan* pilgrim = raider();
            return pilgrim && pilgrim->getPointIndex() == kOuterGate;
        },
        1500, "the raider at the gate"));
    // The fence, ordered as he comes in over it, closes behind him.
    clickArc(kInnerGate, kOuterGate);
    ASSERT_TRUE(waitUntil(
        [] { return arcTypeBetween(level(), kInnerGate, kOuterGate) == static_cast<int32_t>(eArcType::PlayerFence); },
        1500, "the fence to close"));
    cEnemyMan* pilgrim = raider();
    ASSERT_NE(pilgrim, nullptr) << "the raider went before the fence closed";
    std::vector<int32_t> way;
    EXPECT_FALSE(level().findPathFor(pilgrim, pilgrim->getPointIndex(), kBunker, way, false, false, false))
        << "he is inside, with no way home";
    EXPECT_FALSE(pilgrim->isGoingToSrc()) << "he is on his way to the idol's place";

    placeFromPanel(true, kIdolPlace);
    auto* idol = dynamic_cast<cIdol*>(placedOn(kIdolPlace, true));
    ASSERT_NE(idol, nullptr);
    ASSERT_FALSE(idol->isIdle()) << "the click ordered the idol";

    EXPECT_TRUE(waitUntil([] { return raider() == nullptr; }, 1500, "the raider to be gone"));
    EXPECT_TRUE(waitUntil(
        [idol] { return placedOn(kIdolPlace, true) == idol && idol->getLevel() >= 1 && idol->isIdle(); }, 3000,
        "the idol to stand"));
    EXPECT_EQ(raider(), nullptr) << "a raider stands on the level";
    EXPECT_FALSE(idol->isCarried());
}

} // namespace
} // namespace raiderShutIn
