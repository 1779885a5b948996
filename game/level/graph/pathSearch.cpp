#include "game/level/graph/pathSearch.h"

#include <algorithm>

namespace {

constexpr float kRefused = -1.0f;

bool validPoint(std::span<const sPointInfo> points, int32_t point)
{
    return point >= 0 && static_cast<std::size_t>(point) < points.size();
}

sPointInfo& at(std::span<sPointInfo> points, int32_t point)
{
    return points[static_cast<std::size_t>(point)];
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

// The open point nearest the start on top; the lower id among equals.
struct sLater {
    template <class T>
    bool operator()(const T& a, const T& b) const
    {
        return a.distance > b.distance || (a.distance == b.distance && a.point > b.point);
    }
};

}  // namespace

void cPathSearch::reset(std::span<sPointInfo> points, int32_t from)
{
    for (sPointInfo& point : points) {
        point.parent = -1;
        point.distance = kNoPathDistance;
    }
    at(points, from).parent = from;
    at(points, from).distance = 0.0f;
}

template <class Cost, class Goal>
int32_t cPathSearch::run(std::span<sPointInfo> points, int32_t from, const Cost& cost, const Goal& isGoal)
{
    reset(points, from);
    m_done.assign(points.size(), 0);
    m_open.clear();
    m_open.push_back({0.0f, from});
    while (!m_open.empty()) {
        std::pop_heap(m_open.begin(), m_open.end(), sLater{});
        const sOpen top = m_open.back();
        m_open.pop_back();
        uint8_t& done = m_done[static_cast<std::size_t>(top.point)];
        // A point is queued again whenever it comes nearer; only its
        // nearest entry counts.
        if (done != 0 || top.distance != at(points, top.point).distance)
            continue;
        done = 1;
        if (isGoal(top.point))
            return top.point;
        const sPointInfo& here = at(points, top.point);
        for (const auto& [other, arc] : here.arcs) {
            if (!validPoint(points, other) || m_done[static_cast<std::size_t>(other)] != 0)
                continue;
            const float step = cost(other, arc);
            if (step < 0.0f)
                continue;
            sPointInfo& next = at(points, other);
            const float reached = top.distance + step;
            if (reached < next.distance) {
                next.distance = reached;
                next.parent = top.point;
                m_open.push_back({reached, other});
                std::push_heap(m_open.begin(), m_open.end(), sLater{});
            }
        }
    }
    return -1;
}

bool cPathSearch::buildPath(std::span<const sPointInfo> points, int32_t from, int32_t goal, std::vector<int32_t>& path)
{
    path.clear();
    if (points[static_cast<std::size_t>(goal)].parent == -1)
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
    // A fence of the other side: for the friend side the enemy's.
    const bool playerFence = !friendSide;
    const bool enemyFence = friendSide;
    const bool walksOffRoad = speedFactor > 0.0f;
    const auto cost = [&](int32_t other, const sArcInfo& arc) {
        const sArcTypeInfo* kind = getArcTypeInfo(arc.type);
        if (kind == nullptr)
            return kRefused;
        const eArcCost price = friendSide ? kind->friendCost : kind->enemyCost;
        if (price == eArcCost::Refused || (price == eArcCost::OffRoad && !walksOffRoad))
            return kRefused;
        if (fenceCheck && at(points, other).hasBuiltFenceArc(playerFence, enemyFence))
            return kRefused;
        if (idolCheck && !friendSide && objects.hasIdol(other))
            return kRefused;
        if (friendSide && isEnemyBuildingType(objects.getObjectType(other)))
            return kRefused;
        return price == eArcCost::Road ? arc.length : arc.length / speedFactor;
    };
    run(points, from, cost, [to](int32_t point) { return point == to; });
    return buildPath(points, from, to, path);
}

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
    const auto cost = [&](int32_t other, const sArcInfo& arc) {
        const sArcTypeInfo* kind = getArcTypeInfo(arc.type);
        if (kind == nullptr || kind->roadPlanRefused || at(points, other).hasBuiltFenceArc(false, true) ||
            isEnemyBuildingType(objects.getObjectType(other)))
            return kRefused;
        return arc.length;
    };
    run(points, from, cost, [to](int32_t point) { return point == to; });
    return buildPath(points, from, to, path);
}

bool cPathSearch::findRoadPathToConnected(std::span<sPointInfo> points, const iPointObjects& objects, int32_t from,
                                          std::vector<int32_t>& path)
{
    path.clear();
    if (!validPoint(points, from) || isEnemyBuildingType(objects.getObjectType(from)))
        return false;
    const auto cost = [&](int32_t other, const sArcInfo& arc) {
        const sArcTypeInfo* kind = getArcTypeInfo(arc.type);
        if (kind == nullptr || kind->connectPlanRefused || at(points, other).hasBuiltFenceArc(false, true) ||
            isEnemyBuildingType(objects.getObjectType(other)))
            return kRefused;
        return arc.length;
    };
    // Points come out nearest first, so the first connected one is the
    // nearest connected point.
    const int32_t goal = run(points, from, cost, [&](int32_t point) { return at(points, point).playerConnected; });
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
    m_done.assign(points.size(), 0);
    m_queue.clear();
    m_queue.push_back(start);
    m_done[static_cast<std::size_t>(start)] = 1;
    for (std::size_t head = 0; head < m_queue.size(); ++head) {
        const int32_t point = m_queue[head];
        if (visitor.isTarget(point))
            return point;
        // Taken out: the mark that the walks of the level have always read.
        at(points, point).parent = 1;
        for (const auto& [other, arc] : at(points, point).arcs) {
            if (!validPoint(points, other) || m_done[static_cast<std::size_t>(other)] != 0)
                continue;
            if (!visitor.acceptPoint(other) || !visitor.acceptArc(arc.type))
                continue;
            m_done[static_cast<std::size_t>(other)] = 1;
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
