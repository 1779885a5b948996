#include "game/buildings/buildingMakers.h"

#include "game/level/storage.h"
#include "game/buildings/wayPoint.h"
#include "game/level/levelObjectFactory.h"

namespace {

cLevelObject* makeWayPoint(Engine::cView* parent)
{
    return new Engine::cStorage<cWayPoint, 0>(parent);
}

} // namespace

void registerBuildingMakers()
{
    setLevelObjectMaker(eLevelObjectType::WayPoint, makeWayPoint);
}
