// The planned fences of the shipped valley level, drawn on the offscreen
// device: each place tile shows its picture of pegged-out stakes, and
// nothing of the fence draws over it as a plain white band.
#include "engine/core/profileManager.h"
#include "game/level/storage.h"
#include "game/common/profileVariables.h"
#include "game/screen/tacticMap.h"
#include "game/units/enemyFence.h"
#include "game/units/playerFence.h"
#include "game/units/unitMakers.h"
#include "tests/support/levelFixture.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using rwtest::near;

// The stake of the player's place tile and the enemy's.
constexpr uint32_t kStake = 0xA0703C;
constexpr uint32_t kWhite = 0xFFFFFF;

class ValleyFenceTest : public rwtest::TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        registerUnitMakers();
        startScreen({.dataFrom = RW_GAME_DATA});
        Engine::cProfileManager::setInt(profileKey::currentLevel, 3);
        screen().initialize(true);
        moveMouse(400, 300);
        tickUntil([this] { return !screen().isLevelEffectRunning(); }, 1000);
        ASSERT_FALSE(screen().isLevelEffectRunning());
        screen().startPlay();
        tick();
        tick();
    }
};

TEST_F(ValleyFenceTest, APlannedFenceTileShowsItsStakesNotAWhiteBand)
{
    std::vector<cFence*> planned;
    for (const auto& [serial, fence] : Engine::cStorage<cPlayerFence, 0>::getInstances())
        fence->updateView(false);
    tick();
    for (const auto& [serial, fence] : Engine::cStorage<cPlayerFence, 0>::getInstances()) {
        if (fence->getLevel() == 0 && fence->isVisible() && fence->getTiles().size() >= 3)
            planned.push_back(fence);
    }
    ASSERT_FALSE(planned.empty());
    const rwtest::Picture shot = screenshot();
    for (cFence* fence : planned) {
        const cTileButton* tile = fence->getTiles()[fence->getTiles().size() / 2];
        ASSERT_TRUE(tile->isVisible());
        const Vector2 at = tile->getPosition();
        // Around the tile's centre: stakes in their wood colour, and no
        // white pixel anywhere.
        int stakes = 0;
        int whites = 0;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                const uint32_t pixel =
                    shot.at(static_cast<int>(std::lround(at.x)) + dx, static_cast<int>(std::lround(at.y)) + dy);
                stakes += near(pixel, kStake, 16) ? 1 : 0;
                whites += near(pixel, kWhite, 8) ? 1 : 0;
            }
        EXPECT_GT(stakes, 0) << "no stake around (" << at.x << ", " << at.y << ")";
        EXPECT_EQ(whites, 0) << "white around (" << at.x << ", " << at.y << ")";
    }
}

} // namespace
