/*
 * Handles what happens when an enemy fence gains a level or is broken down. onWorkerArrived raises
 * the level, marks the arc, rebuilds the connections and clears the roads at both ends before it
 * announces the changed barriers. Damage passes the open arc type to the shared fence code.
 */
#include "game/units/enemyFence.h"

#include "game/level/levelQueries.h"
#include "game/level/level.h"
#include "game/level/tutorialGate.h"
#include "game/units/road.h"

void cEnemyFence::update()
{
    cLevelObject::update();
    if (getLevel() > 0)
        if (iTutorialManager* tutorial = getTutorialManager())
            tutorial->tryStep({.step = eTutorialStep::EnemyFence, .kind = eTipKind::Arrow, .target = this});
}

bool cEnemyFence::canUpgrade()
{
    // Levels count from 0: with two of them, only level 0 can still rise.
    return getLevel() < static_cast<int32_t>(getLevels().size()) - 1;
}

void cEnemyFence::onWorkerArrived()
{
    setLevel(getLevel() + 1);
    // The arc must carry its new type before the connection map is generated from the level.
    setArcType(static_cast<int32_t>(eArcType::EnemyFence));
    cLevel* level = activeLevel();
    if (level)
        level->generateConnectionMap();
    clearRoadsAt(getPoint1());
    clearRoadsAt(getPoint2());
    resetEnemyFenceFlags();
    finishUpgrade();
    if (level)
        level->onBarriersChanged();
}

void cEnemyFence::clearRoadsAt(int32_t point)
{
    cLevel* level = activeLevel();
    // An end left at its default of -1 is skipped here.
    if (!level || point < 0 || point >= level->getPointCount())
        return;
    // A copy: removing a road changes the point's arcs.
    const cArcList arcs = level->getPoint(point).arcs;
    for (const auto& [other, arc] : arcs) {
        if (arc.type == static_cast<int32_t>(eArcType::PlayerRoad)) {
            level->destroyRoad(point, other, false, true);
        } else if (arc.type == static_cast<int32_t>(eArcType::RoadInConstruction)) {
            const int32_t bed = static_cast<int32_t>(eArcType::DamagedRoad);
            // The arc is kept at both of its points, so each side is changed to hold the same
            // type.
            level->getPoint(point).setArcType(other, bed);
            level->getPoint(other).setArcType(point, bed);
        }
    }
}

bool cEnemyFence::damage(int32_t amount)
{
    return damageTo(amount, static_cast<int32_t>(eArcType::EnemyFenceOpen));
}

void cEnemyFence::onBrokenDown()
{
    resetEnemyFenceFlags();
}
