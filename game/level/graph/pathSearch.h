// Searches over the level graph: the shortest path for a man and for
// planning a road, and the breadth search with the two walks built on it
// (the nearest place to wait, the nearest connected place to stand).
//
// Every search works on the level's own points, passed in, and leaves its
// working state in their parent and distance fields: a search overwrites
// what the previous one left there. The length of a found path is its last
// point's distance. A point the search looked at but did not reach, and a
// goal not reached, are left at parent -1 and kNoPathDistance; points the
// search never came near keep what they had (resetPathSearch clears all).
// A failed search leaves the path empty.
//
// The shortest-path searches take out the nearest open point first, the
// lower id first among equally near ones, so that equal inputs give equal
// paths. Arcs of a point are tried in ascending order of the other point.
// A cPathSearch keeps only its working buffers between searches, so the
// level screen holds one and passes its points to each call.
#pragma once

#include "game/level/graph/connectionMap.h"
#include "game/level/graph/levelGraph.h"
#include "game/level/graph/pointObjects.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// What a breadth search may do: enter a point, follow an arc of a kind,
// and stop at a point. The search asks the point test and then the arc
// test for each neighbour, and the target test for each point it takes
// out of its queue, the start first.
class iBreadthSearchVisitor {
public:
    virtual ~iBreadthSearchVisitor() = default;
    virtual bool acceptPoint(int32_t point) = 0;
    virtual bool acceptArc(const int32_t& type) = 0;
    virtual bool isTarget(int32_t point) = 0;
};

// The men waiting, or about to wait, at a point, for the search of a free
// point.
class iWaitingMen {
public:
    virtual int32_t countAt(int32_t point) = 0;

protected:
    ~iWaitingMen() = default;
};

class cPathSearch {
public:
    // The shortest path for a man from `from` to `to`. Off-road arcs cost
    // their length divided by `speedFactor` (no positive factor: they are
    // not walked), roads their length. The friend side never walks enemy
    // roads nor enters or leaves an enemy building's point; with
    // `fenceCheck` a man does not enter a point where a built fence of the
    // other side ends; with `idolCheck` an enemy does not enter an idol's
    // point. Unbuilt bridge roads and built fences are walked by nobody.
    // from = to gives the path (from, to) of length 0.
    bool findPath(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from, int32_t to,
                  std::vector<int32_t>& path, float speedFactor, bool friendSide, bool fenceCheck, bool idolCheck);
    // What the path costs the man as findPath counts a path (each arc's
    // cost added to the sum so far, from the start), when findPath could
    // walk it as it is, with the same arguments; kNoPathDistance when it
    // could not (an arc missing or of a refused kind, a point after the
    // start refused, the start one the side may not leave), or when it has
    // no point. findPath's length between the path's ends is never more.
    float walkedLength(std::span<sPointInfo> points, const iPointObjects& objects, std::span<const int32_t> path,
                       float speedFactor, bool friendSide, bool fenceCheck, bool idolCheck);
    // The shortest line for a planned road: every arc costs its length;
    // planned fences and unbuilt player bridge roads are refused, and so are
    // points where a built enemy fence ends or an enemy building stands
    // (also as the start). from = to gives the path (from, to).
    bool findRoadPath(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from, int32_t to,
                      std::vector<int32_t>& path);
    // The shortest line for a planned road from `from` to the nearest
    // point connected to the start point; enemy roads are refused as well.
    // A start that is connected itself gives the one-point path (from).
    bool findRoadPathToConnected(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from,
                                 std::vector<int32_t>& path);

    // The first point, in breadth order from `start`, that the visitor
    // takes as its target; -1 when there is none.
    int32_t breadthSearch(std::span<sPointInfo> points, int32_t start, iBreadthSearchVisitor& visitor);
    // The nearest point, over player roads, shared paths and built player
    // bridge roads, where one more man may wait. `waiting` tells how many
    // men count as waiting or about to wait at a point (a man without a
    // task: at his point; a man walking: at his route's end); it is asked
    // only of the points the search visits, so that a search near a free
    // point costs as little on a crowded level as on an empty one. When no
    // point has room and the start holds more than one man more than the
    // least crowded point with an object that has any room, that point;
    // else -1.
    int32_t getNearestFreePoint(std::span<sPointInfo> points, const iPointObjects& objects,
                                const sConnectionMap& connections, int32_t from, iWaitingMen& waiting);
    // The nearest point connected to the start point where men may stand,
    // over roads, road beds, shared paths and roads being built; -1 when
    // there is none.
    int32_t getNearestConnectedPoint(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from);

