// The level screen's operations over its goal queue and the goals its busy
// men hold.
#include "game/level/tacticMap.h"

#include "game/level/transactionManager.h"

void cTacticMap::clearTasks()
{
    trace(L"cTacticMap::clearTasks(): player click right button");
    if (m_level.m_transactionManager)
        m_level.m_transactionManager->clearNotStartedGoals();
    const std::vector<iMan*> busy(m_level.m_busyMen.begin(), m_level.m_busyMen.end());
    for (iMan* man : busy)
        if (iGoal* goal = man->getGlobalGoal(); goal && goal->ownsTransaction())
            goal->cancel();
    updateGlobalResources(true);
}
