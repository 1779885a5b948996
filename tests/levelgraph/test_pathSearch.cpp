// The shortest paths for men and for road planning on small hand-built
// graphs: costs that flip the route, the refusals of each arc kind and
// side, and the edge cases of starts, goals and failures.
#include "game/level/graph/pathSearch.h"
#include "graphFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Path = std::vector<int32_t>;
using enum eArcType;

constexpr bool kFriend = true;
constexpr bool kEnemy = false;

// The defaults are a friend at full speed with both checks off, so a call names just what its case
// is about. Designated initializers must follow the order of these fields.
struct sMove {
    float speed = 1.0f;
    bool friendSide = kFriend;
    bool fenceCheck = false;
    bool idolCheck = false;
};

// Each call makes a new search, so whatever a test reads afterwards, or finds left over from an
// earlier call, lies in the points of g: their distance and parent.
bool walk(sTestGraph& g, int32_t from, int32_t to, Path& path, const sMove& move = {})
{
    cPathSearch search;
    return search.findPath(g.points, g.objects, from, to, path, move.speed, move.friendSide, move.fenceCheck,
                           move.idolCheck);
}

// 0 -> 3 over a road through 1 (10 + 10) or cross-country through 2 (6 + 6).
sTestGraph roadOrField()
{
    sTestGraph g(4);
    g.join(0, 1, PlayerRoad, 10.0f);
    g.join(1, 3, PlayerRoad, 10.0f);
    g.join(0, 2, DamagedRoad, 6.0f);
    g.join(2, 3, DamagedRoad, 6.0f);
    return g;
}

TEST(FindPath, TheMansSpeedOffRoadDecidesBetweenRoadAndField)
{
    struct sCase {
        float speed;
        Path route;
        float length;
    };
    // Off-road length is divided by the speed, road length is not. The route tips at speed 0.6,
    // where the field costs 12 / 0.6 = 20, the same as the road.
    const sCase cases[] = {
        {1.0f, {0, 2, 3}, 12.0f},   // the field is shorter
        {0.5f, {0, 1, 3}, 20.0f},   // at half speed the field costs 24
        {0.55f, {0, 1, 3}, 20.0f},  // the field costs 21.8
        {2.0f, {0, 2, 3}, 6.0f},
    };
    for (const sCase& c : cases) {
        sTestGraph g = roadOrField();
        Path path;
        ASSERT_TRUE(walk(g, 0, 3, path, {.speed = c.speed})) << c.speed;
        EXPECT_EQ(path, c.route) << c.speed;
        // The distance is a cost, not a length on the ground: at speed 2 the field's 12 counts as
        // 6.
        EXPECT_FLOAT_EQ(g[3].distance, c.length) << c.speed;
    }
}

TEST(FindPath, ALongerRoadFlipsTheRouteBack)
{
    sTestGraph g = roadOrField();
    Path path;
    ASSERT_TRUE(walk(g, 0, 3, path, {.speed = 0.5f}));
    EXPECT_EQ(path, (Path{0, 1, 3}));
    // Joining the two points again replaces their arc. Were the old one of 10 still there, the
    // road would cost 20 and win over the field's 24.
    g.join(1, 3, PlayerRoad, 15.0f);  // road now 25, field 24
    ASSERT_TRUE(walk(g, 0, 3, path, {.speed = 0.5f}));
    EXPECT_EQ(path, (Path{0, 2, 3}));
    EXPECT_FLOAT_EQ(g[3].distance, 24.0f);
    // The fence ends at the goal too, but the fence check is off, so just the arc is refused and 3
    // stays reachable by road.
    g.retype(2, 3, PlayerFence);  // the field is fenced off
    ASSERT_TRUE(walk(g, 0, 3, path, {.speed = 0.5f}));
    EXPECT_EQ(path, (Path{0, 1, 3}));
    EXPECT_FLOAT_EQ(g[3].distance, 25.0f);
}

