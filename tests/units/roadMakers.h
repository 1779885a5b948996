// The real roads for a level the test builds: the finished, transport and
// damaged roads in storage objects as the game keeps them, the road the
// player drags and the road plans a way point orders.
#pragma once

#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/screen/tacticMap.h"
#include "game/units/damagedRoad.h"
#include "game/units/draggedRoad.h"
#include "game/units/roadPlan.h"

#include <vector>

namespace rwtest {

inline void useRealRoads()
{
    setLevelObjectMaker(eLevelObjectType::Road, [](Engine::cView* parent) -> cLevelObject* {
        return new Engine::cStorage<cRoad, 0>(parent);
    });
    setLevelObjectMaker(eLevelObjectType::TransRoad, [](Engine::cView* parent) -> cLevelObject* {
        return new Engine::cStorage<cTransRoad, 0>(parent);
    });
    setLevelObjectMaker(eLevelObjectType::DamagedRoad, [](Engine::cView* parent) -> cLevelObject* {
        return new Engine::cStorage<cDamagedRoad, 0>(parent);
    });
    setLevelObjectMaker(eLevelObjectType::DraggedRoad,
                        [](Engine::cView* parent) -> cLevelObject* { return new cDraggedRoad(parent); });
    // The road a way point plans, as the roads' layer makes it.
    setRoadPlanMaker([](const std::vector<int32_t>& points, const sResources& price, float buildingSpeed) -> iRoadPlan* {
        return new cRoadPlan(points, price, buildingSpeed);
    });
}

} // namespace rwtest
