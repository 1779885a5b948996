/*
 * Turns the shared road building task into road breaking by replacing its sound, speed, progress
 * and ending. startWork sets where the walk and the road begin, updateProgress shrinks the visible
 * tiles as the covered distance grows, and onEnd removes the road and sends the enemy home.
 */
#include "game/units/enemyDestroyRoad.h"

#include "engine/media/soundChannel.h"
#include "game/common/gameSounds.h"
#include "game/level/level.h"
#include "game/units/enemyMan.h"
#include "game/units/enemySeam.h"
#include "game/units/road.h"
#include "game/units/unitLevel.h"

cEnemyDestroyRoad::cEnemyDestroyRoad(cEnemyMan* enemy, int32_t point1, int32_t point2)
    : cManBuildRoadTask(enemy, point1, point2, eTaskKind::EnemyDestroyRoad), m_enemy(enemy)
{
}

void cEnemyDestroyRoad::startSound()
{
    if (const cGameSounds* sounds = cGameSounds::getInstance())
        setSound(sounds->playChannel("destroy_road"));
}

float cEnemyDestroyRoad::getWorkSpeed()
{
    return m_enemy->getDestroyRoadSpeed();
}

void cEnemyDestroyRoad::startWork()
{
    startSound();
    m_enemy->showDestroyRoad();
    setWalkStart(m_enemy->getPosition());
    cLevel* level = activeLevel();
    if (level && level->getRoadBetween(getPoint1(), getPoint2(), false))
        setRoadStart(getPoint1Centre());
}

void cEnemyDestroyRoad::updateProgress()
{
    cLevel* level = activeLevel();
    auto* road = level ? dynamic_cast<cRoad*>(level->getRoadBetween(getPoint1(), getPoint2(), false)) : nullptr;
    // The length check also guards the division below.
    if (!road || road->getLength() <= 0.0f)
        return;
    // Passes on the share still to be broken: 50 covered of a length of 200 gives 0.75.
    road->relayTiles(1.0f - getCovered() / road->getLength());
}

void cEnemyDestroyRoad::onEnd()
{
    cTask::onEnd();
    cEnemyMan* const enemy = m_enemy;
    if (iEnemyHome* home = enemy->getBunker())
        home->markEnemyTarget(enemy, false);
    if (cLevel* level = activeLevel())
        level->destroyRoad(getPoint1(), getPoint2(), false, true);
    enemy->hideBuildRoadEffect();
    // The walk home is routed from his point index, so it must name the end he has reached before
    // goHome is called.
    enemy->setPointIndex(getPoint2());
    enemy->goHome();
}