TEST(FindPath, EveryArcKindCostsOrIsRefusedPerSide)
{
    // One arc of length 10 walked at half speed: a road costs 10, off-road
    // 20, and a refused kind leaves the goal unreachable.
    constexpr float refused = -1.0f;
    struct sCase {
        eArcType type;
        float friendCost;
        float enemyCost;
    };
    // The sides differ in one row, EnemyRoad. The enemy pays the road cost on the player's road
    // and bridge, yet the off-road cost on EnemyBridge.
    const sCase cases[] = {
        {DamagedRoad, 20, 20},        {PlayerRoad, 10, 10},
        {EnemyRoad, refused, 10},     {PlayerFence, refused, refused},
        {EnemyFence, refused, refused}, {PlayerFencePlan, 20, 20},
        {EnemyFenceOpen, 20, 20},     {SharedPath, 10, 10},
        {RoadInConstruction, 20, 20}, {WaterRoute, 20, 20},
        {PlayerBridgePlan, refused, refused}, {PlayerBridge, 10, 10},
        {EnemyBridgeOpen, refused, refused},  {EnemyBridge, 20, 20},
    };
    // A kind added to the enumeration without a row here stops the build, so no kind goes
    // untested.
    static_assert(std::size(cases) == kArcTypeCount);
    for (const sCase& c : cases) {
        for (bool side : {kFriend, kEnemy}) {
            sTestGraph g(2);
            g.join(0, 1, c.type, 10.0f);
            Path path;
            const float expected = side ? c.friendCost : c.enemyCost;
            // Half speed is what tells road from off-road: at speed 1 both would cost 10 and a
            // kind in the wrong group would pass.
            const bool found = walk(g, 0, 1, path, {.speed = 0.5f, .friendSide = side});
            const auto label = testing::Message() << "type " << static_cast<int>(c.type) << (side ? " friend" : " enemy");
            if (expected == refused) {
                EXPECT_FALSE(found) << label;
                EXPECT_TRUE(path.empty()) << label;
                EXPECT_EQ(g[1].distance, kNoPathDistance) << label;
            } else {
                EXPECT_TRUE(found) << label;
                EXPECT_EQ(path, (Path{0, 1})) << label;
                EXPECT_FLOAT_EQ(g[1].distance, expected) << label;
            }
        }
    }
}

TEST(FindPath, FromTheGoalItselfIsATwoPointPathOfLengthZero)
{
    sTestGraph g(3);
    g.join(0, 1, PlayerRoad, 5.0f);
    Path path;
    for (int32_t point : {0, 2}) {  // 2 has no arc at all
        // A stale distance is planted to show that the search writes the 0 even when there is
        // nothing to search.
        g[point].distance = 42.0f;
        ASSERT_TRUE(walk(g, point, point, path)) << point;
        EXPECT_EQ(path, (Path{point, point}));
        EXPECT_EQ(g[point].distance, 0.0f);
    }
}

TEST(FindPath, AnUnreachableGoalFailsWithAnEmptyPath)
{
    sTestGraph g(4);
    g.join(0, 1, PlayerRoad, 5.0f);
    g.join(2, 3, PlayerRoad, 5.0f);
    // The path starts out filled, so finding it empty proves that a failing search clears it and
    // does not just leave it alone.
    Path path{7, 7};
    EXPECT_FALSE(walk(g, 0, 3, path));
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(g[3].distance, kNoPathDistance);
    EXPECT_EQ(g[3].parent, -1);
    // Point 1 was reached before the search ran out of points, and its distance stays in the graph
    // although the search failed.
    EXPECT_EQ(g[1].distance, 5.0f);
}

TEST(FindPath, PointsOutsideTheGraphFail)
{
    sTestGraph g(2);
    g.join(0, 1, PlayerRoad, 5.0f);
    Path path{1};
    EXPECT_FALSE(walk(g, -1, 1, path));
    EXPECT_TRUE(path.empty());
    // 2 is the first index past the end of a graph of two points.
    EXPECT_FALSE(walk(g, 0, 2, path));
    // Start and goal are equal here, so the range has to be checked before the shortcut for a path
    // from a point to itself.
    EXPECT_FALSE(walk(g, 5, 5, path));
}

