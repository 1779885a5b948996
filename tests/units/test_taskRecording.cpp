// The order in which a task holder starts, runs, ends and deletes its
// tasks, pinned with a recording task: successors handed on from an end,
// tasks replaced from inside their own frame, and looping sounds that stop
// with the task however it goes; and the kind each of the game's tasks
// answers the men who ask.
#include "engine/media/soundChannel.h"
#include "game/level/taskDealer.h"
#include "game/units/enemyDestroyRoad.h"
#include "game/units/enemyWalkTask.h"
#include "game/units/manBuildRoadTask.h"
#include "game/units/manUpgradeTask.h"
#include "game/units/manWalkByEllipseTask.h"
#include "game/units/manWalkToLoadingBay.h"
#include "game/units/prayAndWaitToReturn.h"
#include "game/units/unitKinds.h"
#include "tests/units/enemySupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using tJournal = std::vector<std::string>;

// A looping sound that writes when it stops.
class RecordingChannel final : public Engine::cSoundChannel {
public:
    RecordingChannel(tJournal& journal, std::string name)
        : Engine::cSoundChannel(0, nullptr), m_journal(journal), m_name(std::move(name))
    {
    }
    ~RecordingChannel() override { m_journal.push_back(m_name + " sound stops"); }

private:
    tJournal& m_journal;
    std::string m_name;
};

// Writes its life; `frame` runs inside its update (before it answers),
// `end` inside its onEnd.
class RecordingTask final : public cTaskDealer::cTask {
public:
    RecordingTask(tJournal& journal, std::string name, int frames)
        : m_journal(journal), m_name(std::move(name)), m_frames(frames)
    {
    }
    ~RecordingTask() override { m_journal.push_back(m_name + " deleted"); }
    void onStart() override { m_journal.push_back(m_name + " start"); }
    bool update() override
    {
        m_journal.push_back(m_name + " update");
        if (frame)
            frame();
        // Still itself after whatever the frame did to its holder.
        m_journal.push_back(m_name + " frame done");
        return --m_frames <= 0;
    }
    void onEnd() override
    {
        cTask::onEnd();
        m_journal.push_back(m_name + " end");
        if (end)
            end();
    }
    void loop() { setSound(std::make_unique<RecordingChannel>(m_journal, m_name)); }

    std::function<void()> frame;
    std::function<void()> end;

private:
    tJournal& m_journal;
    std::string m_name;
    int m_frames;
};

std::unique_ptr<RecordingTask> task(tJournal& journal, const std::string& name, int frames)
{
    return std::make_unique<RecordingTask>(journal, name, frames);
}

TEST(TaskOrder, ATaskDoneOnItsFirstFrameStillStartsAndEnds)
{
    tJournal journal;
    cTaskDealer dealer;
    auto a = task(journal, "a", 1);
    a->loop();
    dealer.setTask(std::move(a));
    dealer.update();
    EXPECT_EQ(journal, (tJournal{"a start", "a update", "a frame done", "a sound stops", "a end", "a deleted"}));
    EXPECT_EQ(dealer.getTask(), nullptr);
    dealer.update();
    EXPECT_EQ(journal.size(), 6u) << "an idle holder does nothing";
}

TEST(TaskOrder, ANullTaskEndsABusyHolderWithoutTheEndAndStopsItsSound)
{
    tJournal journal;
    cTaskDealer dealer;
    dealer.setTask(nullptr);
    auto a = task(journal, "a", 5);
    a->loop();
    dealer.setTask(std::move(a));
    dealer.setTask(nullptr);
    EXPECT_EQ(journal, (tJournal{"a start", "a deleted", "a sound stops"}));
}

TEST(TaskOrder, ASuccessorFromTheEndStaysCurrentAndTheEndedTaskGoesAfter)
{
    tJournal journal;
    cTaskDealer dealer;
    auto a = task(journal, "a", 1);
    a->end = [&] {
        auto b = task(journal, "b", 1);
        b->end = [&] { dealer.setTask(task(journal, "c", 1)); };
        dealer.setTask(std::move(b));
    };
    dealer.setTask(std::move(a));
    dealer.update();
    ASSERT_NE(dealer.getTask(), nullptr);
    dealer.update();
    ASSERT_NE(dealer.getTask(), nullptr);
    dealer.update();
    EXPECT_EQ(dealer.getTask(), nullptr);
    EXPECT_EQ(journal, (tJournal{"a start", "a update", "a frame done", "a end", "b start", "a deleted", "b update",
                                 "b frame done", "b end", "c start", "b deleted", "c update", "c frame done", "c end",
                                 "c deleted"}));
}

