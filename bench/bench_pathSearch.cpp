// The men's shortest path (cPathSearch::findPath) on generated level
// graphs of 1,000 and 20,000 points, against Boost Graph's
// dijkstra_shortest_paths on the same graph with the same weights, in the
// same run. The Boost graph has the level graph's arcs, each as two
// directed edges, weighted with what the man pays; an arc he may not take
// weighs Boost's infinity.
//   - findPath/N: 1,000 fixed random pairs; the reference runs Boost's
//     search from each pair's start over the whole graph (its usual call,
//     which has no goal) and reads the goal's path from the predecessors;
//   - findPathToGoal/N: the same, with Boost stopped as soon as the goal
//     is settled (a visitor that throws), the fairest like for like;
//   - findPathToGoalFiltered/N: as findPathToGoal, with Boost given a graph
//     from which the arcs this man may not take were removed beforehand,
//     work that a search for men of both sides, either fence check and any
//     speed cannot do ahead;
//   - resortReplaced/1000: 100 of the pairs, against the search as first
//     written, which re-sorts the whole open list for every point taken out
//     and finds neighbours in it by a linear walk: what was replaced.
// Every search's length is checked against the reference's; a difference
// fails the case.
//
// The graphs are planar-like: points on a jittered square grid, each joined
// to its right and lower neighbour and across one diagonal of its cell,
// some arcs left out, arcs of every kind in a game-like mix, and a few
// enemy buildings. The man walks for the player at speed 0.8 with the fence
// check on.
#include "bench/benchRandom.h"
#include "game/level/graph/pathSearch.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr float kSpeed = 0.8f;
constexpr int kPairs = 1000;
constexpr int kResortPairs = 100;

class cObjects : public iPointObjects {
public:
    std::vector<int32_t> types;
    int32_t getObjectType(int32_t point) const override { return types[static_cast<std::size_t>(point)]; }
    bool hasIdol(int32_t) const override { return false; }
};

// The mix of arc kinds, in percent.
constexpr std::pair<eArcType, int> kMix[] = {
    {eArcType::DamagedRoad, 38},     {eArcType::PlayerRoad, 25},      {eArcType::EnemyRoad, 8},
    {eArcType::SharedPath, 7},       {eArcType::PlayerFencePlan, 4},  {eArcType::PlayerBridge, 3},
    {eArcType::WaterRoute, 3},       {eArcType::PlayerFence, 2},      {eArcType::EnemyFence, 2},
    {eArcType::EnemyBridge, 2},      {eArcType::PlayerBridgePlan, 2}, {eArcType::RoadInConstruction, 2},
    {eArcType::EnemyFenceOpen, 1},   {eArcType::EnemyBridgeOpen, 1},
};

eArcType pickType(cLcg& rng)
{
    int roll = static_cast<int>(rng.below(100));
    for (const auto& [type, share] : kMix) {
        if (roll < share)
            return type;
        roll -= share;
    }
    return eArcType::DamagedRoad;
}

// The cost of walking from a point over `arc` to `next` for a friend with
// the fence check on, written from the rules as listed and not from the
// arc-kind table, so that the references check the table too. Negative:
// refused.
float ruleCost(const std::vector<sPointInfo>& points, const cObjects& objects, int32_t next, const sArcInfo& arc)
{
    const int32_t t = arc.type;
    if (points[static_cast<std::size_t>(next)].hasBuiltFenceArc(false, true))
        return -1.0f;
    if (isEnemyBuildingType(objects.getObjectType(next)))
        return -1.0f;
    if (t == 10 || t == 12 || t == 3 || t == 4 || t == 2)
        return -1.0f;
    return (t == 1 || t == 11 || t == 2 || t == 7) ? arc.length : arc.length / kSpeed;
}

using tBoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;

struct sLevel {
    std::vector<sPointInfo> points;
    cObjects objects;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    tBoostGraph boost;
    tBoostGraph filtered;
    cPathSearch search;
    std::vector<int32_t> path;
    std::vector<tBoostGraph::vertex_descriptor> predecessors;
    std::vector<float> distances;

