#include "game/level/graph/pathSearch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

bool validPoint(std::span<const sPointInfo> points, int32_t point)
{
    return point >= 0 && static_cast<std::size_t>(point) < points.size();
}

sPointInfo& at(std::span<sPointInfo> points, int32_t point)
{
    return points[static_cast<std::size_t>(point)];
}

void unreach(sPointInfo& point)
{
    point.parent = -1;
    point.distance = kNoPathDistance;
}

// A found path walks the graph: it starts at the search's start, ends at
// its goal (-1: any), and every step follows an arc of the level; a man
// sent along anything else would cross the map where no arc runs. The walk
// to where one stands already is that point twice.
[[maybe_unused]] bool walksArcs(std::span<const sPointInfo> points, const std::vector<int32_t>& path, int32_t from,
                                int32_t to)
{
    if (path.empty() || path.front() != from || (to != -1 && path.back() != to))
        return false;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const int32_t a = path[i - 1];
        const int32_t b = path[i];
        if (!validPoint(points, a) || !validPoint(points, b))
            return false;
        if (a != b && !points[static_cast<std::size_t>(a)].findArc(b))
            return false;
    }
    return true;
}

// Arc kinds as bits, for the walks that follow a fixed set of kinds.
constexpr uint32_t bitOf(eArcType type)
{
    return 1u << static_cast<int32_t>(type);
}

bool inSet(uint32_t set, int32_t type)
{
    return isArcType(type) && (set & (1u << type)) != 0;
}

// An arc of a refused kind costs not a number: no distance reached over it
// is ever below another, so the kind needs no test of its own.
constexpr float kRefusedDivisor = std::numeric_limits<float>::quiet_NaN();

// Search states of a point, kept per search in its node (and in m_state
// for the breadth search).
enum : uint8_t {
    kUnseen = 0,   // not yet looked at: unreached
    kOpen = 1,     // may be entered; its node holds its distance and parent
    kRefused = 2,  // may not be entered; this and the next are never entered again
    kDone = 3,     // taken out: its distance is final
};

}  // namespace

bool cPathSearch::nearer(const sOpen& one, const sOpen& other) const
{
    // Equal distances are rare, so the ids are looked up only for them.
    return one.distance < other.distance
           || (one.distance == other.distance
               && m_order[one.place] < m_order[other.place]);
}

void cPathSearch::siftUp(std::size_t slot, sOpen entry)
{
    while (slot > 0) {
        const std::size_t parent = (slot - 1) / kHeapArity;
        if (!nearer(entry, m_heap[parent]))
            break;
        m_heap[slot] = m_heap[parent];
        m_nodes[m_heap[slot].place].slot = static_cast<uint32_t>(slot);
        slot = parent;
    }
    m_heap[slot] = entry;
    m_nodes[entry.place].slot = static_cast<uint32_t>(slot);
}

cPathSearch::sOpen cPathSearch::popNearest()
{
    const sOpen nearest = m_heap.front();
    const sOpen last = m_heap.back();
    m_heap.pop_back();
    const std::size_t size = m_heap.size();
    if (size == 0)
        return nearest;
    std::size_t slot = 0;
    for (;;) {
        const std::size_t first = slot * kHeapArity + 1;
        if (first >= size)
            break;
        std::size_t best = first;
        const std::size_t end = std::min(first + kHeapArity, size);
        for (std::size_t child = first + 1; child < end; ++child)
            if (nearer(m_heap[child], m_heap[best]))
                best = child;
        if (!nearer(m_heap[best], last))
            break;
        m_heap[slot] = m_heap[best];
        m_nodes[m_heap[slot].place].slot = static_cast<uint32_t>(slot);
        slot = best;
    }
    m_heap[slot] = last;
    m_nodes[last.place].slot = static_cast<uint32_t>(slot);
    return nearest;
}

