// The heap-ordered searches against the searches as first described, which
// re-sort the whole open list for every point taken out, on many small
// random graphs with every arc kind, fences, idols and enemy buildings:
// every path length, every failure and every chosen connected point agree.
// Paths themselves may differ where two routes are equally long.
#include "game/level/graph/pathSearch.h"
#include "graphFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

using Path = std::vector<int32_t>;

// May the arc be taken to `next`, and at what cost; negative: refused.
using tRule = std::function<float(const sPointInfo& next, int32_t nextId, const sArcInfo& arc)>;

// The search as first described: every point open, the open list sorted
// by distance for every point taken out, neighbours looked up in it. Runs
// to `goal`, or over everything when the goal is -1. Leaves the state in
// the points.
void resortSearch(std::vector<sPointInfo>& points, int32_t from, int32_t goal, const tRule& rule)
{
    std::vector<int32_t> open;
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].parent = -1;
        points[i].distance = kNoPathDistance;
        open.push_back(static_cast<int32_t>(i));
    }
    points[static_cast<std::size_t>(from)].parent = from;
    points[static_cast<std::size_t>(from)].distance = 0.0f;
    while (!open.empty()) {
        std::stable_sort(open.begin(), open.end(), [&](int32_t a, int32_t b) {
            return points[static_cast<std::size_t>(a)].distance < points[static_cast<std::size_t>(b)].distance;
        });
        const int32_t current = open.front();
        open.erase(open.begin());
        if (current == goal)
            return;
        const sPointInfo& here = points[static_cast<std::size_t>(current)];
        for (const auto& [other, arc] : here.arcs) {
            if (std::find(open.begin(), open.end(), other) == open.end())
                continue;
            sPointInfo& next = points[static_cast<std::size_t>(other)];
            const float cost = rule(next, other, arc);
            if (!(cost >= 0.0f))
                continue;
            if (here.distance + cost < next.distance) {
                next.distance = here.distance + cost;
                next.parent = current;
            }
        }
    }
}

// A random graph: points on a small grid joined to near neighbours by arcs
// of random kinds, some points with objects, idols and connection flags.
sTestGraph randomGraph(std::mt19937& rng)
{
    const int32_t count = 8 + static_cast<int32_t>(rng() % 25);
    sTestGraph g(static_cast<std::size_t>(count));
    for (int32_t a = 0; a < count; ++a) {
        for (int32_t b = a + 1; b < count && b < a + 6; ++b) {
            if (rng() % 3 != 0)
                continue;
            // Whole-number lengths make equal sums exact, so ties are real.
            g.join(a, b, static_cast<eArcType>(rng() % kArcTypeCount), static_cast<float>(1 + rng() % 9));
        }
        const uint32_t roll = rng() % 20;
        if (roll == 0)
            g.objects.place(a, pointObjectType::kBunker);
        else if (roll == 1)
            g.objects.place(a, pointObjectType::kEnemyCatapult);
        else if (roll == 2)
            g.objects.place(a, kWarehouseType);
        if (rng() % 8 == 0)
            g.objects.placeIdol(a);
        g[a].setPlayerConnected(rng() % 5 == 0);
    }
    return g;
}

bool hasFence(const sPointInfo& point, int32_t type)
{
    for (const auto& [other, arc] : point.arcs)
        if (arc.type == type)
            return true;
    return false;
}

// A man's step rule as the level gives it, for one side and speed.
tRule mansRule(const sTestGraph& g, bool friendSide, bool fenceCheck, bool idolCheck, float speed)
{
    return [&g, friendSide, fenceCheck, idolCheck, speed](const sPointInfo& next, int32_t id, const sArcInfo& arc) {
        const int32_t t = arc.type;
        if (fenceCheck && hasFence(next, friendSide ? 4 : 3))
            return -1.0f;
        if (idolCheck && !friendSide && g.objects.hasIdol(id))
            return -1.0f;
        if (friendSide && isEnemyBuildingType(g.objects.getObjectType(id)))
            return -1.0f;
        if (t == 10 || t == 12 || t == 3 || t == 4 || (friendSide && t == 2))
            return -1.0f;
        return (t == 1 || t == 11 || t == 2 || t == 7) ? arc.length : arc.length / speed;
    };
}

