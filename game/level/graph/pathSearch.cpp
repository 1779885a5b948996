#include "game/level/graph/pathSearch.h"

#include <algorithm>
#include <limits>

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

// Search states of a point, kept per search in m_state.
enum : uint8_t {
    kUnseen = 0,   // not yet looked at: unreached
    kOpen = 1,     // may be entered; m_distance and m_parent hold its state
    kRefused = 2,  // may not be entered; this and the next are never entered again
    kDone = 3,     // taken out: its distance is final
};

}  // namespace

bool cPathSearch::sOpen::operator<(const sOpen& other) const
{
    return distance < other.distance || (distance == other.distance && point < other.point);
}

void cPathSearch::siftUp(std::size_t slot, sOpen entry)
{
    while (slot > 0) {
        const std::size_t parent = (slot - 1) / kHeapArity;
        if (!(entry < m_heap[parent]))
            break;
        m_heap[slot] = m_heap[parent];
        m_slot[static_cast<std::size_t>(m_heap[slot].point)] = static_cast<int32_t>(slot);
        slot = parent;
    }
    m_heap[slot] = entry;
    m_slot[static_cast<std::size_t>(entry.point)] = static_cast<int32_t>(slot);
}

int32_t cPathSearch::popNearest()
{
    const int32_t nearest = m_heap.front().point;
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
            if (m_heap[child] < m_heap[best])
                best = child;
        if (!(m_heap[best] < last))
            break;
        m_heap[slot] = m_heap[best];
        m_slot[static_cast<std::size_t>(m_heap[slot].point)] = static_cast<int32_t>(slot);
        slot = best;
    }
    m_heap[slot] = last;
    m_slot[static_cast<std::size_t>(last.point)] = static_cast<int32_t>(slot);
    return nearest;
}