namespace {

// The place of (x, y), both below 2^16, along a Hilbert curve over the
// square: points near each other get places near each other.
uint32_t curvePlace(uint32_t x, uint32_t y)
{
    constexpr uint32_t side = 1u << 16;
    uint32_t place = 0;
    for (uint32_t half = side / 2; half > 0; half /= 2) {
        const uint32_t rx = (x & half) != 0 ? 1 : 0;
        const uint32_t ry = (y & half) != 0 ? 1 : 0;
        place += half * half * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = side - 1 - x;
                y = side - 1 - y;
            }
            std::swap(x, y);
        }
    }
    return place;
}

}  // namespace

void cPathSearch::prepareArcs(std::span<const sPointInfo> points)
{
    const uint64_t edit = getArcEditCount();
    if (m_arcsMade && m_arcsOf == points.data() && m_arcsCount == points.size() && m_arcsEdit == edit)
        return;
    const std::size_t count = points.size();
    if (count > kEndMask)
        throw std::string("cPathSearch: a level of ") + std::to_string(count) + " points is more than a search can hold";
    // The order along the curve over the points' box; a position that is
    // no number counts as the box's corner. Equal places keep id order.
    float low[2] = {0.0f, 0.0f};
    float high[2] = {0.0f, 0.0f};
    bool any = false;
    for (const sPointInfo& point : points) {
        const float at[2] = {point.position.x, point.position.y};
        if (!std::isfinite(at[0]) || !std::isfinite(at[1]))
            continue;
        for (int k = 0; k < 2; ++k) {
            low[k] = any ? std::min(low[k], at[k]) : at[k];
            high[k] = any ? std::max(high[k], at[k]) : at[k];
        }
        any = true;
    }
    const auto cell = [&](float value, int k) {
        const double extent = static_cast<double>(high[k]) - static_cast<double>(low[k]);
        if (!std::isfinite(value) || !(extent > 0.0))
            return 0u;
        const double scaled = (static_cast<double>(value) - static_cast<double>(low[k])) / extent * 65535.0;
        return static_cast<uint32_t>(std::clamp(scaled, 0.0, 65535.0));
    };
    std::vector<std::pair<uint32_t, int32_t>> curve(count);
    for (std::size_t i = 0; i < count; ++i)
        curve[i] = {curvePlace(cell(points[i].position.x, 0), cell(points[i].position.y, 1)), static_cast<int32_t>(i)};
    std::sort(curve.begin(), curve.end());
    m_order.resize(count);
    m_place.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        m_order[k] = curve[k].second;
        m_place[static_cast<std::size_t>(curve[k].second)] = static_cast<uint32_t>(k);
    }
    m_firstArc.resize(count + 1);
    m_fences.resize(count);
    m_arcs.clear();
    for (std::size_t k = 0; k < count; ++k) {
        const sPointInfo& point = points[static_cast<std::size_t>(m_order[k])];
        m_firstArc[k] = static_cast<uint32_t>(m_arcs.size());
        m_fences[k] = static_cast<uint8_t>((point.hasBuiltFenceArc(true, false) ? kPlayerFence : 0)
                                           | (point.hasBuiltFenceArc(false, true) ? kEnemyFence : 0));
        for (const auto& [other, arc] : point.arcs) {
            // A negative id wraps to beyond the points.
            if (static_cast<uint32_t>(other) >= count || !isArcType(arc.type))
                continue;
            // A point's distance is final when it is taken out; an arc
            // shorter than nothing would reach it later by less.
            assert(!(arc.length < 0.0f) && "an arc is as long as the distance between its points, never less than 0");
            m_arcs.push_back({m_place[static_cast<std::size_t>(other)] | (static_cast<uint32_t>(arc.type) << kKindShift),
                              arc.length});
        }
    }
    m_firstArc[count] = static_cast<uint32_t>(m_arcs.size());
    m_arcsOf = points.data();
    m_arcsCount = count;
    m_arcsEdit = edit;
    m_arcsMade = true;
}

