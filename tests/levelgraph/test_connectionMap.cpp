// The connection floods, the shared paths inside buildings and the room
// for waiting men that the counts of the player's points give.
#include "game/level/graph/connectionMap.h"
#include "graphFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using enum eArcType;

// The indices come out in the order of g.points, so the expected lists in these tests have to be
// written in ascending order.
std::vector<int32_t> flagged(const sTestGraph& g, bool player)
{
    std::vector<int32_t> out;
    for (const sPointInfo& point : g.points)
        if (player ? point.playerConnected : point.enemyConnected)
            out.push_back(point.index);
    return out;
}

// The seed's flag is set here and not left to the flood, so a seed whose flood stops at once, as
// at a bunker, still shows up in the result.
void seedPlayer(sTestGraph& g, int32_t point)
{
    g[point].setPlayerConnected(true);
    floodPlayerConnection(g.points, g.objects, point);
}

// The enemy's flood is not handed the objects, so a building cannot stop it; the player's flood
// needs them to halt at a bunker.
void seedEnemy(sTestGraph& g, int32_t point)
{
    g[point].setEnemyConnected(true);
    floodEnemyConnection(g.points, point);
}

TEST(ConnectionFlood, EachSideSpreadsOverItsOwnKindsOfArc)
{
    // Both floods can run on the same graph because each side has its own flag in the point.
    for (int32_t type = 0; type < kArcTypeCount; ++type) {
        sTestGraph g(2);
        g.join(0, 1, static_cast<eArcType>(type), 1.0f);
        seedPlayer(g, 0);
        seedEnemy(g, 0);
        // A built fence ends at the seed itself and stops its own flood
        // there: 3 stops the enemy's and 4 the player's, which spread over
        // neither anyway.
        const bool player = type == 1 || type == 7 || type == 11;
        const bool enemy = type == 2 || type == 7 || type == 13;
        EXPECT_EQ(g[1].playerConnected, player) << type;
        EXPECT_EQ(g[1].enemyConnected, enemy) << type;
    }
}

TEST(ConnectionFlood, AFenceOfTheOtherSideIsReachedButNotPassed)
{
    struct sCase {
        eArcType fence;
        bool player;
        std::vector<int32_t> reached;
    };
    // A flood flags point 1 before the other side's fence halts it there, so 1 is in the list and
    // 2 is not. Point 4 is in none of the lists, since neither flood crosses the fence arc itself.
    const sCase cases[] = {
        {EnemyFence, true, {0, 1}},
        {EnemyFence, false, {0, 1, 2, 3}},
        {PlayerFence, false, {0, 1}},
        {PlayerFence, true, {0, 1, 2, 3}},
    };
    for (const sCase& c : cases) {
        // 0 - 1 - 2 - 3 shared paths; a built fence 1 - 4 ends at 1.
        sTestGraph g(5);
        g.join(0, 1, SharedPath, 1.0f);
        g.join(1, 2, SharedPath, 1.0f);
        g.join(2, 3, SharedPath, 1.0f);
        g.join(1, 4, c.fence, 1.0f);
        if (c.player)
            seedPlayer(g, 0);
        else
            seedEnemy(g, 0);
        EXPECT_EQ(flagged(g, c.player), c.reached) << static_cast<int>(c.fence) << " " << c.player;
    }
}

TEST(ConnectionFlood, ThePlayersStopsAtTheBunkerTheEnemysLeavesIt)
{
    sTestGraph g(4);
    g.join(0, 1, SharedPath, 1.0f);
    g.join(1, 2, SharedPath, 1.0f);
    g.join(2, 3, SharedPath, 1.0f);
    g.objects.place(1, pointObjectType::kBunker);
    seedPlayer(g, 0);
    EXPECT_EQ(flagged(g, true), (std::vector<int32_t>{0, 1}));
    // Seeded on the bunker itself, the enemy's flood spreads both ways, back to 0 and on to 3.
    seedEnemy(g, 1);
    EXPECT_EQ(flagged(g, false), (std::vector<int32_t>{0, 1, 2, 3}));
    // A bunker at the seed stops the player's flood before it starts.
    clearConnections(g.points);
    seedPlayer(g, 1);
    EXPECT_EQ(flagged(g, true), (std::vector<int32_t>{1}));
    // The enemy is not seeded again after the clearing, so an empty list shows that
    // clearConnections wiped both sides' flags.
    EXPECT_TRUE(flagged(g, false).empty());
}

TEST(ConnectionFlood, AChainLongerThanAnyCallStackIsFlooded)
{
    // A flood that made one nested call per point would go 300,000 calls deep here, so the points
    // still to be visited must not be kept on the call stack.
    constexpr int32_t count = 300'000;
    sTestGraph g(count);
    for (int32_t i = 0; i + 1 < count; ++i)
        g.join(i, i + 1, PlayerRoad, 1.0f);
    seedPlayer(g, 0);
    EXPECT_TRUE(g[count - 1].playerConnected);
    EXPECT_EQ(flagged(g, true).size(), static_cast<std::size_t>(count));
}