    // Every point unreached (parent -1, kNoPathDistance), the start reached
    // from itself at distance 0: for walks of the level's own that follow
    // parents.
    static void resetPathSearch(std::span<sPointInfo> points, int32_t start);
    // The path from `from` to `goal` along the points' parents, start first;
    // false and an empty path when the goal has no parent.
    static bool buildPath(std::span<const sPointInfo> points, int32_t from, int32_t goal, std::vector<int32_t>& path);

private:
    // What an arc kind costs to cross: its length divided by the kind's
    // divisor; not a number refuses the kind.
    using tDivisors = std::array<float, kArcTypeCount>;
    // A man's costs: roads 1, off-road arcs the speed factor.
    static tDivisors menDivisors(float speedFactor, bool friendSide);
    // Whether such a man may not enter a point: (point, its fences) -> bool.
    static auto menRefusal(const iPointObjects& objects, bool friendSide, bool fenceCheck, bool idolCheck);
    // Shortest distances from `from` until `isGoal` accepts a point taken
    // out (that point) or nothing is left (-1). `refuses` tells whether a
    // point may not be entered; it is asked once per point and search.
    // The start is reached at distance 0 by itself.
    template <class Refuses, class Goal>
    int32_t run(std::span<sPointInfo> points, int32_t from, const tDivisors& divisors, const Refuses& refuses,
                const Goal& isGoal);
    // The breadth search's walk over m_queue, which holds the start.
    int32_t walkBreadth(std::span<sPointInfo> points, iBreadthSearchVisitor& visitor);

    // The arcs the shortest-path searches follow, all points' in one array,
    // with the kinds of built fence that end at each point. The points are
    // held in an order of their own, along a curve through the map, so
    // that points near each other on the map are near each other here and
    // a search's front stays in few cache lines: m_order[k] is the point
    // held k-th, m_place[i] where point i is held. The k-th's arcs run from
    // m_firstArc[k] to m_firstArc[k + 1], in the point's order of arcs, to
    // places. Made again when the searched points are others or any arc
    // list was made or changed since (getArcEditCount); arcs to no point
    // and of no kind are left out, as the searches would skip them.
    struct sArc {
        uint32_t end;  // the other point's place in the low bits, the kind above
        float length;
    };
    static constexpr uint32_t kKindShift = 27;
    static constexpr uint32_t kEndMask = (1u << kKindShift) - 1;
    static_assert(kArcTypeCount <= (1 << (32 - kKindShift)));
    void prepareArcs(std::span<const sPointInfo> points);
    static constexpr uint8_t kPlayerFence = 1;
    static constexpr uint8_t kEnemyFence = 2;
    std::vector<int32_t> m_order;
    std::vector<uint32_t> m_place;
    std::vector<uint32_t> m_firstArc;
    std::vector<sArc> m_arcs;
    std::vector<uint8_t> m_fences;
    const sPointInfo* m_arcsOf = nullptr;
    std::size_t m_arcsCount = 0;
    uint64_t m_arcsEdit = 0;
    bool m_arcsMade = false;

    // The open points in a four-way heap keyed by distance, the lower id
    // first among equals; a queued point's node holds its place in it.
    // An entry is eight bytes, so that a node's children share a line.
    static constexpr std::size_t kHeapArity = 4;
    struct sOpen {
        float distance;
        uint32_t place;  // the point's in m_order
    };
    bool nearer(const sOpen& one, const sOpen& other) const;
    // Places `entry`, nearer than what stood at `slot`, from there upward.
    void siftUp(std::size_t slot, sOpen entry);
    sOpen popNearest();

    // The working state of one search per point, in one record so that a
    // point's state is one fetch, kept apart from the points so that it is
    // small and close together, in the points' order of m_order; the
    // points get it when the search ends.
    struct sNode {
        float distance;
        int32_t parent;
        uint32_t slot;
        uint8_t state;
    };
    std::vector<sOpen> m_heap;
    std::vector<sNode> m_nodes;
    std::vector<uint8_t> m_state;    // the breadth search's
    std::vector<uint32_t> m_touched;  // the places whose node is not unseen
    std::vector<int32_t> m_queue;
};
