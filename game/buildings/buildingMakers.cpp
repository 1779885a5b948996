/*
 * Ties the building types of a level to the classes created for them and connects those buildings
 * with the men's layer. registerGameMakers does the whole setup: the unit makers, then the goal
 * makers that buildings and roads call, then registerBuildingMakers, which fills the factory's
 * building entries and gives the enemies their two hooks.
 */
#include "game/buildings/buildingMakers.h"

#include "game/buildings/bridge.h"
#include "game/buildings/buildingGoals.h"
#include "game/buildings/bunker.h"
#include "game/buildings/enemyCatapult.h"
#include "game/buildings/idol.h"
#include "game/buildings/mills.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/port.h"
#include "game/buildings/shop.h"
#include "game/buildings/startPoint.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/buildings/warehouse.h"
#include "game/buildings/wayPoint.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/tips/tips.h"
#include "game/units/enemySeam.h"
#include "game/units/roadPlan.h"
#include "game/units/unitMakers.h"

namespace {

// Each instantiation is an ordinary function with the same signature, so the factory can take a
// plain pointer whatever wrappers T is built from.
template <class T>
cLevelObject* make(Engine::cView* parent)
{
    return new T(parent);
}

// What the enemies ask of a way point and of a building they bomb.
void setFenced(cLevelObject* object, bool fenced)
{
    // For null or an object of another class the cast gives null and the hook does nothing.
    if (auto* wayPoint = dynamic_cast<cWayPoint*>(object))
        wayPoint->setFenced(fenced);
}

void plantBomb(cLevelObject* object, const Vector2& position, float seconds)
{
    // A building that cannot be upgraded ignores the bomb, because the cast fails for it.
    if (auto* building = dynamic_cast<cUpgradableBuilding*>(object))
        building->plantBomb(position, seconds);
}

} // namespace

void registerBuildingMakers()
{
    setLevelObjectMaker(eLevelObjectType::Bunker, make<cTips<cBunker>>);
    setEnemyHooks(setFenced, plantBomb);
    setLevelObjectMaker(eLevelObjectType::WayPoint, make<Engine::cStorage<cWayPoint, 0>>);
    setLevelObjectMaker(eLevelObjectType::StartPoint, make<cTips<cStartPoint>>);
    // The one type here with both wrappers, cStorage inside cTips; the way point has cStorage
    // alone and the others cTips alone.
    setLevelObjectMaker(eLevelObjectType::Warehouse, make<cTips<Engine::cStorage<cWarehouse, 0>>>);
    setLevelObjectMaker(eLevelObjectType::FoodMill, make<cTips<cFoodMill>>);
    setLevelObjectMaker(eLevelObjectType::WoodMill, make<cTips<cWoodMill>>);
    setLevelObjectMaker(eLevelObjectType::StoneMill, make<cTips<cStoneMill>>);
    setLevelObjectMaker(eLevelObjectType::IronMill, make<cTips<cIronMill>>);
    setLevelObjectMaker(eLevelObjectType::Bridge, make<cTips<cBridge>>);
    // The idol and the catapults.
    setLevelObjectMaker(eLevelObjectType::Idol, make<cTips<cIdol>>);
    setLevelObjectMaker(eLevelObjectType::PlayerCatapult, make<cTips<cPlayerCatapult>>);
    setLevelObjectMaker(eLevelObjectType::EnemyCatapult, make<cTips<cEnemyCatapult>>);
    // Trade.
    setLevelObjectMaker(eLevelObjectType::Port, make<cTips<cPort>>);
    setLevelObjectMaker(eLevelObjectType::Shop, make<cTips<cShop>>);
}

void registerGameMakers()
{
    registerUnitMakers();
    // The goals the buildings order are the men's.
    setDeliveryGoalMaker(makeBuildingDeliveryGoal);
    setUpgradeGoalMaker(makeBuildingUpgradeGoal);
    setMineGoalMaker(makeMillMineGoal);
    setLoadGoalMaker(makeMillLoadGoal);
    setMoveInsideMillStarter(startMoveInsideMill);
    setRoadGoalMakers(makeRoadDeliveryGoal, makeBuildRoadGoal);
    registerBuildingMakers();
}