template <class Refuses, class Goal>
int32_t cPathSearch::run(std::span<sPointInfo> points, int32_t from, const tDivisors& divisors, const Refuses& refuses,
                         const Goal& isGoal)
{
    const std::size_t count = points.size();
    prepareArcs(points);
    // The nodes are all unseen between searches: each search clears the
    // points it marked, so that a short search costs no pass over them all.
    if (m_nodes.size() < count)
        m_nodes.resize(count, sNode{kNoPathDistance, -1, 0, kUnseen});
    sNode* const nodes = m_nodes.data();
    const sArc* const arcs = m_arcs.data();
    const uint32_t* const firstArc = m_firstArc.data();
    const uint8_t* const fences = m_fences.data();
    const int32_t* const order = m_order.data();
    assert(validPoint(points, from) && "a search starts at a point of the level");
    const uint32_t start = m_place[static_cast<std::size_t>(from)];
    m_heap.clear();
    m_touched.clear();
    m_touched.push_back(start);
    nodes[start] = sNode{0.0f, from, 0, kOpen};
    m_heap.push_back({0.0f, start});
    int32_t found = -1;
    while (!m_heap.empty()) {
        const sOpen nearest = popNearest();
        const int32_t point = order[nearest.place];
        const uint32_t current = nearest.place;
        nodes[current].state = kDone;
        if (isGoal(point)) {
            found = point;
            break;
        }
        const float distance = nodes[current].distance;
        for (const sArc* arc = arcs + firstArc[current], *end = arcs + firstArc[current + 1]; arc != end; ++arc) {
            const uint32_t other = arc->end & kEndMask;
            sNode& node = nodes[other];
            if (node.state >= kRefused)
                continue;
            const float divisor = divisors[arc->end >> kKindShift];
            if (node.state == kUnseen) {
                m_touched.push_back(other);
                if (refuses(order[other], fences[other])) {
                    node.state = kRefused;
                    continue;
                }
                node.state = kOpen;
                node.distance = kNoPathDistance;
                node.parent = -1;
            }
            const float reached = distance + arc->length / divisor;
            if (reached < node.distance) {
                // Below the unreached distance only once it was reached,
                // so that is when it joins the heap.
                const bool queued = node.distance < kNoPathDistance;
                node.distance = reached;
                node.parent = point;
                if (!queued) {
                    m_heap.emplace_back();
                    siftUp(m_heap.size() - 1, {reached, other});
                } else {
                    siftUp(node.slot, {reached, other});
                }
            }
        }
    }
    // The points the search looked at get its state. Those it never saw
    // keep what they had: writing them all would cost more than a short
    // search itself on a large level, and nothing reads them. The points
    // written lie anywhere in the level's array, each in a cache line of
    // its own: on a large level the lines a few entries ahead are asked for
    // early, so that their fetches overlap instead of each waiting for the
    // one before.
    constexpr std::size_t kAhead = 8;
    const std::size_t touched = m_touched.size();
    for (std::size_t i = 0; i < touched; ++i) {
        if (i + kAhead < touched)
            __builtin_prefetch(&points[static_cast<std::size_t>(order[m_touched[i + kAhead]])], 1);
        const uint32_t place = m_touched[i];
        sNode& node = nodes[place];
        sPointInfo& point = points[static_cast<std::size_t>(order[place])];
        const bool reached = node.state == kOpen || node.state == kDone;
        point.distance = reached ? node.distance : kNoPathDistance;
        point.parent = reached ? node.parent : -1;
        node.state = kUnseen;
    }
    return found;
}

void cPathSearch::resetPathSearch(std::span<sPointInfo> points, int32_t start)
{
    for (sPointInfo& point : points)
        unreach(point);
    if (validPoint(points, start)) {
        at(points, start).parent = start;
        at(points, start).distance = 0.0f;
    }
}