TEST(BuildingPoints, AnyArcBetweenTwoPointsOfABuildingBecomesASharedPath)
{
    // Points 1, 2, 3 belong to one building; 0 and 4 lie outside.
    sTestGraph g(5);
    g.join(0, 1, PlayerRoad, 1.0f);
    g.join(1, 2, DamagedRoad, 1.0f);
    g.join(2, 3, EnemyFence, 1.0f);
    g.join(1, 3, WaterRoute, 1.0f);
    g.join(3, 4, DamagedRoad, 1.0f);
    // The points are listed out of order on purpose: the arc of every pair must be found whichever
    // of the two comes first.
    const int32_t building[] = {2, 1, 3};
    joinBuildingPoints(g.points, building);
    // Each end keeps its own record of the arc, so the kind is checked from both sides.
    for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {1, 3}}) {
        EXPECT_EQ(g[a].findArc(b)->type, 7) << a << "-" << b;
        EXPECT_EQ(g[b].findArc(a)->type, 7) << b << "-" << a;
    }
    EXPECT_EQ(g[0].findArc(1)->type, 1);
    EXPECT_EQ(g[3].findArc(4)->type, 0);
    // Point 2 had the enemy fence to 3. Once that arc is a shared path, the point must no longer
    // report a fence ending there, or floods would still halt at it.
    EXPECT_FALSE(g[2].hasBuiltFenceArc(false, true));
    seedPlayer(g, 0);
    seedEnemy(g, 3);
    // The player enters by the road 0 - 1, crosses the building and stops before the damaged road
    // 3 - 4. The enemy, starting at 3, cannot leave over the player's road to 0.
    EXPECT_EQ(flagged(g, true), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(flagged(g, false), (std::vector<int32_t>{1, 2, 3}));
}

TEST(ConnectionCounts, CountTheConnectedPointsAndThoseWithoutAnObject)
{
    sTestGraph g(5);
    for (int32_t p : {0, 1, 2, 4})
        g[p].setPlayerConnected(true);
    g[3].setEnemyConnected(true);
    // Point 1 counts as connected but not as free, giving 4 and 3. Point 3 is connected for the
    // enemy alone and enters neither count.
    g.objects.place(1, kWarehouseType);
    g.objects.place(3, kWarehouseType);
    sConnectionMap map;
    map.countPoints(g.points, g.objects);
    EXPECT_EQ(map.m_connectedPointCount, 4);
    EXPECT_EQ(map.m_freePointCount, 3);
}

TEST(ConnectionCounts, TheRoomForWaitingMenFollowsTheMenAndThePoints)
{
    struct sCase {
        int32_t men, free, connected;
        float freeRatio, objectRatio;
        int32_t freeRoom, objectRoom;
    };
    // Up to free + connected men, both ratios are men / (free + connected). Above that, the free
    // ratio is 1 and the object ratio 1 + (men - free) / connected: 12 men with 2 and 4 give 1 +
    // 10 / 4 = 3.5. Room is the ratio rounded up, so 3.5 holds 4 and 5/9 holds 1.
    const sCase cases[] = {
        {5, 3, 6, 5.0f / 9.0f, 5.0f / 9.0f, 1, 1},
        {12, 2, 4, 1.0f, 3.5f, 1, 4},
        {9, 3, 6, 1.0f, 1.0f, 1, 1},    // exactly f + c men: both 9/9
        {10, 3, 6, 1.0f, 1.0f + 7.0f / 6.0f, 1, 3},
        {0, 3, 6, 0.0f, 0.0f, 0, 0},    // no men: no room
        // No connected point: nothing to divide by, and no room anywhere.
        {0, 0, 0, 0.0f, 0.0f, 0, 0},
        {7, 0, 0, 0.0f, 0.0f, 0, 0},
    };
    for (const sCase& c : cases) {
        sConnectionMap map;
        map.m_freePointCount = c.free;
        map.m_connectedPointCount = c.connected;
        map.computeRatios(c.men);
        const auto label = testing::Message() << c.men << " men, " << c.free << " free, " << c.connected << " connected";
        EXPECT_FLOAT_EQ(map.m_freePointRatio, c.freeRatio) << label;
        EXPECT_FLOAT_EQ(map.m_objectPointRatio, c.objectRatio) << label;
        EXPECT_EQ(map.getPointCapacity(kNoPointObject), c.freeRoom) << label;
        EXPECT_EQ(map.getPointCapacity(kWarehouseType), c.objectRoom) << label;
        EXPECT_EQ(map.getPointCapacity(pointObjectType::kIdol), 0) << label;
    }
}

TEST(ConnectionCounts, BeforeTheFirstComputationAFreePointHoldsOneAndAnObjectTwo)
{
    const sConnectionMap map;
    EXPECT_EQ(map.m_connectedPointCount, 1);
    EXPECT_EQ(map.m_freePointCount, 1);
    EXPECT_EQ(map.getPointCapacity(kNoPointObject), 1);
    EXPECT_EQ(map.getPointCapacity(kWarehouseType), 2);
}

TEST(ConnectionCounts, RatiosThatAreNoPositiveNumberGiveNoRoom)
{
    sConnectionMap map;
    // NAN fails every ordered comparison, and turning it or INFINITY into an integer is undefined
    // in C++, so the ratio has to be checked before it is rounded to a room.
    for (float ratio : {INFINITY, NAN, -3.0f, 0.0f}) {
        map.m_freePointRatio = ratio;
        map.m_objectPointRatio = ratio;
        EXPECT_EQ(map.getPointCapacity(kNoPointObject), 0) << ratio;
        EXPECT_EQ(map.getPointCapacity(kWarehouseType), 0) << ratio;
    }
}

TEST(ConnectionCounts, OnlyPortsPlayerCatapultsIdolsAndPlayerFencesHoldNoMen)
{
    for (int32_t type = 0; type < 27; ++type) {
        // These are object types, not arc types: 3, 5 and 6 have nothing to do with the fence arcs
        // of the same numbers.
        const bool none = type == 16 || type == 6 || type == 5 || type == 3;
        EXPECT_EQ(canHoldMen(type), !none) << type;
    }
    EXPECT_TRUE(isEnemyBuildingType(15));
    EXPECT_TRUE(isEnemyBuildingType(7));
    EXPECT_FALSE(isEnemyBuildingType(8));
}

}  // namespace