TEST(SearchAgreement, MensPathsAreAsLongAsTheResortingSearchFindsThem)
{
    std::mt19937 rng(20261212);
    const float speeds[] = {1.0f, 0.5f, 0.8f, 2.0f};
    for (int round = 0; round < 300; ++round) {
        sTestGraph g = randomGraph(rng);
        const int32_t count = static_cast<int32_t>(g.points.size());
        const int32_t from = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
        const int32_t to = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
        const bool friendSide = rng() % 2 == 0;
        const bool fenceCheck = rng() % 2 == 0;
        const bool idolCheck = rng() % 2 == 0;
        const float speed = speeds[rng() % 4];
        const tRule rule = mansRule(g, friendSide, fenceCheck, idolCheck, speed);
        std::vector<sPointInfo> reference = g.points;
        bool expectFound = false;
        float expectLength = kNoPathDistance;
        if (!(friendSide && isEnemyBuildingType(g.objects.getObjectType(from)))) {
            if (from == to) {
                expectFound = true;
                expectLength = 0.0f;
            } else {
                resortSearch(reference, from, to, rule);
                expectFound = reference[static_cast<std::size_t>(to)].parent != -1;
                expectLength = reference[static_cast<std::size_t>(to)].distance;
            }
        }
        Path path;
        cPathSearch search;
        const bool found =
            search.findPath(g.points, g.objects, from, to, path, speed, friendSide, fenceCheck, idolCheck);
        const auto label = testing::Message() << "round " << round << " from " << from << " to " << to;
        ASSERT_EQ(found, expectFound) << label;
        if (!found) {
            EXPECT_TRUE(path.empty()) << label;
            continue;
        }
        EXPECT_EQ(g[to].distance, expectLength) << label;
        ASSERT_GE(path.size(), 2u) << label;
        EXPECT_EQ(path.front(), from) << label;
        EXPECT_EQ(path.back(), to) << label;
        // The path is made of arcs the man may take, and costs its length.
        float walked = 0.0f;
        for (std::size_t i = 1; i < path.size() && from != to; ++i) {
            const sArcInfo* arc = g[path[i - 1]].findArc(path[i]);
            ASSERT_NE(arc, nullptr) << label;
            const float cost = rule(g[path[i]], path[i], *arc);
            ASSERT_GE(cost, 0.0f) << label;
            walked += cost;
        }
        if (from != to) {
            EXPECT_EQ(walked, expectLength) << label;
        }
    }
}

// What a route walked from a start costs a man (the bound the goal
// exchange uses to skip a search): the path the search finds costs exactly
// its length, and any other route the man may walk never less than the
// length the search finds to its end; a route with a step he may not take
// has no length.
TEST(SearchAgreement, AWalkedRouteCostsNoLessThanTheMansPathToItsEnd)
{
    std::mt19937 rng(20261216);
    const float speeds[] = {1.0f, 0.5f, 0.8f, 2.0f};
    for (int round = 0; round < 300; ++round) {
        sTestGraph g = randomGraph(rng);
        const int32_t count = static_cast<int32_t>(g.points.size());
        const int32_t from = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
        const bool friendSide = rng() % 2 == 0;
        const bool fenceCheck = rng() % 2 == 0;
        const bool idolCheck = rng() % 2 == 0;
        const float speed = speeds[rng() % 4];
        const tRule rule = mansRule(g, friendSide, fenceCheck, idolCheck, speed);
        const bool stuck = friendSide && isEnemyBuildingType(g.objects.getObjectType(from));
        cPathSearch search;
        // A random walk along any arcs, refused or not.
        Path walk{from};
        float expected = stuck ? kNoPathDistance : 0.0f;
        for (int step = 0; step < 12; ++step) {
            const sPointInfo& here = g[walk.back()];
            if (here.arcs.empty())
                break;
            auto arc = here.arcs.begin();
            std::advance(arc, static_cast<long>(rng() % here.arcs.size()));
            const int32_t next = arc->first;
            walk.push_back(next);
            const float cost = rule(g[next], next, arc->second);
            if (expected < kNoPathDistance)
                expected = cost >= 0.0f && next != from ? expected + cost : kNoPathDistance;
            const auto label = testing::Message() << "round " << round << " walk of " << walk.size();
            const float walked = search.walkedLength(g.points, g.objects, walk, speed, friendSide, fenceCheck, idolCheck);
            EXPECT_EQ(walked, expected) << label;
            if (!(walked < kNoPathDistance))
                continue;
            Path path;
            ASSERT_TRUE(search.findPath(g.points, g.objects, from, next, path, speed, friendSide, fenceCheck, idolCheck))
                << label;
            EXPECT_LE(g[next].distance, walked) << label;
            const float length = g[next].distance;
            EXPECT_EQ(search.walkedLength(g.points, g.objects, path, speed, friendSide, fenceCheck, idolCheck), length)
                << label;
        }
    }
}

