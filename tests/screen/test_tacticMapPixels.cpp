// The first level of the shipped data, built by the level screen from the
// level file as the program builds it and drawn on the offscreen device:
// its graph is the file's, and its ground, water and decorations stand
// where the file puts them; on the first valley wider than the screen they
// move with the scrolled map.
#include "engine/core/profileManager.h"
#include "engine/ui/picture.h"
#include "game/common/profileVariables.h"
#include "game/common/vector2.h"
#include "game/screen/tacticMap.h"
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

class SampleLevelTest : public TacticMapTest {
protected:
    void start(int32_t level)
    {
        installLevelMakers();
        startScreen({.dataFrom = RW_GAME_DATA});
        Engine::cProfileManager::setInt(profileKey::currentLevel, level);
        screen().initialize(true);
        // The entering transition fades the ground in; the pictures are of
        // the ground at its end. The pointer rests mid-screen, away from the
        // edges that scroll the map once play starts.
        moveMouse(400, 300);
        tickUntil([this] { return !screen().isLevelEffectRunning(); }, 1000);
        ASSERT_FALSE(screen().isLevelEffectRunning());
        tick();
    }
};

class FirstLevelTest : public SampleLevelTest {
protected:
    void SetUp() override
    {
        SampleLevelTest::SetUp();
        start(0);
    }
};

// The mill valley, the first one wider than the screen.
class WideLevelTest : public SampleLevelTest {
protected:
    void SetUp() override
    {
        SampleLevelTest::SetUp();
        start(2);
    }
};

TEST_F(FirstLevelTest, TheGraphIsTheFilesWithItsStartPointAndItFitsTheScreen)
{
    ASSERT_EQ(level().getPointCount(), 7);
    // The first valley shows whole: nothing of it lies beyond the screen.
    EXPECT_EQ(level().getSize(), (Vector2{800, 600}));
    EXPECT_FALSE(screen().isScrollable());
    EXPECT_EQ(registered<TestWayPoint>().size(), 7u);
    EXPECT_EQ(registered<TestRoad<DamagedRoad>>().size(), 7u);
    // The player's roads from the camp toward the exit bridge; the last
    // stretch is bare road bed, the first road the player builds.
    EXPECT_EQ(registered<TestRoad<Road>>().size(), 2u);
    EXPECT_TRUE(registered<TestRoad<RoadEnemy>>().empty());
    // The level uses no fence and no bridge road, and has its start point
    // and its exit bridge.
    EXPECT_TRUE(registered<TestFence<PlayerFence>>().empty());
    EXPECT_TRUE(registered<TestFence<PlayerBridgeRoad>>().empty());
    EXPECT_NE(level().getStartPoint(), nullptr);
    EXPECT_NE(level().findBridge(), nullptr);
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

TEST_F(WideLevelTest, EverythingMovesWithTheScrolledMap)
{
    ASSERT_TRUE(screen().isScrollable());
    screen().scroll(-200);
    tick();
    const rwtest::Picture shot = screenshot();
    EXPECT_EQ(screen().getScrollOffset(), 200.0f);
    EXPECT_TRUE(near(shot.at(730, 102), kTreeTop, 6)) << "the tree at level (930, 110)";
    EXPECT_TRUE(near(shot.at(760, 422), kRock, 6)) << "the rock at level (960, 420)";
    EXPECT_TRUE(near(shot.at(560, 512), kGrass, 6)) << "grass where the tree at (560, 520) stood";
}

TEST_F(FirstLevelTest, TheLevelClearsToAnEmptyScreen)
{
    screen().clearLevel();
    tick();
    EXPECT_EQ(level().getPointCount(), 0);
    EXPECT_TRUE(registered<TestWayPoint>().empty());
    const rwtest::Picture shot = screenshot();
    EXPECT_FALSE(near(shot.at(100, 300), kGrass, 6));
    EXPECT_FALSE(near(shot.at(900, 380), kDeepWater, 6));
}

} // namespace
