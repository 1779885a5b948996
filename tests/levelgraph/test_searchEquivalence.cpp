// The shortest-path searches against a plain search written for this test,
// which takes out the open point of the least (distance, id) by looking at
// every point: on generated graphs of every size up to a few hundred
// points, one search object kept through all of them while arcs change
// kind, arcs are added and graphs are replaced between its searches, the
// same paths, the same lengths to the last bit, the same refusals and the
// same state left in every point come out.
#include "game/level/graph/pathSearch.h"
#include "graphFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

using Path = std::vector<int32_t>;

// What crossing an arc of a kind costs: its length divided by this; not a
// number refuses the kind. Written from the rules, not from the kind table.
using tDivisorOf = std::function<float(int32_t type)>;
// May the point not be entered at all.
using tRefused = std::function<bool(int32_t point)>;
using tGoal = std::function<bool(int32_t point)>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The plain search. Leaves every point it looked at with its state, and
// returns the point it stopped at (-1: none).
int32_t plainSearch(std::vector<sPointInfo>& points, int32_t from, const tDivisorOf& divisorOf,
                    const tRefused& refused, const tGoal& isGoal)
{
    enum State { Unseen, Open, Refused, Done };
    const std::size_t count = points.size();
    std::vector<State> state(count, Unseen);
    std::vector<float> distance(count, kNoPathDistance);
    std::vector<int32_t> parent(count, -1);
    state[static_cast<std::size_t>(from)] = Open;
    distance[static_cast<std::size_t>(from)] = 0.0f;
    parent[static_cast<std::size_t>(from)] = from;
    int32_t found = -1;
    for (;;) {
        int32_t best = -1;
        for (std::size_t i = 0; i < count; ++i)
            if (state[i] == Open && distance[i] < kNoPathDistance
                && (best == -1 || distance[i] < distance[static_cast<std::size_t>(best)]))
                best = static_cast<int32_t>(i);
        if (best == -1)
            break;
        const std::size_t here = static_cast<std::size_t>(best);
        state[here] = Done;
        if (isGoal(best)) {
            found = best;
            break;
        }
        for (const auto& [other, arc] : points[here].arcs) {
            if (other < 0 || static_cast<std::size_t>(other) >= count || !isArcType(arc.type))
                continue;
            const std::size_t next = static_cast<std::size_t>(other);
            if (state[next] == Refused || state[next] == Done)
                continue;
            if (state[next] == Unseen) {
                if (refused(other)) {
                    state[next] = Refused;
                    continue;
                }
                state[next] = Open;
            }
            const float reached = distance[here] + arc.length / divisorOf(arc.type);
            if (reached < distance[next]) {
                distance[next] = reached;
                parent[next] = best;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        if (state[i] != Unseen) {
            const bool reached = state[i] == Open || state[i] == Done;
            points[i].distance = reached ? distance[i] : kNoPathDistance;
            points[i].parent = reached ? parent[i] : -1;
        }
    return found;
}

Path pathTo(const std::vector<sPointInfo>& points, int32_t from, int32_t goal)
{
    Path path;
    if (goal == -1 || points[static_cast<std::size_t>(goal)].parent == -1)
        return path;
    for (int32_t at = goal;; at = points[static_cast<std::size_t>(at)].parent) {
        path.insert(path.begin(), at);
        if (at == from)
            break;
    }
    return path;
}

bool hasArcOfType(const sPointInfo& point, eArcType type)
{
    for (const auto& [other, arc] : point.arcs)
        if (arc.type == static_cast<int32_t>(type))
            return true;
    return false;
}

// A planar-like graph: points on a grid joined to the right, below and
// across a cell, arcs of every kind with lengths that tie often (whole
// numbers) or seldom (fractions), some objects, idols and connected points.
sTestGraph generatedGraph(std::mt19937& rng, int32_t count)
{
    sTestGraph g(static_cast<std::size_t>(count));
    const int32_t side = std::max(2, static_cast<int32_t>(std::sqrt(static_cast<double>(count))));
    const bool ties = rng() % 2 == 0;
    const auto join = [&](int32_t a, int32_t b) {
        if (b >= count || rng() % 8 == 0)
            return;
        const float length = ties ? static_cast<float>(1 + rng() % 4) : 1.0f + static_cast<float>(rng() % 1000) / 97.0f;
        g.join(a, b, static_cast<eArcType>(rng() % kArcTypeCount), length);
    };
    for (int32_t i = 0; i < count; ++i) {
        if (i % side != side - 1)
            join(i, i + 1);
        join(i, i + side);
        if (i % side != side - 1)
            join(i, i + side + 1);
        const uint32_t roll = rng() % 30;
        if (roll == 0)
            g.objects.place(i, pointObjectType::kBunker);
        else if (roll == 1)
            g.objects.place(i, pointObjectType::kEnemyCatapult);
        else if (roll == 2)
            g.objects.place(i, kWarehouseType);
        if (rng() % 10 == 0)
            g.objects.placeIdol(i);
        g[i].setPlayerConnected(rng() % 12 == 0);
    }
    return g;
}

// Some arcs change kind and some are added, as building and breaking
// roads and fences do during play.
void editGraph(std::mt19937& rng, sTestGraph& g)
{
    const int32_t count = static_cast<int32_t>(g.points.size());
    for (int edit = 0; edit < 4; ++edit) {
        const int32_t a = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
        const sPointInfo& point = g[a];
        if (point.arcs.empty() || rng() % 4 == 0) {
            const int32_t b = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
            if (b != a)
                g.join(a, b, static_cast<eArcType>(rng() % kArcTypeCount), static_cast<float>(1 + rng() % 4));
            continue;
        }
        const auto& [other, arc] = *std::next(point.arcs.begin(), static_cast<long>(rng() % point.arcs.size()));
        g.retype(a, other, static_cast<eArcType>(rng() % kArcTypeCount));
    }
}

// Every point's parent and distance, as both searches leave them.
void expectSameState(const std::vector<sPointInfo>& ours, const std::vector<sPointInfo>& plain,
                     const testing::Message& label)
{
    ASSERT_EQ(ours.size(), plain.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].parent, plain[i].parent) << label << " point " << i;
        EXPECT_EQ(ours[i].distance, plain[i].distance) << label << " point " << i;
    }
}

// Points marked with what no search writes, so that a point one search
// looks at and the other does not shows.
void markPoints(std::vector<sPointInfo>& points)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].parent = -7;
        points[i].distance = -3.0f - static_cast<float>(i);
    }
}