bool cPathSearch::buildPath(std::span<const sPointInfo> points, int32_t from, int32_t goal, std::vector<int32_t>& path)
{
    path.clear();
    if (!validPoint(points, goal) || points[static_cast<std::size_t>(goal)].parent == -1)
        return false;
    path.push_back(goal);
    while (path.back() != from) {
        // Parents always lead back to the start; more steps than points
        // would mean a broken chain.
        if (path.size() > points.size()) {
            path.clear();
            return false;
        }
        path.push_back(points[static_cast<std::size_t>(path.back())].parent);
    }
    std::reverse(path.begin(), path.end());
    return true;
}

cPathSearch::tDivisors cPathSearch::menDivisors(float speedFactor, bool friendSide)
{
    // Off-road at no positive speed is not walked at all.
    const float offRoad = speedFactor > 0.0f ? speedFactor : kRefusedDivisor;
    tDivisors divisors{};
    for (const sArcTypeInfo& kind : kArcTypes) {
        const eArcCost price = friendSide ? kind.friendCost : kind.enemyCost;
        divisors[static_cast<std::size_t>(kind.type)] =
            price == eArcCost::Road ? 1.0f : price == eArcCost::OffRoad ? offRoad : kRefusedDivisor;
    }
    return divisors;
}

auto cPathSearch::menRefusal(const iPointObjects& objects, bool friendSide, bool fenceCheck, bool idolCheck)
{
    // A fence of the other side: for the friend side the enemy's.
    const uint8_t otherSidesFence = friendSide ? kEnemyFence : kPlayerFence;
    return [&objects, friendSide, fenceCheck, idolCheck, otherSidesFence](int32_t point, uint8_t fences) {
        return (fenceCheck && (fences & otherSidesFence) != 0) ||
               (idolCheck && !friendSide && objects.hasIdol(point)) ||
               (friendSide && isEnemyBuildingType(objects.getObjectType(point)));
    };
}

float cPathSearch::walkedLength(std::span<sPointInfo> points, const iPointObjects& objects,
                                std::span<const int32_t> path, float speedFactor, bool friendSide, bool fenceCheck,
                                bool idolCheck)
{
    if (path.empty() || !validPoint(points, path.front()))
        return kNoPathDistance;
    if (friendSide && isEnemyBuildingType(objects.getObjectType(path.front())))
        return kNoPathDistance;
    prepareArcs(points);
    const tDivisors divisors = menDivisors(speedFactor, friendSide);
    const auto refuses = menRefusal(objects, friendSide, fenceCheck, idolCheck);
    // The sum as the search makes it: each step adds its arc's cost to the
    // distance of the point before. The search's distances never exceed
    // such a sum (a point's distance is at most its neighbour's plus the
    // arc, and adding rounds alike for the larger of two sums), so neither
    // does the length it finds.
    float length = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (!validPoint(points, path[i]))
            return kNoPathDistance;
        const uint32_t from = m_place[static_cast<std::size_t>(path[i - 1])];
        const uint32_t to = m_place[static_cast<std::size_t>(path[i])];
        if (path[i] == path.front() || refuses(path[i], m_fences[to]))
            return kNoPathDistance;
        const sArc* arc = m_arcs.data() + m_firstArc[from];
        const sArc* const end = m_arcs.data() + m_firstArc[from + 1];
        while (arc != end && (arc->end & kEndMask) != to)
            ++arc;
        if (arc == end)
            return kNoPathDistance;
        const float reached = length + arc->length / divisors[arc->end >> kKindShift];
        // A refused kind costs not a number; past the unreached distance
        // the search reaches nothing.
        if (!(reached < kNoPathDistance))
            return kNoPathDistance;
        length = reached;
    }
    return length;
}

