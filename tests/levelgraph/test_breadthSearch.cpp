// The breadth search and its two walks: the nearest place for a man to
// wait and the nearest connected place to stand.
#include "game/level/graph/pathSearch.h"
#include "graphFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using enum eArcType;

// Accepts what it is told, and writes down the points it tests as targets.
class cRecordingVisitor : public iBreadthSearchVisitor {
public:
    std::function<bool(int32_t)> point = [](int32_t) { return true; };
    std::function<bool(int32_t)> arc = [](int32_t) { return true; };
    std::function<bool(int32_t)> target = [](int32_t) { return false; };
    std::vector<int32_t> tested;

    bool acceptPoint(int32_t p) override { return point(p); }
    bool acceptArc(const int32_t& type) override { return arc(type); }
    bool isTarget(int32_t p) override
    {
        tested.push_back(p);
        return target(p);
    }
};

// 0 joins 3, 1 and 2 (added in that order); 1 and 2 both join 4; 3 joins 5.
sTestGraph diamond()
{
    sTestGraph g(6);
    g.join(0, 3, PlayerRoad, 1.0f);
    g.join(0, 1, PlayerRoad, 50.0f);
    g.join(0, 2, PlayerRoad, 50.0f);
    g.join(1, 4, PlayerRoad, 1.0f);
    g.join(2, 4, PlayerRoad, 1.0f);
    g.join(3, 5, PlayerRoad, 1.0f);
    return g;
}