template <class Refuses, class Goal>
int32_t cPathSearch::run(std::span<sPointInfo> points, int32_t from, const tDivisors& divisors, const Refuses& refuses,
                         const Goal& isGoal)
{
    const std::size_t count = points.size();
    // m_state is all unseen between searches: each search clears the
    // points it marked, so that a short search costs no pass over them all.
    if (m_state.size() < count)
        m_state.resize(count, kUnseen);
    if (m_distance.size() < count) {
        m_distance.resize(count);
        m_parent.resize(count);
        m_slot.resize(count);
    }
    m_heap.clear();
    m_touched.clear();
    m_touched.push_back(from);
    m_state[static_cast<std::size_t>(from)] = kOpen;
    m_distance[static_cast<std::size_t>(from)] = 0.0f;
    m_parent[static_cast<std::size_t>(from)] = from;
    m_heap.push_back({0.0f, from});
    m_slot[static_cast<std::size_t>(from)] = 0;
    int32_t found = -1;
    while (!m_heap.empty()) {
        const int32_t point = popNearest();
        const std::size_t current = static_cast<std::size_t>(point);
        m_state[current] = kDone;
        if (isGoal(point)) {
            found = point;
            break;
        }
        const float distance = m_distance[current];
        for (const auto& [other, arc] : points[current].arcs) {
            // A negative id wraps to beyond the points.
            const std::size_t next = static_cast<std::size_t>(static_cast<uint32_t>(other));
            if (next >= count)
                continue;
            uint8_t& state = m_state[next];
            if (state >= kRefused || static_cast<uint32_t>(arc.type) >= static_cast<uint32_t>(kArcTypeCount))
                continue;
            const float divisor = divisors[static_cast<std::size_t>(arc.type)];
            if (state == kUnseen) {
                m_touched.push_back(other);
                if (refuses(other)) {
                    state = kRefused;
                    continue;
                }
                state = kOpen;
                m_distance[next] = kNoPathDistance;
                m_parent[next] = -1;
            }
            const float reached = distance + arc.length / divisor;
            if (reached < m_distance[next]) {
                // Below the unreached distance only once it was reached,
                // so that is when it joins the heap.
                const bool queued = m_distance[next] < kNoPathDistance;
                m_distance[next] = reached;
                m_parent[next] = point;
                if (!queued) {
                    m_heap.emplace_back();
                    siftUp(m_heap.size() - 1, {reached, other});
                } else {
                    siftUp(static_cast<std::size_t>(m_slot[next]), {reached, other});
                }
            }
        }
    }
    // The points the search looked at get its state. Those it never saw
    // keep what they had: writing them all would cost more than a short
    // search itself on a large level, and nothing reads them.
    for (int32_t point : m_touched) {
        const std::size_t i = static_cast<std::size_t>(point);
        const bool reached = m_state[i] == kOpen || m_state[i] == kDone;
        points[i].distance = reached ? m_distance[i] : kNoPathDistance;
        points[i].parent = reached ? m_parent[i] : -1;
        m_state[i] = kUnseen;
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
    // Off-road at no positive speed is not walked at all.
    const float offRoad = speedFactor > 0.0f ? speedFactor : kRefusedDivisor;
    tDivisors divisors{};
    for (const sArcTypeInfo& kind : kArcTypes) {
        const eArcCost price = friendSide ? kind.friendCost : kind.enemyCost;
        divisors[static_cast<std::size_t>(kind.type)] =
            price == eArcCost::Road ? 1.0f : price == eArcCost::OffRoad ? offRoad : kRefusedDivisor;
    }
    // A fence of the other side: for the friend side the enemy's.
    const bool playerFence = !friendSide;
    const bool enemyFence = friendSide;
    const auto refuses = [&](int32_t point) {
        return (fenceCheck && at(points, point).hasBuiltFenceArc(playerFence, enemyFence)) ||
               (idolCheck && !friendSide && objects.hasIdol(point)) ||
               (friendSide && isEnemyBuildingType(objects.getObjectType(point)));
    };
    // A goal the search never sees ends unreached all the same.
    unreach(at(points, to));
    run(points, from, divisors, refuses, [to](int32_t point) { return point == to; });
    return buildPath(points, from, to, path);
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
    const auto refuses = [&](int32_t point) {
        return at(points, point).hasBuiltFenceArc(false, true) || isEnemyBuildingType(objects.getObjectType(point));
    };
    // A goal the search never sees ends unreached all the same.
    unreach(at(points, to));
    run(points, from, divisors, refuses, [to](int32_t point) { return point == to; });
    return buildPath(points, from, to, path);
}

bool cPathSearch::findRoadPathToConnected(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from,
                                          std::vector<int32_t>& path)
{
    path.clear();
    if (!validPoint(points, from) || isEnemyBuildingType(objects.getObjectType(from)))
        return false;
    static const tDivisors divisors = planDivisors([](const sArcTypeInfo& kind) { return kind.connectPlanRefused; });
    const auto refuses = [&](int32_t point) {
        return at(points, point).hasBuiltFenceArc(false, true) || isEnemyBuildingType(objects.getObjectType(point));
    };
    // Points come out nearest first, so the first connected one is the
    // nearest connected point.
    const int32_t goal =
        run(points, from, divisors, refuses, [&](int32_t point) { return at(points, point).playerConnected; });
    return goal != -1 && buildPath(points, from, goal, path);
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
        // Taken out: the mark that the walks of the level have always read.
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

// The nearest point with room for one more waiting man, counting men in
// the points' distance fields; remembers the least crowded point with an
// object that has any room, for when none has room for one more.
class cFreePointVisitor : public iBreadthSearchVisitor {
public:
    cFreePointVisitor(std::span<sPointInfo> points, const iPointObjects& objects, const sConnectionMap& connections)
        : m_points(points), m_objects(objects), m_connections(connections)
    {
    }

    bool acceptPoint(int32_t) override { return true; }
    bool acceptArc(const int32_t& type) override
    {
        return inSet(bitOf(eArcType::PlayerRoad) | bitOf(eArcType::SharedPath) | bitOf(eArcType::PlayerBridge), type);
    }
    bool isTarget(int32_t point) override
    {
        const float count = at(m_points, point).distance;
        const int32_t type = m_objects.getObjectType(point);
        const int32_t capacity = m_connections.getPointCapacity(type);
        if (capacity != 0 && type != kNoPointObject && (m_best == -1 || count < m_bestCount)) {
            m_best = point;
            m_bestCount = count;
        }
        return static_cast<float>(capacity) >= count + 1.0f;
    }

    int32_t best() const { return m_best; }
    float bestCount() const { return m_bestCount; }

private:
    std::span<sPointInfo> m_points;
    const iPointObjects& m_objects;
    const sConnectionMap& m_connections;
    float m_bestCount = 0.0f;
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
                                         const sConnectionMap& connections, int32_t from,
                                         std::span<const int32_t> menPoints)
{
    for (sPointInfo& point : points)
        point.distance = 0.0f;
    for (int32_t point : menPoints)
        if (validPoint(points, point))
            at(points, point).distance += 1.0f;
    if (!validPoint(points, from))
        return -1;
    cFreePointVisitor visitor(points, objects, connections);
    const int32_t found = breadthSearch(points, from, visitor);
    if (found != -1)
        return found;
    if (visitor.best() != -1 && at(points, from).distance > visitor.bestCount() + 1.0f)
        return visitor.best();
    return -1;
}

int32_t cPathSearch::getNearestConnectedPoint(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from)
{
    cConnectedPointVisitor visitor(points, objects);
    return breadthSearch(points, from, visitor);
}