TEST(FindPath, AFriendNeverUsesAnEnemyRoadWhileAnEnemyWalksItAtRoadCost)
{
    sTestGraph g(3);
    g.join(0, 1, EnemyRoad, 10.0f);
    g.join(1, 2, DamagedRoad, 10.0f);
    Path path;
    EXPECT_FALSE(walk(g, 0, 2, path, {.speed = 0.5f}));
    EXPECT_TRUE(path.empty());
    // The enemy road costs its plain 10, while the damaged road doubles to 20 at half speed.
    ASSERT_TRUE(walk(g, 0, 2, path, {.speed = 0.5f, .friendSide = kEnemy}));
    EXPECT_EQ(path, (Path{0, 1, 2}));
    EXPECT_FLOAT_EQ(g[2].distance, 10.0f + 20.0f);
}

TEST(FindPath, AFriendNeitherEntersNorLeavesAnEnemyBuilding)
{
    for (int32_t building : {pointObjectType::kBunker, pointObjectType::kEnemyCatapult}) {
        // 0 - 1 - 3 short through the building, 0 - 2 - 3 long around it.
        sTestGraph g(4);
        g.join(0, 1, PlayerRoad, 1.0f);
        g.join(1, 3, PlayerRoad, 1.0f);
        g.join(0, 2, PlayerRoad, 10.0f);
        g.join(2, 3, PlayerRoad, 10.0f);
        g.objects.place(1, building);
        Path path;
        ASSERT_TRUE(walk(g, 0, 3, path)) << building;
        EXPECT_EQ(path, (Path{0, 2, 3})) << building;
        // The three refusals are the building as goal, as start, and as both. The last shows that
        // the start is checked before the shortcut for equal points.
        EXPECT_FALSE(walk(g, 0, 1, path)) << building;
        EXPECT_FALSE(walk(g, 1, 3, path)) << building;
        EXPECT_FALSE(walk(g, 1, 1, path)) << building;
        EXPECT_TRUE(path.empty());
        // The enemy goes through and starts there.
        ASSERT_TRUE(walk(g, 0, 3, path, {.friendSide = kEnemy})) << building;
        EXPECT_EQ(path, (Path{0, 1, 3})) << building;
        EXPECT_TRUE(walk(g, 1, 3, path, {.friendSide = kEnemy})) << building;
    }
}

TEST(FindPath, TheFenceCheckKeepsEachSideOffPointsWhereTheOthersBuiltFenceEnds)
{
    // 0 - 1 - 3 short, 0 - 2 - 3 long; a built fence 1 - 4 ends at 1.
    struct sCase {
        eArcType fence;
        bool friendSide;
        bool fenceCheck;
        Path route;
    };
    // The shared paths are open to both sides and the fence arc 1 - 4 lies on neither route, so a
    // detour through 2 can come from nothing but the refusal of point 1.
    const sCase cases[] = {
        {EnemyFence, kFriend, true, {0, 2, 3}},
        {EnemyFence, kFriend, false, {0, 1, 3}},
        {PlayerFence, kFriend, true, {0, 1, 3}},  // his own side's fence does not stop him
        {PlayerFence, kEnemy, true, {0, 2, 3}},
        {PlayerFence, kEnemy, false, {0, 1, 3}},
        {EnemyFence, kEnemy, true, {0, 1, 3}},
    };
    for (const sCase& c : cases) {
        sTestGraph g(5);
        g.join(0, 1, SharedPath, 1.0f);
        g.join(1, 3, SharedPath, 1.0f);
        g.join(0, 2, SharedPath, 10.0f);
        g.join(2, 3, SharedPath, 10.0f);
        g.join(1, 4, c.fence, 1.0f);
        Path path;
        ASSERT_TRUE(walk(g, 0, 3, path, {.friendSide = c.friendSide, .fenceCheck = c.fenceCheck}));
        EXPECT_EQ(path, c.route) << static_cast<int>(c.fence) << " " << c.friendSide << " " << c.fenceCheck;
    }
}