    explicit sLevel(int count) : boost(static_cast<std::size_t>(count)), filtered(static_cast<std::size_t>(count))
    {
        cLcg rng(0x1e7e1u + static_cast<uint64_t>(count));
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        points.resize(static_cast<std::size_t>(count));
        objects.types.assign(static_cast<std::size_t>(count), kNoPointObject);
        for (int i = 0; i < count; ++i) {
            points[static_cast<std::size_t>(i)].index = i;
            points[static_cast<std::size_t>(i)].position = {static_cast<float>(i % side) * 60.0f + rng.unit() * 30.0f,
                                                            static_cast<float>(i / side) * 60.0f + rng.unit() * 30.0f};
            if (rng.below(500) == 0)
                objects.types[static_cast<std::size_t>(i)] = rng.below(2) ? pointObjectType::kBunker
                                                                           : pointObjectType::kEnemyCatapult;
        }
        auto join = [&](int a, int b) {
            if (b >= count || rng.below(10) == 0)
                return;
            const float length = getArcLength(points[static_cast<std::size_t>(a)].position,
                                              points[static_cast<std::size_t>(b)].position);
            const int32_t type = static_cast<int32_t>(pickType(rng));
            points[static_cast<std::size_t>(a)].addArc(b, type, length, {});
            points[static_cast<std::size_t>(b)].addArc(a, type, length, {});
        };
        for (int i = 0; i < count; ++i) {
            const bool lastColumn = i % side == side - 1;
            if (!lastColumn)
                join(i, i + 1);
            join(i, i + side);
            if (!lastColumn) {
                if (rng.below(2))
                    join(i, i + side + 1);
                else
                    join(i + 1, i + side);
            }
        }
        for (int i = 0; i < count; ++i)
            for (const auto& [other, arc] : points[static_cast<std::size_t>(i)].arcs) {
                const float cost = ruleCost(points, objects, other, arc);
                const auto a = static_cast<std::size_t>(i);
                const auto b = static_cast<std::size_t>(other);
                boost::add_edge(a, b, cost >= 0.0f ? cost : std::numeric_limits<float>::max(), boost);
                if (cost >= 0.0f)
                    boost::add_edge(a, b, cost, filtered);
            }
        predecessors.resize(static_cast<std::size_t>(count));
        distances.resize(static_cast<std::size_t>(count));
        while (pairs.size() < static_cast<std::size_t>(kPairs)) {
            const int32_t from = static_cast<int32_t>(rng.below(static_cast<uint32_t>(count)));
            const int32_t to = static_cast<int32_t>(rng.below(static_cast<uint32_t>(count)));
            if (!isEnemyBuildingType(objects.getObjectType(from)))
                pairs.emplace_back(from, to);
        }
    }
};

sLevel& level(int count)
{
    static std::map<int, std::unique_ptr<sLevel>> levels;
    auto& made = levels[count];
    if (!made)
        made = std::make_unique<sLevel>(count);
    return *made;
}

// A found length, or infinity for none, as both sides say it.
float ourLength(sLevel& l, int32_t from, int32_t to)
{
    const bool found = l.search.findPath(l.points, l.objects, from, to, l.path, kSpeed, true, true, false);
    return found ? l.points[static_cast<std::size_t>(to)].distance : std::numeric_limits<float>::infinity();
}

float boostLength(sLevel& l, int32_t to)
{
    const float d = l.distances[static_cast<std::size_t>(to)];
    return d == std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity() : d;
}

// The goal's path from the predecessors, as findPath builds its own.
void boostPath(sLevel& l, int32_t from, int32_t to)
{
    l.path.clear();
    if (boostLength(l, to) == std::numeric_limits<float>::infinity())
        return;
    for (std::size_t at = static_cast<std::size_t>(to);; at = l.predecessors[at]) {
        l.path.push_back(static_cast<int32_t>(at));
        if (at == static_cast<std::size_t>(from))
            break;
    }
    std::reverse(l.path.begin(), l.path.end());
}

void boostFull(sLevel& l, int32_t from, int32_t to)
{
    boost::dijkstra_shortest_paths(l.boost, static_cast<std::size_t>(from),
                                   boost::predecessor_map(l.predecessors.data()).distance_map(l.distances.data()));
    boostPath(l, from, to);
}

struct sGoalReached {};

class cStopAtGoal : public boost::default_dijkstra_visitor {
public:
    explicit cStopAtGoal(std::size_t goal) : m_goal(goal) {}
    void examine_vertex(std::size_t vertex, const tBoostGraph&) const
    {
        if (vertex == m_goal)
            throw sGoalReached{};
    }

private:
    std::size_t m_goal;
};

void boostToGoal(sLevel& l, const tBoostGraph& graph, int32_t from, int32_t to)
{
    try {
        boost::dijkstra_shortest_paths(graph, static_cast<std::size_t>(from),
                                       boost::predecessor_map(l.predecessors.data())
                                           .distance_map(l.distances.data())
                                           .visitor(cStopAtGoal(static_cast<std::size_t>(to))));
    } catch (const sGoalReached&) {
    }
    boostPath(l, from, to);
}

bool sameLength(float a, float b)
{
    return a == b || std::fabs(a - b) <= 1e-4f * std::max(std::fabs(a), std::fabs(b));
}

