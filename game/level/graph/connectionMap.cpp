#include "game/level/graph/connectionMap.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <vector>

namespace {

bool validPoint(std::span<const sPointInfo> points, int32_t point)
{
    return point >= 0 && static_cast<std::size_t>(point) < points.size();
}

// Room for men from a ratio: its ceiling, and none for a ratio that is not
// a positive finite number.
int32_t roomOf(float ratio)
{
    if (!std::isfinite(ratio) || ratio <= 0.0f)
        return 0;
    const double room = std::ceil(static_cast<double>(ratio));
    return room >= static_cast<double>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                              : static_cast<int32_t>(room);
}

}  // namespace

void clearConnections(std::span<sPointInfo> points)
{
    for (sPointInfo& point : points) {
        point.setPlayerConnected(false);
        point.setEnemyConnected(false);
    }
}

void joinBuildingPoints(std::span<sPointInfo> points, std::span<const int32_t> buildingPoints)
{
    constexpr int32_t shared = static_cast<int32_t>(eArcType::SharedPath);
    for (std::size_t i = 0; i < buildingPoints.size(); ++i) {
        for (std::size_t j = i + 1; j < buildingPoints.size(); ++j) {
            const int32_t a = buildingPoints[i];
            const int32_t b = buildingPoints[j];
            assert(validPoint(points, a) && validPoint(points, b));
            if (!validPoint(points, a) || !validPoint(points, b))
                continue;
            points[static_cast<std::size_t>(a)].setArcType(b, shared);
            points[static_cast<std::size_t>(b)].setArcType(a, shared);
        }
    }
}

namespace {

// The one walk both floods make: from `point`, over the arcs of the kinds
// `spreads` accepts, marking each point reached with `connected`; a point
// that `stops` is marked but not passed. A stack of its own, so the depth
// does not grow with the level.
template <class tSpreads, class tStops>
void flood(std::span<sPointInfo> points, int32_t point, bool sPointInfo::*connected, tSpreads spreads, tStops stops)
{
    if (!validPoint(points, point))
        return;
    std::vector<int32_t> pending{point};
    while (!pending.empty()) {
        const int32_t at = pending.back();
        pending.pop_back();
        const sPointInfo& here = points[static_cast<std::size_t>(at)];
        if (stops(here, at))
            continue;
        for (const auto& [other, arc] : here.arcs) {
            const sArcTypeInfo* kind = getArcTypeInfo(arc.type);
            if (kind == nullptr || !spreads(*kind) || !validPoint(points, other))
                continue;
            sPointInfo& next = points[static_cast<std::size_t>(other)];
            if (!(next.*connected)) {
                next.*connected = true;
                pending.push_back(other);
            }
        }
    }
}

} // namespace

void floodPlayerConnection(std::span<sPointInfo> points, const iPointObjects& objects, int32_t point)
{
    flood(
        points, point, &sPointInfo::playerConnected, [](const sArcTypeInfo& kind) { return kind.playerFloods; },
        [&objects](const sPointInfo& here, int32_t at) {
            return here.hasBuiltFenceArc(false, true) || objects.getObjectType(at) == pointObjectType::kBunker;
        });
}

void floodEnemyConnection(std::span<sPointInfo> points, int32_t point)
{
    flood(
        points, point, &sPointInfo::enemyConnected, [](const sArcTypeInfo& kind) { return kind.enemyFloods; },
        [](const sPointInfo& here, int32_t) { return here.hasBuiltFenceArc(true, false); });
}

void sConnectionMap::countPoints(std::span<const sPointInfo> points, const iPointObjects& objects)
{
    m_connectedPointCount = 0;
    m_freePointCount = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].playerConnected)
            continue;
        ++m_connectedPointCount;
        if (objects.getObjectType(static_cast<int32_t>(i)) == kNoPointObject)
            ++m_freePointCount;
    }
}

void sConnectionMap::computeRatios(int32_t menCount)
{
    const int32_t m = menCount;
    const int32_t f = m_freePointCount;
    const int32_t c = m_connectedPointCount;
    // Free points are among the connected ones, so no connected point means
    // a zero divisor in both branches: no room anywhere, rather than an
    // infinite or undefined one.
    if (c <= 0) {
        m_freePointRatio = 0.0f;
        m_objectPointRatio = 0.0f;
        return;
    }
    if (static_cast<int64_t>(m) > static_cast<int64_t>(f) + c) {
        m_freePointRatio = 1.0f;
        m_objectPointRatio = 1.0f + static_cast<float>(m - f) / static_cast<float>(c);
    } else {
        m_freePointRatio = static_cast<float>(m) / static_cast<float>(static_cast<int64_t>(f) + c);
        m_objectPointRatio = m_freePointRatio;
    }
}

int32_t sConnectionMap::getPointCapacity(int32_t objectType) const
{
    if (objectType == kNoPointObject)
        return roomOf(m_freePointRatio);
    return canHoldMen(objectType) ? roomOf(m_objectPointRatio) : 0;
}
