// The goal queue: oldest first, the started transactions that clearing the
// player's tasks keeps, and removal that survives goals calling back into
// the queue while they are cancelled.
#include "game/level/transactionManager.h"
#include "tests/support/recordingGoal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::RecordingGoal;
using rwtest::tJournal;

class TransactionManager : public ::testing::Test {
protected:
    RecordingGoal* add(const std::string& name, int32_t transaction)
    {
        auto* goal = new RecordingGoal(m_journal, name, transaction);
        m_queue.addGoal(goal);
        return goal;
    }

    // As the assignment pass does: the oldest goal out, then told.
    RecordingGoal* takeOldest()
    {
        auto* goal = static_cast<RecordingGoal*>(m_queue.getGoals().back());
        m_queue.getGoals().pop_back();
        m_queue.onGoalTaken(goal);
        m_taken.emplace_back(goal);
        return goal;
    }

    std::vector<std::string> queued() const
    {
        std::vector<std::string> names;
        for (auto it = m_queue.getGoals().rbegin(); it != m_queue.getGoals().rend(); ++it)
            names.push_back(static_cast<RecordingGoal*>(*it)->name());
        return names;
    }

    tJournal m_journal;
    std::vector<std::unique_ptr<RecordingGoal>> m_taken;
    cTransactionManager m_queue;
};

TEST_F(TransactionManager, GoalsAreOfferedInTheOrderTheyCame)
{
    add("g1", 1);
    add("g2", 2);
    add("g3", 3);
    EXPECT_EQ(static_cast<RecordingGoal*>(m_queue.front())->name(), "g1");
    EXPECT_EQ(takeOldest()->name(), "g1");
    EXPECT_EQ(takeOldest()->name(), "g2");
    EXPECT_EQ(takeOldest()->name(), "g3");
    EXPECT_EQ(m_queue.front(), nullptr);
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(TransactionManager, ClearingKeepsTheRestOfAnOrderUnderWayUntilItsLastGoalIsTaken)
{
    add("a1", 7);
    add("a2", 7);
    add("a3", 7);
    add("b1", 8);
    takeOldest();
    EXPECT_TRUE(m_queue.isStarted(7));
    m_queue.clearNotStartedGoals();
    EXPECT_EQ(queued(), (std::vector<std::string>{"a2", "a3"}));
    EXPECT_EQ(m_journal, (tJournal{"b1.cancel", "b1.delete"}));
    takeOldest();
    EXPECT_TRUE(m_queue.isStarted(7));
    takeOldest();
    EXPECT_FALSE(m_queue.isStarted(7));
    EXPECT_FALSE(m_queue.hasTransaction(7));
}

TEST_F(TransactionManager, AGoalOfItsOwnTransactionNeverStartsItAndIsDroppedWhileQueued)
{
    RecordingGoal* own = add("own", 20);
    own->m_ownsTransaction = true;
    add("next", 21)->m_ownsTransaction = true;
    takeOldest();
    EXPECT_FALSE(m_queue.isStarted(20));
    m_queue.clearNotStartedGoals();
    EXPECT_TRUE(m_queue.getGoals().empty());
    EXPECT_EQ(m_journal, (tJournal{"next.cancel", "next.delete"}));
}

TEST_F(TransactionManager, RemovingATransactionCancelsItsGoalsOldestFirstAndForgetsIt)
{
    add("a1", 5);
    add("b1", 6);
    add("a2", 5);
    add("a3", 5);
    takeOldest(); // a1: 5 is started
    m_queue.removeTransaction(5);
    EXPECT_FALSE(m_queue.isStarted(5));
    EXPECT_EQ(queued(), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(m_journal, (tJournal{"a2.cancel", "a2.delete", "a3.cancel", "a3.delete"}));

    // An id with nothing queued: only forgotten.
    add("c1", 9);
    add("c2", 9);
    takeOldest();
    takeOldest(); // b1 and c1 taken; 9 started with c2 waiting
    ASSERT_TRUE(m_queue.isStarted(9));
    m_journal.clear();
    m_queue.removeTransaction(12);
    EXPECT_EQ(queued(), (std::vector<std::string>{"c2"}));
    EXPECT_TRUE(m_journal.empty());
}

// A goal that owns its transaction removes it when it is cancelled; the
// queue must neither cancel nor delete anything twice.
TEST_F(TransactionManager, AGoalCallingBackWhileCancelledIsDeletedOnce)
{
    for (const char* name : {"x1", "x2", "x3"}) {
        RecordingGoal* goal = add(name, 4);
        goal->onCancel = [this](RecordingGoal&) { m_queue.removeTransaction(4); };
    }
    add("y", 3);
    m_queue.clearNotStartedGoals();
    EXPECT_TRUE(m_queue.getGoals().empty());
    EXPECT_EQ(m_journal, (tJournal{"x1.cancel", "x2.cancel", "x3.cancel", "x3.delete", "x2.delete", "x1.delete",
                                   "y.cancel", "y.delete"}));
}

TEST_F(TransactionManager, RemovingAGoalLeavesItAliveAndGoalsLeftDieWithTheQueue)
{
    tJournal journal;
    auto* kept = new RecordingGoal(journal, "kept", 1);
    {
        cTransactionManager queue;
        queue.addGoal(kept);
        queue.addGoal(new RecordingGoal(journal, "left", 2));
        queue.removeGoal(kept);
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (tJournal{"left.delete"}));
    delete kept;
}

TEST_F(TransactionManager, CancelAllGoesNewestFirst)
{
    add("g1", 1);
    add("g2", 2);
    m_queue.cancelAll();
    EXPECT_EQ(m_journal, (tJournal{"g2.cancel", "g2.delete", "g1.cancel", "g1.delete"}));
}

} // namespace

#ifndef NDEBUG
// A goal queued twice would be handed to two men and deleted twice; one
// told taken while it still waits would be handed out again.
TEST_F(TransactionManager, AGoalIsQueuedOnceAndTakenOnlyOnceItHasLeft)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    RecordingGoal* goal = add("g1", 1);
    EXPECT_DEATH(m_queue.addGoal(goal), "a goal is queued once");
    EXPECT_DEATH(m_queue.onGoalTaken(goal), "a goal is taken once it has left the queue");
    EXPECT_DEATH(m_queue.addGoal(nullptr), "the queue holds goals");
    EXPECT_EQ(queued(), std::vector<std::string>{"g1"}) << "what the queue holds is unchanged";
}
#endif
