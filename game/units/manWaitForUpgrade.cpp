/*
 * Holds a man at a point until the unit there has enough men for his goal. update() leaves its
 * verdict in m_unitGone, and onEnd() reads it to choose between hiring and cancelling.
 */
#include "game/units/manWaitForUpgrade.h"

#include "game/level/level.h"
#include "game/level/upgradableUnit.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

cManWaitForUpgrade::cManWaitForUpgrade(cMan* man, cUpgradableUnit* unit) : m_man(man), m_point(unit->getPoint()) {}

cUpgradableUnit* cManWaitForUpgrade::unitAtPoint() const
{
    // Only the point's index is stored, so a unit replaced during the wait is picked up here; a
    // bad index or another kind of object gives null.
    cLevel* level = activeLevel();
    if (!level || m_point < 0 || m_point >= level->getPointCount())
        return nullptr;
    return dynamic_cast<cUpgradableUnit*>(level->getObjectAt(m_point));
}

bool cManWaitForUpgrade::update()
{
    cUpgradableUnit* unit = unitAtPoint();
    if (!unit || unit->isIdle()) {
        m_unitGone = true;
        return true;
    }
    iGoal* goal = m_man->getGlobalGoal();
    if (!goal) {
        // Nothing left to wait for.
        m_unitGone = true;
        return true;
    }
    if (unit->hasEnoughMen(goal)) {
        m_unitGone = false;
        return true;
    }
    return false;
}

void cManWaitForUpgrade::onEnd()
{
    cTask::onEnd();
    iGoal* goal = m_man->getGlobalGoal();
    if (!m_unitGone) {
        if (cUpgradableUnit* unit = unitAtPoint())
            unit->hireMen(goal);
        return;
    }
    if (goal)
        goal->cancel();
    else
        m_man->waitTask(true);
}
