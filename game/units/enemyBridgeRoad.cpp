/*
 * Raises the bridge a level when work on it ends and hands hits on to damageTo(), with the arc
 * type each outcome needs.
 */
#include "game/units/enemyBridgeRoad.h"

#include "game/level/level.h"
#include "game/units/deliveryGoal.h"

bool cEnemyBridgeRoad::canUpgrade()
{
    // With two levels, level 0 passes (0 < 1) and level 1 does not. The size is made signed before
    // the subtraction, so an empty list gives -1 and no upgrade.
    return getLevel() < static_cast<int32_t>(getLevels().size()) - 1;
}

void cEnemyBridgeRoad::onWorkerArrived()
{
    setLevel(getLevel() + 1);
    setArcType(static_cast<int32_t>(eArcType::EnemyBridge));
    cBridgeRoad::finishUpgrade();
    // Told last, when the level and the arc type already show the built bridge.
    if (cLevel* level = activeLevel())
        level->onBarriersChanged();
}

bool cEnemyBridgeRoad::damage(int32_t amount)
{
    return damageTo(amount, static_cast<int32_t>(eArcType::EnemyBridgeOpen));
}

iGoal* cEnemyBridgeRoad::createDeliveryGoal()
{
    return new cDeliveryGoal();
}