TEST(FindPath, TheIdolCheckTurnsOnlyEnemiesAway)
{
    struct sCase {
        bool friendSide;
        bool idolCheck;
        Path route;
    };
    // The third row has the check on and an idol in the way, and the friend still takes the short
    // route.
    const sCase cases[] = {
        {kEnemy, true, {0, 2, 3}},
        {kEnemy, false, {0, 1, 3}},
        {kFriend, true, {0, 1, 3}},
    };
    for (const sCase& c : cases) {
        sTestGraph g(4);
        g.join(0, 1, SharedPath, 1.0f);
        g.join(1, 3, SharedPath, 1.0f);
        g.join(0, 2, SharedPath, 10.0f);
        g.join(2, 3, SharedPath, 10.0f);
        g.objects.placeIdol(1);
        Path path;
        ASSERT_TRUE(walk(g, 0, 3, path, {.friendSide = c.friendSide, .idolCheck = c.idolCheck}));
        EXPECT_EQ(path, c.route) << c.friendSide << " " << c.idolCheck;
    }
}

TEST(FindPath, WithoutSpeedOffRoadArcsAreNotWalkedButRoadsAre)
{
    // Dividing by these speeds would give an infinite or a negative cost, and a negative one would
    // break the rule that a point's distance is final once it is taken out.
    for (float speed : {0.0f, -1.0f}) {
        sTestGraph g = roadOrField();
        Path path;
        ASSERT_TRUE(walk(g, 0, 3, path, {.speed = speed}));
        EXPECT_EQ(path, (Path{0, 1, 3}));
        // Point 2 has off-road arcs alone, so the road that leads on to 3 does not help to reach
        // it either.
        EXPECT_FALSE(walk(g, 0, 2, path, {.speed = speed}));
        EXPECT_EQ(g[2].distance, kNoPathDistance);
    }
}

TEST(FindPath, TheSearchOverwritesWhatTheLastOneLeft)
{
    sTestGraph g = roadOrField();
    Path path;
    ASSERT_TRUE(walk(g, 0, 3, path));
    // The first search left 3 with distance 12 and parent 2, and 1 with distance 10 and parent 0.
    // Point 1 gets 10 again, so its new parent 3 is what shows that it was rewritten.
    ASSERT_TRUE(walk(g, 3, 1, path));
    EXPECT_EQ(g[3].distance, 0.0f);
    EXPECT_EQ(g[3].parent, 3);
    EXPECT_EQ(g[1].distance, 10.0f);
    EXPECT_EQ(g[1].parent, 3);
}

// ---- road planning --------------------------------------------------------

bool plan(sTestGraph& g, int32_t from, int32_t to, Path& path)
{
    // Planning takes no speed, side or checks: what blocks it is fixed, and enemy fences and enemy
    // buildings count without being asked for.
    cPathSearch search;
    return search.findRoadPath(g.points, g.objects, from, to, path);
}

TEST(FindRoadPath, EveryArcCostsItsLengthWhateverItsKind)
{
    sTestGraph g = roadOrField();
    Path path;
    ASSERT_TRUE(plan(g, 0, 3, path));
    EXPECT_EQ(path, (Path{0, 2, 3}));
    EXPECT_FLOAT_EQ(g[3].distance, 12.0f);
    // 15 + 6 = 21 for the field against 10 + 10 for the road. No speed enters, so the kinds of the
    // arcs do not matter to the cost.
    g.join(0, 2, DamagedRoad, 15.0f);  // the field is now 21, the road 20
    ASSERT_TRUE(plan(g, 0, 3, path));
    EXPECT_EQ(path, (Path{0, 1, 3}));
    EXPECT_FLOAT_EQ(g[3].distance, 20.0f);
}

