// The level's queue of goals waiting for a worker. New goals go to the
// front; the assignment pass reads from the back, so the oldest goal is
// offered first. All goals of one order carry the same transaction id;
// the queue remembers the transactions of which a goal was taken while
// others still wait ("started"), so that clearing the player's tasks drops
// only the orders on which no work has begun.
//
// The queue owns the goals it holds: a goal it removes is cancelled, then
// deleted; goals left are deleted with the queue. A goal taken out for a
// worker (takeGoal or removeGoal) is no longer the queue's.
//
// Cancelling a goal may call back into the queue (a goal that owns its
// transaction removes the transaction). Each goal is unlinked before it is
// cancelled, and each removal walk looks for its next goal afresh, so a
// call back can neither delete a goal twice nor leave a walk on a dead
// entry.
#pragma once

#include <cstdint>
#include <list>
#include <set>

class iGoal;

class cTransactionManager {
public:
    using tGoals = std::list<iGoal*>;

    cTransactionManager() = default;
    cTransactionManager(const cTransactionManager&) = delete;
    cTransactionManager& operator=(const cTransactionManager&) = delete;
    ~cTransactionManager();

    // At the front: the newest end.
    void addGoal(iGoal* goal);
    // Every entry of the goal leaves the queue; it is neither cancelled nor
    // deleted.
    void removeGoal(iGoal* goal);
    // A queued goal carries the id.
    bool hasTransaction(int32_t id) const;
    // After a goal left the queue for a worker: its transaction is started
    // while goals of it still wait, and forgotten once none does.
    void onGoalTaken(iGoal* goal);
    // Cancels and deletes every queued goal of the transaction, oldest
    // first, and forgets the transaction.
    void removeTransaction(int32_t id);
    // Cancels and deletes, oldest first, every queued goal whose
    // transaction has not started.
    void clearNotStartedGoals();

    // The oldest goal; null when none waits.
    iGoal* front() const;
    // Deletes every goal without cancelling it.
    void deleteAll();
    // Cancels and deletes every goal, newest first.
    void cancelAll();

    // Front = newest, back = oldest. The assignment pass walks it from the
    // back and erases the goal it hands out, then calls onGoalTaken.
    tGoals& getGoals() { return m_goals; }
    const tGoals& getGoals() const { return m_goals; }
    bool isStarted(int32_t id) const { return m_startedTransactions.count(id) != 0; }

private:
    // Unlinks, cancels and deletes one goal.
    static void dropGoal(tGoals& goals, tGoals::iterator at);

    tGoals m_goals;
    std::set<int32_t> m_startedTransactions;
};
