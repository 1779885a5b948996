// The task holder: a task's start, frames, end and deletion, and a finishing
// task that hands the holder its successor.
#include "game/level/taskDealer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tJournal = std::vector<std::string>;

// Writes its life into the journal; finishes after `frames` updates and may
// set a successor on its dealer when it ends.
class JournalTask : public cTaskDealer::cTask {
public:
    JournalTask(tJournal& journal, std::string name, int frames) : m_journal(journal), m_name(std::move(name)), m_frames(frames)
    {
    }
    ~JournalTask() override { m_journal.push_back(m_name + " deleted"); }
    void onStart() override { m_journal.push_back(m_name + " start"); }
    bool update() override
    {
        m_journal.push_back(m_name + " update");
        // The count drops before the test, so a task given 1 finishes on its first update and one
        // given 2 on its second; zero or less also finishes on the first.
        return --m_frames <= 0;
    }
    void onEnd() override
    {
        cTask::onEnd();
        m_journal.push_back(m_name + " end");
        // The successor is set while this task is still inside its own onEnd(), so the holder has
        // to keep this object alive until the call returns. The successor gets one frame and no
        // dealer, so the chain stops after it.
        if (m_dealer)
            m_dealer->setTask(std::make_unique<JournalTask>(m_journal, m_name + "'", 1));
    }

    cTaskDealer* m_dealer = nullptr;

private:
    // The destructor writes here too, so each test declares the journal before the dealer that may
    // still own a task when the scope ends.
    tJournal& m_journal;
    std::string m_name;
    int m_frames;
};

TEST(TaskDealer, ATaskStartsRunsEndsAndIsDeleted)
{
    tJournal journal;
    cTaskDealer dealer;
    dealer.setTask(nullptr);
    EXPECT_EQ(dealer.getTask(), nullptr) << "a null task on an idle holder does nothing";
    dealer.update();

    dealer.setTask(std::make_unique<JournalTask>(journal, "a", 1));
    dealer.update();
    EXPECT_EQ(journal, (tJournal{"a start", "a update", "a end", "a deleted"})) << "done on its first frame";
    EXPECT_EQ(dealer.getTask(), nullptr);
}

TEST(TaskDealer, AReplacedOrDroppedTaskIsDeletedWithoutItsEnd)
{
    tJournal journal;
    {
        cTaskDealer dealer;
        dealer.setTask(std::make_unique<JournalTask>(journal, "a", 5));
        dealer.update();
        dealer.setTask(std::make_unique<JournalTask>(journal, "b", 5));
        // "b" has started but never updated, as setTask() calls onStart() at once. "c" is then
        // left for the dealer's destructor, which is why the dealer has a scope of its own that
        // closes before the journal is compared.
        dealer.setTask(nullptr);
        dealer.setTask(std::make_unique<JournalTask>(journal, "c", 5));
    }
    EXPECT_EQ(journal, (tJournal{"a start", "a update", "a deleted", "b start", "b deleted", "c start", "c deleted"}));
}

TEST(TaskDealer, AFinishingTaskHandsOnItsSuccessor)
{
    tJournal journal;
    cTaskDealer dealer;
    auto task = std::make_unique<JournalTask>(journal, "a", 2);
    // The dealer has to be set before the move, which leaves `task` empty.
    task->m_dealer = &dealer;
    dealer.setTask(std::move(task));
    dealer.update();
    dealer.update();
    ASSERT_NE(dealer.getTask(), nullptr) << "the successor stays current";
    dealer.update();
    EXPECT_EQ(journal, (tJournal{"a start", "a update", "a update", "a end", "a' start", "a deleted", "a' update",
                                 "a' end", "a' deleted"}));
    EXPECT_EQ(dealer.getTask(), nullptr);
}

TEST(TaskDealer, TheKindIsTheConcreteTasks)
{
    EXPECT_EQ(cTaskDealer::cTask().getKind(), eTaskKind::Other);
    EXPECT_EQ(cTaskDealer::cTask(eTaskKind::ManBuildRoad).getKind(), eTaskKind::ManBuildRoad);
    // Pins the number itself, which a new enumerator placed before this one could shift.
    EXPECT_EQ(static_cast<int32_t>(eTaskKind::EnemyDestroyRoad), 3);
}

} // namespace