bool cPathSearch::findPath(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from, int32_t to,
                           std::vector<int32_t>& path, float speedFactor, bool friendSide, bool fenceCheck,
                           bool idolCheck)
{
    path.clear();
    if (!validPoint(points, from) || !validPoint(points, to))
        return false;
    if (friendSide && isEnemyBuildingType(objects.getObjectType(from)))
        return false;
    if (from == to) {
        path = {from, to};
        at(points, to).distance = 0.0f;
        return true;
    }
    const tDivisors divisors = menDivisors(speedFactor, friendSide);
    const auto refuses = menRefusal(objects, friendSide, fenceCheck, idolCheck);
    // A goal the search never sees ends unreached all the same.
    unreach(at(points, to));
    [[maybe_unused]] const bool reached = run(points, from, divisors, refuses, [to](int32_t point) { return point == to; }) == to;
    const bool built = buildPath(points, from, to, path);
    assert(built == reached && "the parents of a reached goal lead back to the start");
    assert((!built || walksArcs(points, path, from, to)) && "a path steps along arcs from its start to its goal");
    return built;
}

namespace {

// Road planning: every arc costs its length, except the kinds it refuses.
template <class Refused>
std::array<float, kArcTypeCount> planDivisors(Refused refused)
{
    std::array<float, kArcTypeCount> divisors{};
    for (const sArcTypeInfo& kind : kArcTypes)
        divisors[static_cast<std::size_t>(kind.type)] = refused(kind) ? kRefusedDivisor : 1.0f;
    return divisors;
}

}  // namespace

bool cPathSearch::findRoadPath(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from, int32_t to,
                               std::vector<int32_t>& path)
{
    path.clear();
    if (!validPoint(points, from) || !validPoint(points, to))
        return false;
    if (isEnemyBuildingType(objects.getObjectType(from)) || at(points, from).hasBuiltFenceArc(false, true))
        return false;
    if (from == to) {
        path = {from, to};
        at(points, to).distance = 0.0f;
        return true;
    }
    static const tDivisors divisors = planDivisors([](const sArcTypeInfo& kind) { return kind.roadPlanRefused; });
    const auto refuses = [&](int32_t point, uint8_t fences) {
        return (fences & kEnemyFence) != 0 || isEnemyBuildingType(objects.getObjectType(point));
    };
    // A goal the search never sees ends unreached all the same.
    unreach(at(points, to));
    [[maybe_unused]] const bool reached = run(points, from, divisors, refuses, [to](int32_t point) { return point == to; }) == to;
    const bool built = buildPath(points, from, to, path);
    assert(built == reached && "the parents of a reached goal lead back to the start");
    assert((!built || walksArcs(points, path, from, to)) && "a path steps along arcs from its start to its goal");
    return built;
}

bool cPathSearch::findRoadPathToConnected(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from,
                                          std::vector<int32_t>& path)
{
    path.clear();
    if (!validPoint(points, from) || isEnemyBuildingType(objects.getObjectType(from)))
        return false;
    static const tDivisors divisors = planDivisors([](const sArcTypeInfo& kind) { return kind.connectPlanRefused; });
    const auto refuses = [&](int32_t point, uint8_t fences) {
        return (fences & kEnemyFence) != 0 || isEnemyBuildingType(objects.getObjectType(point));
    };
    // Points come out nearest first, so the first connected one is the
    // nearest connected point.
    const int32_t goal =
        run(points, from, divisors, refuses, [&](int32_t point) { return at(points, point).playerConnected; });
    if (goal == -1)
        return false;
    const bool built = buildPath(points, from, goal, path);
    assert(built && "the parents of a reached goal lead back to the start");
    assert(walksArcs(points, path, from, goal) && "a path steps along arcs from its start to its goal");
    return built;
}

int32_t cPathSearch::breadthSearch(std::span<sPointInfo> points, int32_t start, iBreadthSearchVisitor& visitor)
{
    for (sPointInfo& point : points)
        point.parent = -1;
    if (!validPoint(points, start))
        return -1;
    // A point enters the queue once: a second entry would be taken out
    // after the first and find the same answers, so it is never made.
    if (m_state.size() < points.size())
        m_state.resize(points.size(), kUnseen);
    m_queue.clear();
    m_queue.push_back(start);
    m_state[static_cast<std::size_t>(start)] = kOpen;
    const int32_t found = walkBreadth(points, visitor);
    for (int32_t point : m_queue)
        m_state[static_cast<std::size_t>(point)] = kUnseen;
    return found;
}