TEST(FindRoadPath, OnlyPlannedFencesAndUnbuiltPlayerBridgesAreRefused)
{
    for (int32_t type = 0; type < kArcTypeCount; ++type) {
        sTestGraph g(2);
        g.join(0, 1, static_cast<eArcType>(type), 7.0f);
        // A built fence arc ends at both points: the enemy's refuses them
        // as points, which is not what this case is about.
        if (type == static_cast<int32_t>(EnemyFence))
            continue;
        Path path;
        // The three are PlayerFencePlan, EnemyFenceOpen and PlayerBridgePlan. A built player fence
        // and an enemy road, which a friend on foot may not take, are accepted at their length.
        const bool refused = type == 5 || type == 6 || type == 10;
        EXPECT_EQ(plan(g, 0, 1, path), !refused) << type;
        if (!refused) {
            EXPECT_FLOAT_EQ(g[1].distance, 7.0f) << type;
        }
    }
}

TEST(FindRoadPath, EnemyFencesAndEnemyBuildingsBlockThePlanAlsoAtItsStart)
{
    // 0 - 1 - 3 short, 0 - 2 - 3 long.
    auto make = [] {
        sTestGraph g(5);
        g.join(0, 1, DamagedRoad, 1.0f);
        g.join(1, 3, DamagedRoad, 1.0f);
        g.join(0, 2, DamagedRoad, 10.0f);
        g.join(2, 3, DamagedRoad, 10.0f);
        return g;
    };
    Path path;
    {
        sTestGraph g = make();
        g.join(1, 4, EnemyFence, 1.0f);
        ASSERT_TRUE(plan(g, 0, 3, path));
        EXPECT_EQ(path, (Path{0, 2, 3}));
        EXPECT_FALSE(plan(g, 1, 3, path));
        // Even the path from the point to itself fails, so the start is checked before the
        // shortcut for equal points, as in the search for men.
        EXPECT_FALSE(plan(g, 1, 1, path));
        EXPECT_TRUE(path.empty());
    }
    {
        sTestGraph g = make();
        g.join(1, 4, PlayerFence, 1.0f);  // the player's own fence is no obstacle
        ASSERT_TRUE(plan(g, 0, 3, path));
        EXPECT_EQ(path, (Path{0, 1, 3}));
    }
    {
        sTestGraph g = make();
        g.objects.place(1, pointObjectType::kBunker);
        ASSERT_TRUE(plan(g, 0, 3, path));
        EXPECT_EQ(path, (Path{0, 2, 3}));
        EXPECT_FALSE(plan(g, 1, 3, path));
    }
    {
        sTestGraph g = make();
        // Point 4 has no arcs in this graph, yet the path to itself is found; the failure at point
        // 1 above is thus due to the fence.
        ASSERT_TRUE(plan(g, 4, 4, path));
        EXPECT_EQ(path, (Path{4, 4}));
        EXPECT_EQ(g[4].distance, 0.0f);
        EXPECT_FALSE(plan(g, 0, 4, path));
        EXPECT_TRUE(path.empty());
    }
}

bool planToConnected(sTestGraph& g, int32_t from, Path& path)
{
    cPathSearch search;
    // There is no goal to pass: the search ends at a point with the player's flag, so a test must
    // set those flags first.
    return search.findRoadPathToConnected(g.points, g.objects, from, path);
}

TEST(FindRoadPathToConnected, FromAConnectedPointThePathIsThatPointAlone)
{
    sTestGraph g(2);
    g.join(0, 1, DamagedRoad, 3.0f);
    g[0].setPlayerConnected(true);
    g[1].setPlayerConnected(true);
    Path path;
    ASSERT_TRUE(planToConnected(g, 0, path));
    // The path holds the point once, unlike the two equal entries that the searches with a goal
    // give when start and goal are the same.
    EXPECT_EQ(path, (Path{0}));
    EXPECT_EQ(g[0].distance, 0.0f);
}

