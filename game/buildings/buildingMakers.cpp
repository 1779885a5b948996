#include "game/buildings/buildingMakers.h"

#include "game/buildings/mills.h"
#include "game/buildings/port.h"
#include "game/buildings/shop.h"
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
    // Trade.
    setLevelObjectMaker(eLevelObjectType::Port, make<cTips<cPort>>);
    setLevelObjectMaker(eLevelObjectType::Shop, make<cTips<cShop>>);
}
