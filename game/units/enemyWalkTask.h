// One leg of an enemy's walk. It goes like a worker's leg, but the enemy
// opens and closes only the enemy's gates, turns home at a way point that a
// built player fence runs through or before a planned bridge road, and at
// the end of the route decides what to do without the worker's handling of
// a cancelled order.
#pragma once

#include "game/units/manWalkTask.h"

class cEnemyMan;

class cEnemyWalkTask : public cManWalkTask {
public:
    cEnemyWalkTask(cEnemyMan* enemy, int32_t routeIndex, bool flag);

    void onEnd() override;

protected:
    bool hasOwnGates(const iWayPoint& wayPoint) const override;

private:
    cEnemyMan* m_enemy;
};