TEST(FindRoadPathToConnected, TheNearestConnectedPointByLengthIsChosen)
{
    // 0 - 1 (4) - 2 connected (4); 0 - 3 connected (9); 0 - 4 (1) unconnected.
    sTestGraph g(5);
    g.join(0, 1, DamagedRoad, 4.0f);
    g.join(1, 2, DamagedRoad, 4.0f);
    g.join(0, 3, DamagedRoad, 9.0f);
    // Point 4 is nearer than both connected points, so it would be chosen if the search did not
    // look at the flag.
    g.join(0, 4, DamagedRoad, 1.0f);
    g[2].setPlayerConnected(true);
    g[3].setPlayerConnected(true);
    Path path;
    ASSERT_TRUE(planToConnected(g, 0, path));
    // Length decides, not the number of arcs: 4 + 4 = 8 over two arcs beats 9 over one.
    EXPECT_EQ(path, (Path{0, 1, 2}));
    EXPECT_FLOAT_EQ(g[2].distance, 8.0f);
    // The way to 2 now costs 4 + 6 = 10, more than the 9 to point 3.
    g.join(1, 2, DamagedRoad, 6.0f);
    ASSERT_TRUE(planToConnected(g, 0, path));
    EXPECT_EQ(path, (Path{0, 3}));
}

TEST(FindRoadPathToConnected, RefusedKindsFencesAndBuildingsLeaveItWithoutAPath)
{
    struct sCase {
        const char* name;
        void (*change)(sTestGraph&);
    };
    // The enemy road is refused here although findRoadPath accepts it. In the rows that change the
    // goal, point 1 keeps its player flag, which does not outweigh a fence or a bunker.
    const sCase cases[] = {
        {"enemy road", [](sTestGraph& g) { g.retype(0, 1, EnemyRoad); }},
        {"fence plan", [](sTestGraph& g) { g.retype(0, 1, PlayerFencePlan); }},
        {"open enemy fence", [](sTestGraph& g) { g.retype(0, 1, EnemyFenceOpen); }},
        {"bridge plan", [](sTestGraph& g) { g.retype(0, 1, PlayerBridgePlan); }},
        {"enemy fence at the goal", [](sTestGraph& g) { g.join(1, 2, EnemyFence, 1.0f); }},
        {"bunker at the goal", [](sTestGraph& g) { g.objects.place(1, pointObjectType::kBunker); }},
        {"enemy catapult at the start", [](sTestGraph& g) { g.objects.place(0, pointObjectType::kEnemyCatapult); }},
    };
    for (const sCase& c : cases) {
        sTestGraph g(3);
        g.join(0, 1, DamagedRoad, 2.0f);
        g[1].setPlayerConnected(true);
        Path path;
        // The plan must succeed on the unchanged graph first, otherwise the failure after the
        // change would prove nothing about that change.
        ASSERT_TRUE(planToConnected(g, 0, path)) << c.name;
        c.change(g);
        EXPECT_FALSE(planToConnected(g, 0, path)) << c.name;
        EXPECT_TRUE(path.empty()) << c.name;
    }
}

#ifndef NDEBUG
// A point's distance is final once it is taken out: an arc shorter than
// nothing would make the search hand out a longer path as the shortest.
TEST(FindPath, AnArcShorterThanNothingIsAFaultOfTheGraphNotARoute)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    sTestGraph g = roadOrField();
    // Point 2 is taken out at distance 6, and this arc would then give point 1 a distance of 6 -
    // 30 = -24, less than the start's 0, which is already final.
    g.join(1, 2, PlayerRoad, -30.0f);
    Path path;
    // The text is matched against what the dying process prints, so it has to change together with
    // the message of the check in the search. The check is expected in debug builds, hence the
    // NDEBUG guard.
    EXPECT_DEATH(walk(g, 0, 3, path), "never less than 0");
}
#endif

}  // namespace
