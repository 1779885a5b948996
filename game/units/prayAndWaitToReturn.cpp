/*
 * Counts down a wait in scaled frame time, then sends the enemy home carrying the idol.
 */
#include "game/units/prayAndWaitToReturn.h"

#include "engine/core/timer.h"
#include "game/units/enemyMan.h"

cPrayAndWaitToReturn::cPrayAndWaitToReturn(cEnemyMan* enemy, float waitTime, int32_t animIndex)
    : m_enemy(enemy), m_waitTime(waitTime), m_animIndex(animIndex)
{
}

bool cPrayAndWaitToReturn::update()
{
    m_waitTime -= Engine::scaledFrameTime();
    // A wait of zero or less ends on the first update.
    return m_waitTime <= 0.0f;
}

void cPrayAndWaitToReturn::onEnd()
{
    cTask::onEnd();
    cEnemyMan* const enemy = m_enemy;
    enemy->placeAtPoint();
    enemy->setCarryingIdol(true);
    enemy->goHome();
    enemy->showWalkAndPray(m_animIndex);
}