int32_t cPathSearch::walkBreadth(std::span<sPointInfo> points, iBreadthSearchVisitor& visitor)
{
    for (std::size_t head = 0; head < m_queue.size(); ++head) {
        const int32_t point = m_queue[head];
        if (visitor.isTarget(point))
            return point;
        // Taken out: marked with parent 1, which the point keeps after the
        // search.
        at(points, point).parent = 1;
        for (const auto& [other, arc] : at(points, point).arcs) {
            if (!validPoint(points, other) || m_state[static_cast<std::size_t>(other)] != kUnseen)
                continue;
            if (!visitor.acceptPoint(other) || !visitor.acceptArc(arc.type))
                continue;
            m_state[static_cast<std::size_t>(other)] = kOpen;
            m_queue.push_back(other);
        }
    }
    return -1;
}

namespace {

// The nearest point with room for one more waiting man; remembers the
// least crowded point with an object that has any room, for when none has
// room for one more.
class cFreePointVisitor : public iBreadthSearchVisitor {
public:
    cFreePointVisitor(const iPointObjects& objects, const sConnectionMap& connections, iWaitingMen& waiting)
        : m_objects(objects), m_connections(connections), m_waiting(waiting)
    {
    }

    bool acceptPoint(int32_t) override { return true; }
    bool acceptArc(const int32_t& type) override
    {
        return inSet(bitOf(eArcType::PlayerRoad) | bitOf(eArcType::SharedPath) | bitOf(eArcType::PlayerBridge), type);
    }
    bool isTarget(int32_t point) override
    {
        const int32_t count = m_waiting.countAt(point);
        const int32_t type = m_objects.getObjectType(point);
        const int32_t capacity = m_connections.getPointCapacity(type);
        if (capacity != 0 && type != kNoPointObject && (m_best == -1 || count < m_bestCount)) {
            m_best = point;
            m_bestCount = count;
        }
        return capacity > count;
    }

    int32_t best() const { return m_best; }
    int32_t bestCount() const { return m_bestCount; }

private:
    const iPointObjects& m_objects;
    const sConnectionMap& m_connections;
    iWaitingMen& m_waiting;
    int32_t m_bestCount = 0;
    int32_t m_best = -1;
};

// The nearest player-connected point whose object, if any, can hold men.
class cConnectedPointVisitor : public iBreadthSearchVisitor {
public:
    cConnectedPointVisitor(std::span<sPointInfo> points, const iPointObjects& objects)
        : m_points(points), m_objects(objects)
    {
    }

    bool acceptPoint(int32_t) override { return true; }
    bool acceptArc(const int32_t& type) override
    {
        return inSet(bitOf(eArcType::DamagedRoad) | bitOf(eArcType::PlayerRoad) | bitOf(eArcType::SharedPath) |
                         bitOf(eArcType::RoadInConstruction) | bitOf(eArcType::PlayerBridge),
                     type);
    }
    bool isTarget(int32_t point) override
    {
        const int32_t type = m_objects.getObjectType(point);
        if (type != kNoPointObject && !canHoldMen(type))
            return false;
        return at(m_points, point).playerConnected;
    }

private:
    std::span<sPointInfo> m_points;
    const iPointObjects& m_objects;
};

}  // namespace

int32_t cPathSearch::getNearestFreePoint(std::span<sPointInfo> points, const iPointObjects& objects,
                                         const sConnectionMap& connections, int32_t from, iWaitingMen& waiting)
{
    if (!validPoint(points, from))
        return -1;
    cFreePointVisitor visitor(objects, connections, waiting);
    const int32_t found = breadthSearch(points, from, visitor);
    if (found != -1)
        return found;
    if (visitor.best() != -1 && waiting.countAt(from) > visitor.bestCount() + 1)
        return visitor.best();
    return -1;
}

int32_t cPathSearch::getNearestConnectedPoint(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from)
{
    cConnectedPointVisitor visitor(points, objects);
    return breadthSearch(points, from, visitor);
}
