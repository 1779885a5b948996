// The first level of the shipped data, built by the level screen from the
// level file as the program builds it and drawn on the offscreen device:
// its graph is the file's, and its ground, water and decorations stand
// where the file puts them, before and after the map scrolls.
#include "engine/core/profileManager.h"
#include "engine/ui/picture.h"
#include "game/common/profileVariables.h"
#include "game/common/vector2.h"
#include "game/level/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using enum eLevelObjectType;
using rwtest::near;
using rwtest::TacticMapTest;
using rwtest::TestFence;
using rwtest::TestRoad;
using rwtest::TestWayPoint;

// The palette of the level art.
constexpr uint32_t kDeepWater = 0x2E6F9E;
constexpr uint32_t kGrass = 0x6FA84B;
constexpr uint32_t kTreeTop = 0x3F7A34;
constexpr uint32_t kRock = 0x8C9196;
// Sand under the nearshore water (#7FC4D8 at 55 %).
constexpr uint32_t kShallows = 0xAEC9B7;

class FirstLevelTest : public TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        startScreen({.dataFrom = RW_GAME_DATA});
        Engine::cProfileManager::setInt(profileKey::currentLevel, 0);
        map().initialize(true);
        // The entering transition fades the ground in; the pictures are of
        // the ground at its end. The pointer rests mid-screen, away from the
        // edges that scroll the map once play starts.
        moveMouse(400, 300);
        for (int frame = 0; frame < 1000 && map().isLevelEffectRunning(); ++frame)
            tick();
        ASSERT_FALSE(map().isLevelEffectRunning());
        tick();
    }
};

TEST_F(FirstLevelTest, TheGraphIsTheFilesWithItsRiverAndItsStartPoint)
{
    ASSERT_EQ(map().getPointCount(), 13);
    EXPECT_EQ(map().getSize(), (Vector2{1600, 600}));
    EXPECT_TRUE(map().isScrollable());
    // The water route joins the two banks.
    EXPECT_EQ(map().getPoint(5).findArc(6)->type, 9);
    EXPECT_TRUE(map().getPoint(6).hasWaterRoute());
    EXPECT_EQ(registered<TestWayPoint>().size(), 13u);
    EXPECT_EQ(registered<TestRoad<DamagedRoad>>().size(), 11u);
    // The player's roads from the camp toward the exit bridge; the last
    // stretch is bare road bed, the first road the player builds.
    EXPECT_EQ(registered<TestRoad<Road>>().size(), 2u);
    EXPECT_EQ(registered<TestRoad<RoadEnemy>>().size(), 1u);
    // The level uses no fence and no bridge road, and has its start point
    // and its exit bridge.
    EXPECT_TRUE(registered<TestFence<PlayerFence>>().empty());
    EXPECT_TRUE(registered<TestFence<PlayerBridgeRoad>>().empty());
    EXPECT_NE(map().getStartPoint(), nullptr);
    EXPECT_NE(map().findBridge(), nullptr);
}

TEST_F(FirstLevelTest, GroundWaterAndDecorationsStandWhereTheFilePutsThem)
{
    const rwtest::Picture shot = screenshot();
    EXPECT_TRUE(near(shot.at(100, 300), kGrass, 6)) << "grass of the tile at (100, 300)";
    EXPECT_TRUE(near(shot.at(785, 350), kShallows, 8)) << "the beach before the river";
    EXPECT_TRUE(near(shot.at(200, 92), kTreeTop, 6)) << "the tree at (200, 100)";
    EXPECT_TRUE(near(shot.at(560, 512), kTreeTop, 6)) << "the tree at (560, 520)";
    EXPECT_TRUE(near(shot.at(420, 482), kRock, 6)) << "the rock at (420, 480)";
}

TEST_F(FirstLevelTest, EverythingMovesWithTheScrolledMap)
{
    map().scroll(-600);
    tick();
    const rwtest::Picture shot = screenshot();
    EXPECT_EQ(map().getScrollOffset(), 600.0f);
    EXPECT_TRUE(near(shot.at(300, 380), kDeepWater, 6)) << "the river at level x 900";
    EXPECT_TRUE(near(shot.at(700, 112), kTreeTop, 6)) << "the tree at level (1300, 120)";
    EXPECT_TRUE(near(shot.at(580, 542), kRock, 6)) << "the rock at level (1180, 540)";
    EXPECT_TRUE(near(shot.at(560, 512), kGrass, 6)) << "grass where the tree stood";
}

TEST_F(FirstLevelTest, TheLevelClearsToAnEmptyScreen)
{
    map().clearLevel();
    tick();
    EXPECT_EQ(map().getPointCount(), 0);
    EXPECT_TRUE(registered<TestWayPoint>().empty());
    const rwtest::Picture shot = screenshot();
    EXPECT_FALSE(near(shot.at(100, 300), kGrass, 6));
    EXPECT_FALSE(near(shot.at(900, 380), kDeepWater, 6));
}

} // namespace