// The search as first written: the open list re-sorted for every point
// taken out, neighbours looked up in it one by one.
float resortLength(sLevel& l, int32_t from, int32_t to)
{
    auto& points = l.points;
    l.path.clear();
    if (from == to)
        return 0.0f;
    std::vector<int32_t> open;
    for (sPointInfo& point : points) {
        point.parent = -1;
        point.distance = kNoPathDistance;
        open.push_back(point.index);
    }
    points[static_cast<std::size_t>(from)].parent = from;
    points[static_cast<std::size_t>(from)].distance = 0.0f;
    while (!open.empty()) {
        std::sort(open.begin(), open.end(), [&](int32_t a, int32_t b) {
            return points[static_cast<std::size_t>(a)].distance < points[static_cast<std::size_t>(b)].distance;
        });
        const int32_t current = open.front();
        open.erase(open.begin());
        if (current == to)
            break;
        const sPointInfo& here = points[static_cast<std::size_t>(current)];
        for (const auto& [other, arc] : here.arcs) {
            if (std::find(open.begin(), open.end(), other) == open.end())
                continue;
            const float cost = ruleCost(points, l.objects, other, arc);
            if (cost < 0.0f)
                continue;
            sPointInfo& next = points[static_cast<std::size_t>(other)];
            if (here.distance + cost < next.distance) {
                next.distance = here.distance + cost;
                next.parent = current;
            }
        }
    }
    const sPointInfo& goal = points[static_cast<std::size_t>(to)];
    if (goal.parent == -1)
        return std::numeric_limits<float>::infinity();
    for (int32_t at = to;; at = points[static_cast<std::size_t>(at)].parent) {
        l.path.push_back(at);
        if (at == from)
            break;
    }
    std::reverse(l.path.begin(), l.path.end());
    return goal.distance;
}

// Lengths of the first `pairs` pairs by the reference, for checking ours.
const std::vector<float>& expected(sLevel& l, int pairs)
{
    static std::map<std::pair<sLevel*, int>, std::vector<float>> made;
    auto& lengths = made[{&l, pairs}];
    if (lengths.empty())
        for (int i = 0; i < pairs; ++i) {
            const auto [from, to] = l.pairs[static_cast<std::size_t>(i)];
            boostFull(l, from, to);
            lengths.push_back(from == to ? 0.0f : boostLength(l, to));
        }
    return lengths;
}

template <class Run>
void measure(benchmark::State& state, int pairs, Run run)
{
    sLevel& l = level(static_cast<int>(state.range(0)));
    const std::vector<float>& lengths = expected(l, pairs);
    for (auto _ : state) {
        for (int i = 0; i < pairs; ++i) {
            const auto [from, to] = l.pairs[static_cast<std::size_t>(i)];
            const float length = run(l, from, to);
            benchmark::DoNotOptimize(l.path.data());
            if (!sameLength(length, lengths[static_cast<std::size_t>(i)])) {
                state.SkipWithError("a length differs from the reference's");
                return;
            }
        }
    }
    state.counters["c_pairs"] = pairs;
}

void ours(benchmark::State& state)
{
    measure(state, kPairs, ourLength);
}

void boostWhole(benchmark::State& state)
{
    measure(state, kPairs, [](sLevel& l, int32_t from, int32_t to) {
        boostFull(l, from, to);
        return from == to ? 0.0f : boostLength(l, to);
    });
}

void boostStopping(benchmark::State& state)
{
    measure(state, kPairs, [](sLevel& l, int32_t from, int32_t to) {
        boostToGoal(l, l.boost, from, to);
        return from == to ? 0.0f : boostLength(l, to);
    });
}

void boostFiltered(benchmark::State& state)
{
    measure(state, kPairs, [](sLevel& l, int32_t from, int32_t to) {
        boostToGoal(l, l.filtered, from, to);
        return from == to ? 0.0f : boostLength(l, to);
    });
}

void oursFew(benchmark::State& state)
{
    measure(state, kResortPairs, ourLength);
}

void resort(benchmark::State& state)
{
    measure(state, kResortPairs, resortLength);
}

}  // namespace

// Each case's two sides run one right after the other, per size, so that a
// change in the machine's load falls on both alike.
#define RW_PAIR(name, ours, reference, size)                                                            \
    BENCHMARK(ours)->Name(name "/ours")->Arg(size)->Unit(benchmark::kMillisecond);                       \
    BENCHMARK(reference)->Name(name "/reference")->Arg(size)->Unit(benchmark::kMillisecond)
RW_PAIR("findPath", ours, boostWhole, 1000);
RW_PAIR("findPath", ours, boostWhole, 20000);
RW_PAIR("findPathToGoal", ours, boostStopping, 1000);
RW_PAIR("findPathToGoal", ours, boostStopping, 20000);
RW_PAIR("findPathToGoalFiltered", ours, boostFiltered, 1000);
RW_PAIR("findPathToGoalFiltered", ours, boostFiltered, 20000);
RW_PAIR("resortReplaced", oursFew, resort, 1000);

BENCHMARK_MAIN();
