#include "game/buildings/buildingMakers.h"

#include "game/level/storage.h"
#include "game/buildings/startPoint.h"
#include "game/buildings/wayPoint.h"
#include "game/tips/tips.h"
#include "game/level/levelObjectFactory.h"

namespace {

cLevelObject* makeWayPoint(Engine::cView* parent)
{
    return new Engine::cStorage<cWayPoint, 0>(parent);
}

cLevelObject* makeStartPoint(Engine::cView* parent)
{
    return new cTips<cStartPoint>(parent);
}

} // namespace

void registerBuildingMakers()
{
    setLevelObjectMaker(eLevelObjectType::WayPoint, makeWayPoint);
    setLevelObjectMaker(eLevelObjectType::StartPoint, makeStartPoint);
}