TEST(TaskOrder, ATaskReplacedInItsOwnFrameGoesAfterItWithoutItsEnd)
{
    // Its frame replaces it (a goal cancelled from inside sends the man to
    // wait): it finishes its frame alive, is not ended, and the new task
    // stays current.
    for (const int frames : {1, 5}) {
        tJournal journal;
        cTaskDealer dealer;
        auto a = task(journal, "a", frames);
        a->loop();
        a->frame = [&] { dealer.setTask(task(journal, "b", 1)); };
        dealer.setTask(std::move(a));
        dealer.update();
        EXPECT_EQ(journal, (tJournal{"a start", "a update", "b start", "a frame done", "a deleted", "a sound stops"}))
            << frames << " frames";
        ASSERT_NE(dealer.getTask(), nullptr);
        dealer.update();
        EXPECT_EQ(journal.back(), "b deleted");
    }
}

TEST(TaskOrder, TasksOfOtherHoldersReplacedDuringAFrameGoAtOnce)
{
    // A walk's end cancels the goals of other men of the same order, whose
    // tasks are replaced there and then.
    tJournal journal;
    cTaskDealer walker;
    cTaskDealer other;
    other.setTask(task(journal, "o", 5));
    auto a = task(journal, "a", 1);
    a->end = [&] { other.setTask(nullptr); };
    walker.setTask(std::move(a));
    walker.update();
    EXPECT_EQ(journal, (tJournal{"o start", "a start", "a update", "a frame done", "a end", "o deleted", "a deleted"}));
    EXPECT_EQ(other.getTask(), nullptr);
}

TEST(TaskOrder, AHolderGoesWithItsTaskWithoutTheEnd)
{
    tJournal journal;
    {
        cTaskDealer dealer;
        dealer.setTask(task(journal, "a", 5));
        dealer.update();
    }
    EXPECT_EQ(journal, (tJournal{"a start", "a update", "a frame done", "a deleted"}));
}

// What the men and the level ask of a man's task is its kind: the player's
// walk, the enemy's walk, a road being built and a road being broken each
// answer their own, and every other task none of them; the men's questions
// follow from what they are doing.
class TaskKindsTest : public rwtest::EnemyModelTest {};

TEST_F(TaskKindsTest, EachTaskAnswersTheKindItsMansQuestionsRead)
{
    buildRow();
    cFriendMan& worker = man(0);
    cEnemyMan& raider = enemy(0);
    struct sCase {
        const char* name;
        std::unique_ptr<cTaskDealer::cTask> task;
        eTaskKind kind;
    };
    std::vector<sCase> cases;
    cases.push_back({"the player's walk", std::make_unique<cManWalkTask>(&worker, 0, false), eTaskKind::ManWalk});
    cases.push_back({"the enemy's walk", std::make_unique<cEnemyWalkTask>(&raider, 0, false), eTaskKind::EnemyWalk});
    cases.push_back({"building a road", std::make_unique<cManBuildRoadTask>(&worker, nullptr), eTaskKind::ManBuildRoad});
    cases.push_back({"breaking a road", std::make_unique<cEnemyDestroyRoad>(&raider, 1, 2), eTaskKind::EnemyDestroyRoad});
    cases.push_back({"walking round his point", std::make_unique<cManWalkByEllipseTask>(&worker, 1.0f, false),
                     eTaskKind::Other});
    cases.push_back({"walking to a loading bay", std::make_unique<cManWalkToLoadingBay>(&worker, 1.0f),
                     eTaskKind::Other});
    cases.push_back({"working on an upgrade", std::make_unique<cManUpgradeTask>(&worker, nullptr), eTaskKind::Other});
    cases.push_back({"waiting to carry the idol home", std::make_unique<cPrayAndWaitToReturn>(&raider, 1.0f, 0),
                     eTaskKind::Other});
    for (const sCase& c : cases)
        EXPECT_EQ(c.task->getKind(), c.kind) << c.name;
    cases.clear();

    ASSERT_TRUE(worker.walkTo(3, false));
    ASSERT_TRUE(raider.walkTo(3, false));
    frame();
    EXPECT_TRUE(worker.isWalking());
    EXPECT_FALSE(worker.isBuildingRoad());
    EXPECT_NE(worker.getManWalkTask(), nullptr);
    EXPECT_TRUE(raider.isWalking());
    EXPECT_FALSE(raider.isDestroyingRoad());
    EXPECT_NE(raider.getManWalkTask(), nullptr);

    // Round his point he is not walking a leg: nothing to push, and no
    // walk to swap with a man he meets.
    worker.setTask(std::make_unique<cManWalkByEllipseTask>(&worker, 2.0f, false));
    EXPECT_FALSE(worker.isWalking());
    EXPECT_EQ(worker.getManWalkTask(), nullptr);
}

} // namespace
