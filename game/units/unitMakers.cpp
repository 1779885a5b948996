/*
 * Ties the concrete unit, goal and task classes to the interfaces by which other code asks for
 * them. registerUnitMakers hands the level object factory one plain function per object type, and
 * the functions after it build goals and the mill task directly. Callers thus see only
 * cLevelObject, iGoal or iRoadPlan and need no header of the class behind it. Objects are returned
 * as raw pointers from new, so whoever asks for one takes charge of it.
 */
#include "game/units/unitMakers.h"

#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/level/level.h"
#include "game/tips/tips.h"
#include "game/units/buildRoadGoal.h"
#include "game/units/damagedRoad.h"
#include "game/units/deliveryGoal.h"
#include "game/units/deliveryRoadGoal.h"
#include "game/units/enemyMan.h"
#include "game/units/draggedRoad.h"
#include "game/units/enemyFence.h"
#include "game/units/enemyBridgeRoad.h"
#include "game/units/friendMan.h"
#include "game/units/loadGoal.h"
#include "game/units/mineGoal.h"
#include "game/units/playerFence.h"
#include "game/units/moveInsideMill.h"
#include "game/units/playerBridgeRoad.h"
#include "game/units/road.h"
#include "game/units/roadPlan.h"
#include "game/units/upgradeGoal.h"

#include <memory>
#include <vector>

namespace {

cLevelObject* makeFriendMan(Engine::cView* parent)
{
    return new cFriendMan(parent);
}

cLevelObject* makeEnemyMan(Engine::cView* parent)
{
    return new cEnemyMan(parent);
}

cLevelObject* makeRoad(Engine::cView* parent)
{
    // The object made is the storage wrapper around the road, not a bare cRoad; it still converts
    // to cLevelObject.
    return new Engine::cStorage<cRoad, 0>(parent);
}

cLevelObject* makeRoadEnemy(Engine::cView* parent)
{
    return new Engine::cStorage<cRoadEnemy, 0>(parent);
}

cLevelObject* makeDamagedRoad(Engine::cView* parent)
{
    // The cTips layer goes outermost, around the storage. Damaged roads, fences and bridge roads
    // have it, while the other roads are made without it.
    return new cTips<Engine::cStorage<cDamagedRoad, 0>>(parent);
}

cLevelObject* makeDraggedRoad(Engine::cView* parent)
{
    return new cDraggedRoad(parent);
}

cLevelObject* makeTransRoad(Engine::cView* parent)
{
    return new Engine::cStorage<cTransRoad, 0>(parent);
}

cLevelObject* makePlayerFence(Engine::cView* parent)
{
    return new cTips<Engine::cStorage<cPlayerFence, 0>>(parent);
}

cLevelObject* makeEnemyFence(Engine::cView* parent)
{
    return new cTips<Engine::cStorage<cEnemyFence, 0>>(parent);
}

cLevelObject* makePlayerBridgeRoad(Engine::cView* parent)
{
    return new cTips<Engine::cStorage<cPlayerBridgeRoad, 0>>(parent);
}

cLevelObject* makeEnemyBridgeRoad(Engine::cView* parent)
{
    return new cTips<Engine::cStorage<cEnemyBridgeRoad, 0>>(parent);
}

// A plan is returned as an iRoadPlan, not a level object, so it has a setter of its own in
// registerUnitMakers.
iRoadPlan* makeRoadPlan(const std::vector<int32_t>& points, const sResources& price, float buildingSpeed)
{
    return new cRoadPlan(points, price, buildingSpeed);
}

} // namespace

// A new object type needs both a maker above and a line here. The compiler does not notice a
// missing line, nor a maker paired with the wrong type, since the makers of level objects share
// one signature.
void registerUnitMakers()
{
    setLevelObjectMaker(eLevelObjectType::FriendMan, makeFriendMan);
    setLevelObjectMaker(eLevelObjectType::EnemyMan, makeEnemyMan);
    setLevelObjectMaker(eLevelObjectType::Road, makeRoad);
    setLevelObjectMaker(eLevelObjectType::RoadEnemy, makeRoadEnemy);
    setLevelObjectMaker(eLevelObjectType::DamagedRoad, makeDamagedRoad);
    setLevelObjectMaker(eLevelObjectType::TransRoad, makeTransRoad);
    setLevelObjectMaker(eLevelObjectType::DraggedRoad, makeDraggedRoad);
    setLevelObjectMaker(eLevelObjectType::PlayerFence, makePlayerFence);
    setLevelObjectMaker(eLevelObjectType::EnemyFence, makeEnemyFence);
    setLevelObjectMaker(eLevelObjectType::PlayerBridgeRoad, makePlayerBridgeRoad);
    setLevelObjectMaker(eLevelObjectType::EnemyBridgeRoad, makeEnemyBridgeRoad);
    setRoadPlanMaker(makeRoadPlan);
}

iGoal* makeBuildingDeliveryGoal()
{
    return new cDeliveryGoal();
}

iGoal* makeBuildingUpgradeGoal()
{
    return new cUpgradeGoal();
}

iGoal* makeMillMineGoal(int32_t point, int32_t kind)
{
    return new cMineGoal(point, kind);
}

iGoal* makeMillLoadGoal(int32_t point, int32_t kind)
{
    return new cLoadGoal(point, kind);
}

// Both interfaces are cast to what the task needs. If the man is no cMan or the object no iMill,
// nothing happens and the man keeps his present task. The walk starts from where he stands now.
void startMoveInsideMill(cLevelObject* mill, iMan* man, const Vector2& target)
{
    auto* miner = dynamic_cast<cMan*>(man);
    auto* inside = dynamic_cast<iMill*>(mill);
    if (!miner || !inside)
        return;
    miner->setTask(std::make_unique<cMoveInsideMill>(inside, &miner->getMover(), miner->getPosition(), target));
}

// All three numbers are passed as -1, so the segment is the only thing that tells one such goal
// from another.
iGoal* makeRoadDeliveryGoal(cTransRoad* segment)
{
    return new cDeliveryRoadGoal(-1, -1, -1, segment);
}

iGoal* makeBuildRoadGoal(int32_t point, cTransRoad* segment)
{
    return new cBuildRoadGoal(point, segment);
}
