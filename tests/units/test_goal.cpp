// The goal base: what execute runs, a cancel with and without a man, the
// rest of an order removed by a goal that owns it, and the trace lines.
#include "game/level/transactionManager.h"
#include "tests/support/testStorage.h"
#include "tests/units/journalGoal.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::JournalGoal;
using rwtest::tUnitJournal;
using rwtest::UnitsModelTest;

// Writes which end the man reached.
class EndGoal final : public cGoal {
public:
    // Keeps a reference to the caller's journal, so the vector must outlive the goal; both tests
    // below declare it first.
    explicit EndGoal(std::vector<std::string>& journal) : m_journal(journal) {}
    bool checkTransaction(int32_t) override { return false; }
    // Does not call cGoal::cancel, so the journal shows only which branch execute took.
    void cancel() override { m_journal.push_back("cancel"); }
    void onSrc() override { m_journal.push_back("src"); }
    void onDst() override { m_journal.push_back("dst"); }

private:
    std::vector<std::string>& m_journal;
};

// Pins the order of checks in execute: a cancelled goal runs cancel whichever way it was heading,
// and only otherwise does the direction choose between onSrc and onDst.
TEST(GoalBase, ExecuteCancelsFirstThenServesTheEndTheManReached)
{
    struct sCase {
        bool canceled;
        bool goingToSrc;
        const char* ran;
    };
    for (const sCase& c : {sCase{true, true, "cancel"}, sCase{true, false, "cancel"}, sCase{false, true, "src"},
                           sCase{false, false, "dst"}}) {
        std::vector<std::string> journal;
        EndGoal goal(journal);
        goal.setCanceled(c.canceled);
        goal.setGoingToSrc(c.goingToSrc);
        goal.execute();
        // Comparing with a one-entry vector also proves that exactly one handler ran, so {true,
        // true} must give "cancel" alone, with no "src" after it.
        EXPECT_EQ(journal, std::vector<std::string>{c.ran}) << c.canceled << c.goingToSrc;
    }
}

TEST(GoalBase, TheDeliveryTypesAreExactlyFive)
{
    std::vector<int32_t> delivery;
    // Runs from -1 up to and including kGoalTypeCount, so the values at both outer edges must be
    // refused as well.
    for (int32_t type = -1; type <= kGoalTypeCount; ++type) {
        std::vector<std::string> journal;
        EndGoal goal(journal);
        goal.setType(type);
        if (goal.isDeliveryGoal())
            delivery.push_back(type);
    }
    EXPECT_EQ(delivery, (std::vector<int32_t>{2, 3, 4, 5, 16}));
}

TEST_F(UnitsModelTest, ACancelWithoutAManOnlyTracesAndOneWithAManFreesHimAndDropsHisOrder)
{
    build({{100, 100}, {200, 100}}, {{0, 1, 1}});
    std::vector<std::wstring> trace;
    level().setTraceSink([&](const std::wstring& line) { trace.push_back(line); });
    tUnitJournal& journal = m_journal;
    cTransactionManager& queue = *level().getTransactionManager();
    auto* waiting = new JournalGoal(journal, "w", 5);
    queue.addGoal(waiting);

    // Lives on the stack and is still in scope when the journal is compared, which is why the
    // expected list has no delete entry for it.
    JournalGoal alone(journal, "alone", 5);
    alone.owns = true;
    alone.setSrcPoint(1);
    alone.cancel();
    EXPECT_TRUE(queue.hasTransaction(5)) << "no man: the order stays";
    // Stops the test here if the trace is too short, since the lines below index into it.
    ASSERT_GE(trace.size(), 6u);
    EXPECT_EQ(trace[1], L"cGoal::cancel(): goal type = 3");
    EXPECT_EQ(trace[3], L"cGoal::cancel(): goal src point = 1");

    cFriendMan& m = man(0);
    auto* mine = new JournalGoal(journal, "mine", 5);
    // Owning the order is what makes this cancel remove the rest of order 5, including the waiting
    // goal in the queue.
    mine->owns = true;
    m.setGlobalGoal(mine);
    m.setCargo(rwtest::goods(0, 0, 2, 0, 0));
    ASSERT_EQ(level().getBusyMen().size(), 1u);
    mine->cancel();
    EXPECT_FALSE(queue.hasTransaction(5)) << "its order went with it";
    EXPECT_EQ(m.getGlobalGoal(), nullptr);
    EXPECT_EQ(m.getCargo().getTotal(true), 0);
    EXPECT_EQ(level().getFreeMen().size(), 1u);
    // Both heap goals must be gone by the end of the tick. The waiting goal is cancelled and
    // deleted before the goal whose cancel removed it.
    endTick();
    EXPECT_EQ(journal, (tUnitJournal{"alone.cancel", "mine.cancel", "w.cancel", "w.delete", "mine.delete"}));
}

TEST_F(UnitsModelTest, TheDumpWritesSevenLinesTheIndexLast)
{
    build({{100, 100}}, {});
    std::vector<std::wstring> trace;
    level().setTraceSink([&](const std::wstring& line) { trace.push_back(line); });
    tUnitJournal& journal = m_journal;
    JournalGoal goal(journal, "g", 12);
    goal.setSrcPoint(4);
    goal.setDstPoint(7);
    goal.setCargoType(2);
    goal.setIndex(3);
    goal.dump();
    ASSERT_EQ(trace.size(), 7u);
    // The address differs from run to run, so only its prefix is checked; the other six lines must
    // match exactly.
    EXPECT_TRUE(trace[0].starts_with(L"goal address = "));
    EXPECT_EQ(std::vector<std::wstring>(trace.begin() + 1, trace.end()),
              (std::vector<std::wstring>{L"goal type = 3", L"goal transaction id = 12", L"goal src point = 4",
                                         L"goal dst point = 7", L"goal's cargo type = 2", L"goal index = 3"}));
}

} // namespace
