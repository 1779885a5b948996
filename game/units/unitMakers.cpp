#include "game/units/unitMakers.h"

#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/units/friendMan.h"
#include "game/units/road.h"
#include "game/units/roadPlan.h"

namespace {

cLevelObject* makeFriendMan(Engine::cView* parent)
{
    return new cFriendMan(parent);
}

cLevelObject* makeRoad(Engine::cView* parent)
{
    return new Engine::cStorage<cRoad, 0>(parent);
}

cLevelObject* makeRoadEnemy(Engine::cView* parent)
{
    return new Engine::cStorage<cRoadEnemy, 0>(parent);
}

cLevelObject* makeDamagedRoad(Engine::cView* parent)
{
    return new Engine::cStorage<cDamagedRoad, 0>(parent);
}

cLevelObject* makeTransRoad(Engine::cView* parent)
{
    return new Engine::cStorage<cTransRoad, 0>(parent);
}

} // namespace

void registerUnitMakers()
{
    setLevelObjectMaker(eLevelObjectType::FriendMan, makeFriendMan);
    setLevelObjectMaker(eLevelObjectType::Road, makeRoad);
    setLevelObjectMaker(eLevelObjectType::RoadEnemy, makeRoadEnemy);
    setLevelObjectMaker(eLevelObjectType::DamagedRoad, makeDamagedRoad);
    setLevelObjectMaker(eLevelObjectType::TransRoad, makeTransRoad);
}
