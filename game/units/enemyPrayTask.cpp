/*
 * Holds an enemy at prayer until the idol's unit is idle and has enough men for his goal, then
 * gives that goal to the unit. The goal is remembered when the task is made and compared with the
 * man's current one before each use, so a replaced goal is neither cancelled nor hired for.
 */
#include "game/units/enemyPrayTask.h"

#include "engine/core/timer.h"
#include "engine/media/soundChannel.h"
#include "game/common/gameSounds.h"
#include "game/level/idolSeam.h"
#include "game/level/levelObject.h"
#include "game/level/upgradableUnit.h"
#include "game/units/enemyMan.h"
#include "game/units/goal.h"

cEnemyPrayTask::cEnemyPrayTask(cEnemyMan* enemy, cLevelObject* idol)
    : m_enemy(enemy), m_idol(idol), m_goal(dynamic_cast<cGoal*>(enemy->getGlobalGoal()))
{
}

void cEnemyPrayTask::onStart()
{
    if (const cGameSounds* sounds = cGameSounds::getInstance())
        setSound(sounds->playChannel("enemy_pray"));
    if (const auto* idol = dynamic_cast<const iCarriedIdol*>(m_idol.get()))
        m_soundTimer = idol->getPraySoundTime();
}

bool cEnemyPrayTask::update()
{
    // The goal he prayed for, while it is still his.
    cGoal* goal = dynamic_cast<cGoal*>(m_enemy->getGlobalGoal()) == m_goal ? m_goal : nullptr;
    auto* unit = dynamic_cast<cUpgradableUnit*>(m_idol.get());
    if (!unit) {
        if (goal)
            goal->setCanceled(true);
        return true;
    }
    m_soundTimer -= Engine::scaledFrameTime();
    if (m_soundTimer < 0.0f)
        releaseSound();
    return goal && unit->isIdle() && unit->hasEnoughMen(goal);
}

void cEnemyPrayTask::onEnd()
{
    releaseSound();
    cGoal* goal = dynamic_cast<cGoal*>(m_enemy->getGlobalGoal()) == m_goal ? m_goal : nullptr;
    auto* unit = dynamic_cast<cUpgradableUnit*>(m_idol.get());
    // A cancelled goal, a replaced one and a vanished idol all fail this test and send him home.
    if (goal && !goal->isCanceled() && unit) {
        unit->hireMen(goal);
        return;
    }
    m_enemy->goHome();
}
