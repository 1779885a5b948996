// The personage runs one action at a time: start when set, finish once the
// condition holds, and the finish may chain the next action.
#include "engine/ui/personage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::cPersonage;
using Action = cPersonage::cAction;
using Lines = std::vector<std::string>;

// An action's functions are plain pointers that take one number, so they cannot reach the fixture
// and report through these globals. SetUp sets all four anew before each test.
Lines g_calls;
bool g_done = false;
cPersonage* g_personage = nullptr;
int g_deleted = 0;

class CountedAction : public Action {
public:
    using Action::Action;
    // The base destructor is virtual, so a delete made through an Action pointer is counted here
    // too.
    ~CountedAction() override { ++g_deleted; }
};

void start(uintptr_t argument) { g_calls.push_back("start " + std::to_string(argument)); }
void finish(uintptr_t argument) { g_calls.push_back("finish " + std::to_string(argument)); }
// Logs each poll and answers with g_done, so a test can hold an action open and see how often
// update asks.
bool done(uintptr_t argument)
{
    g_calls.push_back("poll " + std::to_string(argument));
    return g_done;
}
bool always(uintptr_t) { return true; }
// Runs as the finish of the current action, so it replaces that action while update is still busy
// with it. With argument 1 it logs "finish 1" and sets an action with argument 2, which logs
// "start 2".
void chain(uintptr_t argument)
{
    g_calls.push_back("finish " + std::to_string(argument));
    g_personage->setAction(new CountedAction(done, argument + 1, start, finish, 0));
}

class PersonageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_done = false;
        g_deleted = 0;
        g_personage = &m_personage;
    }
    // Swapping empties the log, so an expectation sees only the calls made since the last take.
    Lines take()
    {
        Lines calls;
        calls.swap(g_calls);
        return calls;
    }
    cPersonage m_personage;
};

TEST_F(PersonageTest, AnActionStartsWhenSetAndFinishesOnceItsConditionHolds)
{
    m_personage.setAction(new CountedAction(done, 7, start, finish, 99));
    EXPECT_EQ(take(), Lines{"start 7"});
    EXPECT_EQ(m_personage.getAction()->extra, 99u);
    m_personage.update();
    EXPECT_EQ(take(), Lines{"poll 7"});
    g_done = true;
    m_personage.update();
    EXPECT_EQ(take(), (Lines{"poll 7", "finish 7"}));
    EXPECT_EQ(m_personage.getAction(), nullptr);
    EXPECT_EQ(g_deleted, 1);
    m_personage.update();
    EXPECT_EQ(take(), Lines{});
}

// The chained action starts at once and is polled from the next update.
TEST_F(PersonageTest, AFinishThatSetsTheNextActionChainsIt)
{
    m_personage.setAction(new CountedAction(always, 1, start, chain, 0));
    m_personage.update();
    EXPECT_EQ(take(), (Lines{"start 1", "finish 1", "start 2"}));
    // Only the finished action is gone, and it went once although setAction was called in the
    // middle of its finish; the chained one is still held.
    EXPECT_EQ(g_deleted, 1);
    m_personage.update();
    EXPECT_EQ(take(), Lines{"poll 2"});
}

TEST_F(PersonageTest, MissingFunctionsAreSkippedAndKeptActionsAreGivenUp)
{
    struct Case {
        const char* what;
        Action::tCondition condition;
        Action::tFunction start, finish;
        bool keep;
        Lines calls;
        int deleted;
    };
    const Case cases[] = {
        {"no condition: never finishes", nullptr, start, finish, false, {"start 3"}, 0},
        {"no start or finish", always, nullptr, nullptr, false, {}, 1},
        {"kept: not deleted", always, start, finish, true, {"start 3", "finish 3"}, 0},
    };
    for (const Case& c : cases) {
        g_deleted = 0;
        auto* action = new CountedAction(c.condition, 3, c.start, c.finish, 0);
        action->keep = c.keep;
        m_personage.setAction(action);
        m_personage.update();
        // This second update would log or delete again if the first had left a finished action in
        // place.
        m_personage.update();
        EXPECT_EQ(take(), c.calls) << c.what;
        EXPECT_EQ(g_deleted, c.deleted) << c.what;
        if (c.keep) {
            EXPECT_EQ(m_personage.getAction(), nullptr) << c.what;
            // The personage let the kept action go without deleting it, so the test owns it and
            // has to free it.
            delete action;
        }
        // Drops the action that never finished. It comes after the count was checked, so this
        // delete does not show, and the next case begins with an empty personage.
        m_personage.setAction(nullptr);
    }
}

// Replacing an action deletes it, kept or not; setting the current one
// again starts it again and keeps it.
TEST_F(PersonageTest, SettingAnActionDeletesTheCurrentOneUnlessItIsTheSame)
{
    auto* first = new CountedAction(done, 1, start, finish, 0);
    first->keep = true;
    m_personage.setAction(first);
    m_personage.setAction(first);
    EXPECT_EQ(g_deleted, 0);
    EXPECT_EQ(take(), (Lines{"start 1", "start 1"}));
    m_personage.setAction(new CountedAction(done, 2, nullptr, finish, 0));
    EXPECT_EQ(g_deleted, 1);
    {
        cPersonage other;
        other.setAction(new CountedAction(done, 3, nullptr, nullptr, 0));
    }
    EXPECT_EQ(g_deleted, 2) << "the personage's end deletes its action";
}

} // namespace
