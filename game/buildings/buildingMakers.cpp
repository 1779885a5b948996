#include "game/buildings/buildingMakers.h"

#include "game/buildings/enemyCatapult.h"
#include "game/buildings/idol.h"
#include "game/buildings/mills.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/startPoint.h"
#include "game/buildings/warehouse.h"
#include "game/buildings/wayPoint.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/tips/tips.h"

namespace {

template <class T>
cLevelObject* make(Engine::cView* parent)
{
    return new T(parent);
}

} // namespace

void registerBuildingMakers()
{
    setLevelObjectMaker(eLevelObjectType::WayPoint, make<Engine::cStorage<cWayPoint, 0>>);
    setLevelObjectMaker(eLevelObjectType::StartPoint, make<cTips<cStartPoint>>);
    setLevelObjectMaker(eLevelObjectType::Warehouse, make<cTips<Engine::cStorage<cWarehouse, 0>>>);
    setLevelObjectMaker(eLevelObjectType::FoodMill, make<cTips<cFoodMill>>);
    setLevelObjectMaker(eLevelObjectType::WoodMill, make<cTips<cWoodMill>>);
    setLevelObjectMaker(eLevelObjectType::StoneMill, make<cTips<cStoneMill>>);
    setLevelObjectMaker(eLevelObjectType::IronMill, make<cTips<cIronMill>>);
    // The idol and the catapults.
    setLevelObjectMaker(eLevelObjectType::Idol, make<cTips<cIdol>>);
    setLevelObjectMaker(eLevelObjectType::PlayerCatapult, make<cTips<cPlayerCatapult>>);
    setLevelObjectMaker(eLevelObjectType::EnemyCatapult, make<cTips<cEnemyCatapult>>);
}