TEST(SearchEquivalence, EveryShortestPathSearchAgreesWithThePlainSearchBitForBit)
{
    std::mt19937 rng(31337);
    const float speeds[] = {1.0f, 0.8f, 0.5f, 1.7f, 0.0f};
    cPathSearch search;  // one for all: what it keeps must follow every change
    int found = 0;
    int refused = 0;
    for (int graph = 0; graph < 40; ++graph) {
        const int32_t count = 4 + static_cast<int32_t>(rng() % (graph < 20 ? 40 : 400));
        sTestGraph g = generatedGraph(rng, count);
        for (int round = 0; round < 25; ++round) {
            if (rng() % 3 == 0)
                editGraph(rng, g);
            // Now and then another graph of as many points takes the place
            // of this one, in the same storage, as a level's saved state is
            // put back: the search must not take it for the one before.
            if (round == 12 && graph % 3 == 0) {
                const sTestGraph other = generatedGraph(rng, count);
                const sPointInfo* storage = g.points.data();
                g.points = other.points;
                g.objects = other.objects;
                ASSERT_EQ(g.points.data(), storage);
            }
            const int32_t from = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
            const int32_t to = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
            const auto label = testing::Message() << "graph " << graph << " round " << round << " from " << from
                                                  << " to " << to;
            const auto enemyBuilding = [&](int32_t point) {
                return isEnemyBuildingType(g.objects.getObjectType(point));
            };
            markPoints(g.points);
            std::vector<sPointInfo> plain = g.points;
            Path path{42};
            Path expected;
            bool expectFound = false;
            switch (rng() % 3) {
            case 0: {
                const bool friendSide = rng() % 2 == 0;
                const bool fenceCheck = rng() % 2 == 0;
                const bool idolCheck = rng() % 2 == 0;
                const float speed = speeds[rng() % 5];
                const tDivisorOf divisorOf = [&](int32_t t) {
                    if (t == 10 || t == 12 || t == 3 || t == 4 || (friendSide && t == 2))
                        return kNaN;
                    if (t == 1 || t == 11 || t == 2 || t == 7)
                        return 1.0f;
                    return speed > 0.0f ? speed : kNaN;
                };
                const tRefused refusedPoint = [&](int32_t point) {
                    return (fenceCheck && hasArcOfType(g[point], friendSide ? eArcType::EnemyFence : eArcType::PlayerFence))
                        || (idolCheck && !friendSide && g.objects.hasIdol(point)) || (friendSide && enemyBuilding(point));
                };
                if (!(friendSide && enemyBuilding(from)) && from != to) {
                    plain[static_cast<std::size_t>(to)].parent = -1;
                    plain[static_cast<std::size_t>(to)].distance = kNoPathDistance;
                    plainSearch(plain, from, divisorOf, refusedPoint, [to](int32_t point) { return point == to; });
                    expected = pathTo(plain, from, to);
                    expectFound = !expected.empty();
                }
                if (from == to && !(friendSide && enemyBuilding(from)))
                    break;
                EXPECT_EQ(search.findPath(g.points, g.objects, from, to, path, speed, friendSide, fenceCheck, idolCheck),
                          expectFound)
                    << label;
                EXPECT_EQ(path, expected) << label;
                break;
            }
            case 1: {
                const tDivisorOf divisorOf = [](int32_t t) { return t == 5 || t == 6 || t == 10 ? kNaN : 1.0f; };
                const tRefused refusedPoint = [&](int32_t point) {
                    return hasArcOfType(g[point], eArcType::EnemyFence) || enemyBuilding(point);
                };
                if (refusedPoint(from)) {
                    EXPECT_FALSE(search.findRoadPath(g.points, g.objects, from, to, path)) << label;
                    EXPECT_TRUE(path.empty()) << label;
                    break;
                }
                if (from == to)
                    break;
                plain[static_cast<std::size_t>(to)].parent = -1;
                plain[static_cast<std::size_t>(to)].distance = kNoPathDistance;
                plainSearch(plain, from, divisorOf, refusedPoint, [to](int32_t point) { return point == to; });
                expected = pathTo(plain, from, to);
                expectFound = !expected.empty();
                EXPECT_EQ(search.findRoadPath(g.points, g.objects, from, to, path), expectFound) << label;
                EXPECT_EQ(path, expected) << label;
                break;
            }
            default: {
                const tDivisorOf divisorOf = [](int32_t t) {
                    return t == 2 || t == 5 || t == 6 || t == 10 ? kNaN : 1.0f;
                };
                const tRefused refusedPoint = [&](int32_t point) {
                    return hasArcOfType(g[point], eArcType::EnemyFence) || enemyBuilding(point);
                };
                if (!enemyBuilding(from))
                    expected = pathTo(plain, from,
                                      plainSearch(plain, from, divisorOf, refusedPoint,
                                                  [&](int32_t point) { return g[point].playerConnected; }));
                expectFound = !expected.empty();
                EXPECT_EQ(search.findRoadPathToConnected(g.points, g.objects, from, path), expectFound) << label;
                EXPECT_EQ(path, expected) << label;
                break;
            }
            }
            if (from != to) {
                expectSameState(g.points, plain, label);
                (expectFound ? found : refused) += 1;
            }
            if (testing::Test::HasFailure())
                return;
        }
    }
    // Both outcomes came up often: the comparison was not of empty results.
    EXPECT_GT(found, 100);
    EXPECT_GT(refused, 100);
}

}  // namespace
