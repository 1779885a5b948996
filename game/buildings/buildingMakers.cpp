#include "game/buildings/buildingMakers.h"

#include "game/buildings/mills.h"
#include "game/buildings/warehouse.h"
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
    setLevelObjectMaker(eLevelObjectType::Warehouse, make<cTips<Engine::cStorage<cWarehouse, 0>>>);
    setLevelObjectMaker(eLevelObjectType::FoodMill, make<cTips<cFoodMill>>);
    setLevelObjectMaker(eLevelObjectType::WoodMill, make<cTips<cWoodMill>>);
    setLevelObjectMaker(eLevelObjectType::StoneMill, make<cTips<cStoneMill>>);
    setLevelObjectMaker(eLevelObjectType::IronMill, make<cTips<cIronMill>>);
}
