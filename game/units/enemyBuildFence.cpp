/*
 * Drives the building of one enemy unit over time, as a task held by the enemy. onStart fixes the
 * building time and starts the progress bar, sound and building animation; update adds the frame
 * time until that time is reached; onEnd then lets the unit finish itself and sends the enemy
 * home. The unit is reached through a view handle and cast again at each use, so steps for a part
 * it lacks are skipped.
 */
#include "game/units/enemyBuildFence.h"

#include "engine/core/timer.h"
#include "engine/media/soundChannel.h"
#include "game/common/gameSounds.h"
#include "game/level/levelObject.h"
#include "game/level/level.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/units/enemyMan.h"
#include "game/units/enemySeam.h"
#include "game/units/unitLevel.h"

cEnemyBuildFence::cEnemyBuildFence(cEnemyMan* enemy, cLevelObject* unit) : m_enemy(enemy), m_unit(unit) {}

cUpgradableUnit* cEnemyBuildFence::unit() const
{
    return dynamic_cast<cUpgradableUnit*>(m_unit.get());
}

iFenceBuilding* cEnemyBuildFence::fence() const
{
    return dynamic_cast<iFenceBuilding*>(m_unit.get());
}

void cEnemyBuildFence::onStart()
{
    m_elapsed = 0.0f;
    m_buildingTime = static_cast<float>(m_enemy->getTaskParameter());
    iFenceBuilding* const building = fence();
    cUpgradableUnit* const upgradable = unit();
    // A parameter of 12 gives 12 seconds and skips this block; 0 asks the fence first, then the
    // upgrade. With neither part the time stays at 0 or below.
    if (m_buildingTime <= 0.0f) {
        // A bridge road has no fence to ask: its own upgrade's time.
        if (building)
            m_buildingTime = building->getDefaultBuildingTime();
        else if (upgradable)
            m_buildingTime = upgradable->getUpgradeTime();
    }
    if (upgradable)
        upgradable->showProgress(0.0f, m_buildingTime);
    if (const cGameSounds* sounds = cGameSounds::getInstance())
        setSound(sounds->playChannel("building_upgrade"));
    if (building)
        building->startBuilding(m_buildingTime);
    m_enemy->playStateWithTool("build_fence");
}

bool cEnemyBuildFence::update()
{
    cUpgradableUnit* const upgradable = unit();
    // Without an upgradable part there is nothing to advance, so the task reports itself finished
    // at once.
    if (!upgradable)
        return true;
    const float dt = Engine::scaledFrameTime();
    m_elapsed += dt;
    upgradable->setProgressValue(m_elapsed);
    if (iFenceBuilding* building = fence())
        building->updateBuilding(dt);
    return m_elapsed >= m_buildingTime;
}

void cEnemyBuildFence::onEnd()
{
    cTask::onEnd();
    if (fence()) {
        if (const auto* ends = dynamic_cast<const iFence*>(m_unit.get())) {
            cLevel* level = activeLevel();
            // Both ends are unmarked before the unit counts its worker below. An end without a way
            // point object, or no active level, is passed over.
            for (const int32_t point : {ends->getPoint1(), ends->getPoint2()})
                if (cLevelObject* wayPoint = level ? level->getWayPointObject(point) : nullptr) {
                    setWayPointFenced(wayPoint, false);
                    wayPoint->updateView(false);
                }
        }
    }
    if (cUpgradableUnit* upgradable = unit()) {
        upgradable->onWorkerArrived();
        upgradable->hideProgress();
    }
    m_enemy->goHome();
}
