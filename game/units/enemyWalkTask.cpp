/*
 * Closes one leg of an enemy's walk and picks what follows: the next leg of the same route, the
 * walk home, or a decision at the route's end.
 */
#include "game/units/enemyWalkTask.h"

#include "game/level/buildingsSeam.h"
#include "game/level/level.h"
#include "game/units/enemyMan.h"
#include "game/units/unitLevel.h"

#include <memory>

cEnemyWalkTask::cEnemyWalkTask(cEnemyMan* enemy, int32_t routeIndex, bool flag)
    : cManWalkTask(enemy, routeIndex, flag, eTaskKind::EnemyWalk), m_enemy(enemy)
{
}

bool cEnemyWalkTask::hasOwnGates(const iWayPoint& wayPoint) const
{
    return wayPoint.hasEnemyGates();
}

void cEnemyWalkTask::onEnd()
{
    // Goes past cManWalkTask to the task base, since the ending below replaces the worker's.
    cTask::onEnd();
    advance();
    cEnemyMan* const enemy = m_enemy;
    cLevel* level = activeLevel();
    const int32_t reached = enemy->getPointIndex();
    if (level) {
        if (const auto* wayPoint = dynamic_cast<const iWayPoint*>(level->getWayPointObject(reached));
            wayPoint && wayPoint->hasFenceArc(true, false)) {
            enemy->goHome();
            return;
        }
    }
    const auto& route = getRoute();
    const int32_t index = getPointIndex();
    // With 4 route points, index 2 still has a leg to route[3]; index 3 is the end.
    if (index < static_cast<int32_t>(route.size()) - 1) {
        const int32_t next = route[static_cast<std::size_t>(index) + 1];
        if (level && reached >= 0 && next >= 0) {
            const int32_t arc = arcTypeBetween(*level, reached, next);
            if (arc == static_cast<int32_t>(eArcType::PlayerBridgePlan)
                || arc == static_cast<int32_t>(eArcType::EnemyBridgeOpen)) {
                enemy->goHome();
                return;
            }
        }
        auto walk = std::make_unique<cEnemyWalkTask>(enemy, index, getFlag());
        // The new leg takes the route over, so nothing here may read it afterwards.
        walk->setRoute(releaseRoute());
        enemy->setTask(std::move(walk));
        return;
    }
    enemy->makeDecision();
}
