#include "game/units/friendMan.h"

#include "game/level/tacticMap.h"
#include "game/units/unitLevel.h"

cFriendMan::cFriendMan(Engine::cView* parent) : cMan(parent)
{
    // His task runs in the absolute update, shown or hidden.
    absoluteEnable();
}

cFriendMan::~cFriendMan()
{
    if (cTacticMap* map = liveTacticMap())
        map->removeMan(this);
}

bool cFriendMan::isWalking() const
{
    const cTask* task = getTask();
    return task && task->getKind() == eTaskKind::ManWalk;
}

bool cFriendMan::isBuildingRoad() const
{
    const cTask* task = getTask();
    return task && task->getKind() == eTaskKind::ManBuildRoad;
}

void cFriendMan::fall(float time)
{
    setFallen(true);
    setFallTime(time);
    playCollisionState();
}

void cFriendMan::setGlobalGoal(iGoal* goal)
{
    cMan::setGlobalGoal(goal);
    if (cTacticMap* map = liveTacticMap()) {
        if (goal)
            map->setManBusy(this);
        else
            map->setManFree(this);
    }
}

void cFriendMan::absoluteUpdate()
{
    cLevelObject::absoluteUpdate();
    const cTacticMap* map = liveTacticMap();
    if (map && map->isPaused())
        return;
    cTaskDealer::update();
}
