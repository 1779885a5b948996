/*
 * Walks the level graph from one end of a bridge road over arcs of the broken type and collects
 * the bridges on them. The constructor does the whole walk; the other methods work on the list it
 * left. An order goes to the first bridge alone, while finishing raises them all.
 */
#include "game/units/bridgeRoadPlan.h"

#include "game/level/level.h"
#include "game/units/playerBridgeRoad.h"

#include <algorithm>

namespace {

constexpr int32_t kBroken = static_cast<int32_t>(eArcType::PlayerBridgePlan);
constexpr int32_t kBuilt = static_cast<int32_t>(eArcType::PlayerBridge);

} // namespace

cBridgeRoadPlan::cBridgeRoadPlan(cPlayerBridgeRoad& road) : m_price(road.getUpgradePrice())
{
    const int32_t start = road.getPoint1();
    // The point the walk starts from counts as entered.
    std::set<int32_t> visited{start};
    collectSegments(start, visited);
    for (const cPlayerBridgeRoad* segment : m_segments) {
        m_points.insert(segment->getPoint1());
        m_points.insert(segment->getPoint2());
    }
}

void cBridgeRoadPlan::collectSegments(int32_t point, std::set<int32_t>& visited)
{
    cLevel* level = activeLevel();
    if (!level || point < 0 || point >= level->getPointCount())
        return;
    // A copy: the walk goes on over the arcs as they were when it came here.
    const sPointInfo here = level->getPoint(point);
    for (const auto& [other, arc] : here.arcs) {
        // The type is tested first, so a point seen over another kind of arc stays unentered. With
        // broken arcs 3-5 and 5-8, a walk from 3 skips the way back at 5 and goes on to 8.
        if (arc.type != kBroken || !visited.insert(other).second)
            continue;
        if (auto* segment = dynamic_cast<cPlayerBridgeRoad*>(cBridgeRoad::find(point, other, false)))
            m_segments.push_back(segment);
        collectSegments(other, visited);
    }
}

bool cBridgeRoadPlan::isPlayerConnected() const
{
    // The qualified call bypasses any override in the player's class; one connected bridge is
    // enough.
    return std::any_of(m_segments.begin(), m_segments.end(),
                       [](const cPlayerBridgeRoad* segment) { return segment->cBridgeRoad::isPlayerConnected(); });
}

bool cBridgeRoadPlan::build()
{
    if (m_segments.empty())
        return false;
    for (const cPlayerBridgeRoad* segment : m_segments)
        if (!segment->isIdle())
            return false;
    return m_segments.front()->createUpgradeGoals();
}

void cBridgeRoadPlan::finishBuilding()
{
    for (cPlayerBridgeRoad* segment : m_segments) {
        // All arcs must be built before the connection map is generated after the loop.
        segment->setArcType(kBuilt);
        segment->setLevel(segment->getLevel() + 1);
        segment->finishUpgrade();
    }
    if (cLevel* level = activeLevel())
        level->generateConnectionMap();
}

void cBridgeRoadPlan::setTilesState(Engine::eButtonState state)
{
    for (cPlayerBridgeRoad* segment : m_segments)
        segment->setTilesState(state);
}