TEST(SearchAgreement, RoadPlansAgreeWithTheResortingSearch)
{
    std::mt19937 rng(1225);
    for (int round = 0; round < 300; ++round) {
        sTestGraph g = randomGraph(rng);
        const int32_t count = static_cast<int32_t>(g.points.size());
        const int32_t from = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
        const int32_t to = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
        const auto pointRefused = [&](const sPointInfo& next, int32_t id) {
            return hasFence(next, 4) || isEnemyBuildingType(g.objects.getObjectType(id));
        };
        const tRule toGoal = [&](const sPointInfo& next, int32_t id, const sArcInfo& arc) {
            const int32_t t = arc.type;
            return (pointRefused(next, id) || t == 5 || t == 6 || t == 10) ? -1.0f : arc.length;
        };
        const tRule toConnected = [&](const sPointInfo& next, int32_t id, const sArcInfo& arc) {
            const int32_t t = arc.type;
            return (pointRefused(next, id) || t == 2 || t == 5 || t == 6 || t == 10) ? -1.0f : arc.length;
        };
        const auto label = testing::Message() << "round " << round << " from " << from << " to " << to;
        cPathSearch search;
        Path path;

        // To a goal.
        std::vector<sPointInfo> reference = g.points;
        bool expectFound = false;
        float expectLength = kNoPathDistance;
        if (!pointRefused(g[from], from)) {
            if (from == to) {
                expectFound = true;
                expectLength = 0.0f;
            } else {
                resortSearch(reference, from, to, toGoal);
                expectFound = reference[static_cast<std::size_t>(to)].parent != -1;
                expectLength = reference[static_cast<std::size_t>(to)].distance;
            }
        }
        ASSERT_EQ(search.findRoadPath(g.points, g.objects, from, to, path), expectFound) << label;
        if (expectFound) {
            EXPECT_EQ(g[to].distance, expectLength) << label;
        }

        // To the nearest connected point: the whole graph relaxed, then the
        // connected point of the least distance.
        reference = g.points;
        bool expectConnected = false;
        float expectConnectedLength = kNoPathDistance;
        if (!isEnemyBuildingType(g.objects.getObjectType(from))) {
            resortSearch(reference, from, -1, toConnected);
            for (const sPointInfo& point : reference)
                if (point.playerConnected && point.parent != -1 && point.distance < expectConnectedLength) {
                    expectConnected = true;
                    expectConnectedLength = point.distance;
                }
        }
        ASSERT_EQ(search.findRoadPathToConnected(g.points, g.objects, from, path), expectConnected) << label;
        if (expectConnected) {
            EXPECT_TRUE(g[path.back()].playerConnected) << label;
            EXPECT_EQ(g[path.back()].distance, expectConnectedLength) << label;
            EXPECT_EQ(path.front(), from) << label;
        }
    }
}

}  // namespace
