// The level screen's operations over its goal queue and the goals its busy
// men hold.
#include "game/level/tacticMap.h"

#include "game/level/transactionManager.h"

bool cTacticMap::hasGoalOfType(int32_t type) const
{
    if (!m_transactionManager)
        return false;
    for (const iGoal* goal : m_transactionManager->getGoals())
        if (goal->getType() == type)
            return true;
    for (const iMan* man : m_busyMen)
        if (const iGoal* goal = man->getGlobalGoal(); goal && goal->getType() == type)
            return true;
    return false;
}

bool cTacticMap::hasUpgradeGoalFor(int32_t point) const
{
    if (!m_transactionManager)
        return false;
    auto matches = [point](const iGoal* goal) {
        return goal && goal->getType() == kUpgradeGoalType && goal->getDstPoint() == point;
    };
    for (const iGoal* goal : m_transactionManager->getGoals())
        if (matches(goal))
            return true;
    for (const iMan* man : m_busyMen)
        if (matches(man->getGlobalGoal()))
            return true;
    return false;
}

void cTacticMap::cancelGoalsOfTransaction(int32_t id)
{
    const std::vector<iMan*> busy(m_busyMen.begin(), m_busyMen.end());
    for (iMan* man : busy)
        if (iGoal* goal = man->getGlobalGoal(); goal && goal->getTransactionId() == id)
            goal->cancel();
}

void cTacticMap::clearTasks()
{
    trace(L"cTacticMap::clearTasks(): player click right button");
    if (m_transactionManager)
        m_transactionManager->clearNotStartedGoals();
    const std::vector<iMan*> busy(m_busyMen.begin(), m_busyMen.end());
    for (iMan* man : busy)
        if (iGoal* goal = man->getGlobalGoal(); goal && goal->ownsTransaction())
            goal->cancel();
    updateGlobalResources(true);
}
