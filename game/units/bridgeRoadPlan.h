// The group of broken player bridges joined to one bridge road through
// shared points: the bridges are ordered together, through the first one
// found, and become built together. The walk over the arcs keeps its own
// set of points it has entered, so that making a plan leaves the level's
// path search as it was.
//
// The plan holds the bridges it found (level objects it does not own).
#pragma once

#include "engine/ui/buttonPrototype.h"
#include "game/level/graph/resources.h"

#include <cstdint>
#include <set>
#include <vector>

class cPlayerBridgeRoad;

class cBridgeRoadPlan {
public:
    // The group of `road`, collected from its point 1.
    explicit cBridgeRoadPlan(cPlayerBridgeRoad& road);

    // The upgrade price of the bridge road the plan was made of.
    sResources getPrice() const { return m_price; }
    bool isPlayerConnected() const;
    // Orders the first bridge: false when there is none or any bridge is
    // busy, else that bridge's answer (a price the level cannot pay throws
    // as the order does and changes nothing).
    bool build();
    // Every bridge built, then the connections worked out again.
    void finishBuilding();
    void setTilesState(Engine::eButtonState state);

    const std::vector<cPlayerBridgeRoad*>& getSegments() const { return m_segments; }
    // Both ends of every bridge.
    std::set<int32_t> getPoints() const { return m_points; }

private:
    void collectSegments(int32_t point, std::set<int32_t>& visited);

    std::vector<cPlayerBridgeRoad*> m_segments;
    sResources m_price;
    std::set<int32_t> m_points;
};
