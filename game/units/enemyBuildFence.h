// An enemy builds the enemy fence (or enemy bridge road) on the arc of his
// goal: the unit's progress bar fills over the building time, the fence
// shows its build animation, and at the end the unit counts its worker
// (which completes it) and the enemy goes home.
//
// The building time is the enemy's "task_parameter" in seconds; when that
// is 0 or less, the fence's "default_building_time". A bridge road has no
// fence: it is built in "task_parameter" seconds, else in its upgrade's
// time, with its progress bar only, and the way points at its ends are not
// touched.
#pragma once

#include "game/level/taskDealer.h"
#include "game/level/viewHandle.h"

class cEnemyMan;
class cLevelObject;
class cUpgradableUnit;
class iFenceBuilding;

class cEnemyBuildFence : public cTaskDealer::cTask {
public:
    // The unit is the level object of the fence or bridge road, with its
    // upgradable part.
    cEnemyBuildFence(cEnemyMan* enemy, cLevelObject* unit);

    void onStart() override;
    bool update() override;
    void onEnd() override;

    float getBuildingTime() const { return m_buildingTime; }
    float getElapsed() const { return m_elapsed; }

private:
    cUpgradableUnit* unit() const;
    iFenceBuilding* fence() const;

    cEnemyMan* m_enemy;
    cViewHandle<cLevelObject> m_unit;
    float m_buildingTime = 0.0f;
    float m_elapsed = 0.0f;
};