TEST(BreadthSearch, TestsPointsByHopsInAscendingIdOrderEachOnce)
{
    sTestGraph g = diamond();
    cRecordingVisitor visitor;
    cPathSearch search;
    EXPECT_EQ(search.breadthSearch(g.points, 0, visitor), -1);
    EXPECT_EQ(visitor.tested, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    for (const sPointInfo& point : g.points)
        EXPECT_EQ(point.parent, 1);
}

TEST(BreadthSearch, FindsTheFewestHopsNotTheShortestLength)
{
    sTestGraph g = diamond();
    cRecordingVisitor visitor;
    visitor.target = [](int32_t p) { return p == 4 || p == 5; };
    cPathSearch search;
    EXPECT_EQ(search.breadthSearch(g.points, 0, visitor), 4);
    EXPECT_EQ(g[5].parent, -1);
}

TEST(BreadthSearch, RefusedPointsAndArcsAreNotEntered)
{
    struct sCase {
        const char* name;
        std::function<bool(int32_t)> point;
        std::function<bool(int32_t)> arc;
        int32_t found;
    };
    const sCase cases[] = {
        {"no arc kind", [](int32_t) { return true; }, [](int32_t) { return false; }, -1},
        {"not through 1", [](int32_t p) { return p != 1; }, [](int32_t) { return true; }, 4},
        {"not 1 nor 2", [](int32_t p) { return p != 1 && p != 2; }, [](int32_t) { return true; }, -1},
        {"enemy roads only", [](int32_t) { return true; }, [](int32_t t) { return t == 2; }, -1},
    };
    for (const sCase& c : cases) {
        sTestGraph g = diamond();
        cRecordingVisitor visitor;
        visitor.point = c.point;
        visitor.arc = c.arc;
        visitor.target = [](int32_t p) { return p == 4; };
        cPathSearch search;
        EXPECT_EQ(search.breadthSearch(g.points, 0, visitor), c.found) << c.name;
    }
}

TEST(BreadthSearch, AStartThatIsATargetIsFoundWithoutLeavingIt)
{
    sTestGraph g = diamond();
    cRecordingVisitor visitor;
    visitor.arc = [](int32_t) { return false; };
    visitor.target = [](int32_t p) { return p == 2; };
    cPathSearch search;
    EXPECT_EQ(search.breadthSearch(g.points, 2, visitor), 2);
    EXPECT_EQ(search.breadthSearch(g.points, 0, visitor), -1);
    EXPECT_EQ(visitor.tested, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(search.breadthSearch(g.points, 9, visitor), -1);
}

// ---- the nearest free point ----------------------------------------------

// A chain 0 - 1 - 2 - 3 of player roads and a damaged road 0 - 4.
struct sWaitingPlace : sTestGraph {
    sWaitingPlace() : sTestGraph(5)
    {
        join(0, 1, PlayerRoad, 1.0f);
        join(1, 2, SharedPath, 1.0f);
        join(2, 3, PlayerBridge, 1.0f);
        join(0, 4, DamagedRoad, 1.0f);
        // A free point holds one man, a point with an object two.
        connections.m_freePointRatio = 1.0f;
        connections.m_objectPointRatio = 2.0f;
    }
    // `men`: the point where each man waits (-1: nowhere).
    int32_t nearestFree(int32_t from, const std::vector<int32_t>& men)
    {
        sWaiting waiting(men);
        const int32_t found = cPathSearch().getNearestFreePoint(points, objects, connections, from, waiting);
        asked = waiting.asked;
        return found;
    }
    // The men at a point from a list of where each waits; the points asked
    // about, in order.
    struct sWaiting final : iWaitingMen {
        explicit sWaiting(const std::vector<int32_t>& men) : men(men) {}
        int32_t countAt(int32_t point) override
        {
            asked.push_back(point);
            return static_cast<int32_t>(std::count(men.begin(), men.end(), point));
        }
        const std::vector<int32_t>& men;
        std::vector<int32_t> asked;
    };
    sConnectionMap connections;
    std::vector<int32_t> asked;
};

TEST(NearestFreePoint, FindsTheNearestPointWithRoomOverPlayerWaysOnly)
{
    struct sCase {
        const char* name;
        std::vector<int32_t> men;  // the point of each man who counts
        int32_t found;
    };
    const sCase cases[] = {
        {"the start has room", {}, 0},
        {"the start is full", {0}, 1},
        {"the first two are full", {0, 1}, 2},
        {"over the bridge road", {0, 1, 2}, 3},
        // 4 is free but only a damaged road leads there; the start
        // holds just one man too many, so no fallback either.
        {"all full", {0, 1, 2, 3}, -1},
        {"men nowhere count nowhere", {-1, 0, 9}, 1},
    };
    for (const sCase& c : cases) {
        sWaitingPlace g;
        EXPECT_EQ(g.nearestFree(0, c.men), c.found) << c.name;
    }
}

TEST(NearestFreePoint, AsksForTheMenOnlyAtThePointsItVisits)
{
    // What a search near a free point costs must not grow with the men
    // elsewhere: it asks about the points it takes out, and leaves the
    // points' distances to the path searches.
    struct sCase {
        const char* name;
        std::vector<int32_t> men;
        std::vector<int32_t> asked;
    };
    const sCase cases[] = {
        {"the start has room", {1, 1, 2, 3}, {0}},
        {"two full points on the way", {0, 1, 3, 3}, {0, 1, 2}},
    };
    for (const sCase& c : cases) {
        sWaitingPlace g;
        g[3].distance = 55.0f;
        g.nearestFree(0, c.men);
        EXPECT_EQ(g.asked, c.asked) << c.name;
        EXPECT_EQ(g[3].distance, 55.0f) << c.name;
    }
}

TEST(NearestFreePoint, WhenNoneHasRoomTheLeastCrowdedObjectTakesAMuchFullerStart)
{
    // Warehouses on 1 and 3 (room 2 each) hold 2 and 3 men; 2 is full.
    struct sCase {
        int32_t atStart;
        int32_t found;
    };
    const sCase cases[] = {
        {0, 0},   // the start has room after all
        {1, -1},
        {3, -1},  // 3 is not more than 2 + 1
        {4, 1},   // 4 > 2 + 1: the least crowded object's point
    };
    for (const sCase& c : cases) {
        sWaitingPlace g;
        g.objects.place(1, kWarehouseType);
        g.objects.place(3, kWarehouseType);
        std::vector<int32_t> men{1, 1, 2, 3, 3, 3};
        men.insert(men.end(), static_cast<std::size_t>(c.atStart), 0);
        EXPECT_EQ(g.nearestFree(0, men), c.found) << c.atStart;
    }
}

TEST(NearestFreePoint, ObjectsThatHoldNoMenAreNeitherRoomNorFallback)
{
    sWaitingPlace g;
    g.objects.place(1, pointObjectType::kIdol);
    g.objects.place(2, pointObjectType::kPort);
    // The start and 3 are full; 1 and 2 hold nobody but have no room.
    EXPECT_EQ(g.nearestFree(0, {0, 3}), -1);
    EXPECT_EQ(g.nearestFree(0, {0, 0, 0, 3}), -1);
    g.objects.place(2, kWarehouseType);
    EXPECT_EQ(g.nearestFree(0, {0, 3}), 2);
}

// ---- the nearest connected point -----------------------------------------

TEST(NearestConnectedPoint, FollowsRoadsAndRoadBedsToAConnectedPlaceWhereMenMayStand)
{
    struct sCase {
        const char* name;
        eArcType way;
        int32_t objectOnFirst;
        int32_t found;
    };
    const sCase cases[] = {
        {"over a damaged road", DamagedRoad, kNoPointObject, 1},
        {"over a player road", PlayerRoad, kNoPointObject, 1},
        {"over a shared path", SharedPath, kNoPointObject, 1},
        {"over a road being built", RoadInConstruction, kNoPointObject, 1},
        {"over a built bridge road", PlayerBridge, kNoPointObject, 1},
        {"not over an enemy road", EnemyRoad, kNoPointObject, -1},
        {"not over a fence plan", PlayerFencePlan, kNoPointObject, -1},
        {"not over an enemy bridge road", EnemyBridge, kNoPointObject, -1},
        {"past an idol", DamagedRoad, pointObjectType::kIdol, 2},
        {"past a player catapult", DamagedRoad, pointObjectType::kPlayerCatapult, 2},
        {"onto a warehouse", DamagedRoad, kWarehouseType, 1},
    };
    for (const sCase& c : cases) {
        // 0 - 1 - 2, both connected; the start is not.
        sTestGraph g(3);
        g.join(0, 1, c.way, 1.0f);
        g.join(1, 2, DamagedRoad, 1.0f);
        g[1].setPlayerConnected(true);
        g[2].setPlayerConnected(true);
        if (c.objectOnFirst != kNoPointObject)
            g.objects.place(1, c.objectOnFirst);
        EXPECT_EQ(cPathSearch().getNearestConnectedPoint(g.points, g.objects, 0), c.found) << c.name;
    }
}

}  // namespace
