/*
 * Keeps the waiting goals as raw pointers in a list, with the ids of started transactions in a set
 * beside it. Removals that cancel go through dropGoal one entry at a time, while removeGoal only
 * unlinks and deleteAll only deletes. Taking a goal needs removal first, then onGoalTaken.
 */
#include "game/level/transactionManager.h"

#include "game/level/unitsSeam.h"

#include <algorithm>
#include <cassert>
#include <iterator>

cTransactionManager::~cTransactionManager()
{
    deleteAll();
}

void cTransactionManager::addGoal(iGoal* goal)
{
    assert(goal && "the queue holds goals, not their absence");
    assert(std::find(m_goals.begin(), m_goals.end(), goal) == m_goals.end()
           && "a goal is queued once: queued twice it would be handed out, cancelled and deleted twice");
    m_goals.push_front(goal);
}

void cTransactionManager::removeGoal(iGoal* goal)
{
    m_goals.remove(goal);
}

bool cTransactionManager::hasTransaction(int32_t id) const
{
    return std::any_of(m_goals.begin(), m_goals.end(),
                       [id](const iGoal* goal) { return goal->getTransactionId() == id; });
}

void cTransactionManager::onGoalTaken(iGoal* goal)
{
    assert(std::find(m_goals.begin(), m_goals.end(), goal) == m_goals.end()
           && "a goal is taken once it has left the queue; did you call removeGoal first?");
    const int32_t id = goal->getTransactionId();
    // The taken goal is already unlinked, so only its siblings count: with three goals of id 7,
    // the first two takes keep 7 started and the third forgets it.
    if (hasTransaction(id))
        m_startedTransactions.insert(id);
    else
        m_startedTransactions.erase(id);
}

void cTransactionManager::dropGoal(tGoals& goals, tGoals::iterator at)
{
    // Copied out first, because erase invalidates the iterator.
    iGoal* goal = *at;
    goals.erase(at);
    goal->cancel();
    delete goal;
}

void cTransactionManager::removeTransaction(int32_t id)
{
    for (;;) {
        auto oldest = std::find_if(m_goals.rbegin(), m_goals.rend(),
                                   [id](const iGoal* goal) { return goal->getTransactionId() == id; });
        if (oldest == m_goals.rend())
            break;
        // A reverse iterator's base() lies one past its element, so prev gives the position erase
        // needs.
        dropGoal(m_goals, std::prev(oldest.base()));
    }
    m_startedTransactions.erase(id);
}

void cTransactionManager::clearNotStartedGoals()
{
    for (;;) {
        // The started set is read afresh each round, so changes made by a cancel count.
        auto oldest = std::find_if(m_goals.rbegin(), m_goals.rend(),
                                   [this](const iGoal* goal) { return !isStarted(goal->getTransactionId()); });
        if (oldest == m_goals.rend())
            break;
        dropGoal(m_goals, std::prev(oldest.base()));
    }
}

iGoal* cTransactionManager::front() const
{
    return m_goals.empty() ? nullptr : m_goals.back();
}

void cTransactionManager::deleteAll()
{
    // Swapped out so that a goal's destructor calling back finds an empty queue and cannot disturb
    // this loop.
    tGoals goals;
    goals.swap(m_goals);
    for (iGoal* goal : goals)
        delete goal;
}

void cTransactionManager::cancelAll()
{
    while (!m_goals.empty())
        dropGoal(m_goals, m_goals.begin());
}
