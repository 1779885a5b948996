#include "engine/platform/singleInstance.h"

#include "tests/support/bareXServer.h"
#include "tests/support/childProcess.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Engine::platform::cInstanceLock;
using Engine::platform::eInstanceLookup;

// Names of their own, so that test programs running side by side never meet.
std::string uniqueName(const std::string& stem)
{
    std::random_device rd;
    return stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(rd());
}

TEST(InstanceLock, TheFirstHoldsTheNameAndHearsEachLaterStart)
{
    const std::string name = uniqueName("vantor_lock");
    cInstanceLock first;
    ASSERT_EQ(first.acquire(name), eInstanceLookup::first);
    EXPECT_TRUE(first.isHeld());
    EXPECT_FALSE(first.takeActivationRequest()) << "nobody asked yet";

    cInstanceLock second;
    EXPECT_EQ(second.acquire(name), eInstanceLookup::another);
    EXPECT_FALSE(second.isHeld());
    cInstanceLock third;
    EXPECT_EQ(third.acquire(name), eInstanceLookup::another);
    EXPECT_TRUE(first.takeActivationRequest(1000)) << "two asks in a row count once";
    EXPECT_FALSE(first.takeActivationRequest());

    cInstanceLock other;
    EXPECT_EQ(other.acquire(uniqueName("vantor_other")), eInstanceLookup::first) << "another name is another program";
}

// A holder that takes no requests (its error box waits for the player)
// fills its queue; a later start still ends, and knows that it was not
// heard. Once the holder takes its requests again, a start is heard.
TEST(InstanceLock, AStartBehindAFullQueueIsToldTheHolderIsBusy)
{
    const std::string name = uniqueName("vantor_busy");
    cInstanceLock first;
    ASSERT_EQ(first.acquire(name), eInstanceLookup::first);
    std::vector<eInstanceLookup> starts;
    for (int i = 0; i < 64 && (starts.empty() || starts.back() == eInstanceLookup::another); ++i) {
        cInstanceLock later;
        starts.push_back(later.acquire(name));
        EXPECT_FALSE(later.isHeld());
    }
    ASSERT_EQ(starts.back(), eInstanceLookup::busy) << starts.size() << " starts";
    EXPECT_GT(starts.size(), 1u) << "the first starts are heard";
    EXPECT_TRUE(first.takeActivationRequest());
    cInstanceLock next;
    EXPECT_EQ(next.acquire(name), eInstanceLookup::another);
}

TEST(InstanceLock, TheNameIsFreeAgainWhenTheHolderEnds)
{
    const std::string name = uniqueName("vantor_lock");
    {
        cInstanceLock first;
        ASSERT_EQ(first.acquire(name), eInstanceLookup::first);
    }
    cInstanceLock next;
    EXPECT_EQ(next.acquire(name), eInstanceLookup::first);
}

TEST(InstanceLock, OverlongNamesAreCutNotRefused)
{
    const std::string name = uniqueName(std::string(300, 'v'));
    cInstanceLock first;
    EXPECT_EQ(first.acquire(name), eInstanceLookup::first);
    cInstanceLock second;
    EXPECT_EQ(second.acquire(name), eInstanceLookup::another);
}

// The sockets this process has open.
std::set<int> openSockets()
{
    std::set<int> sockets;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (!ec && target.string().rfind("socket:", 0) == 0)
            sockets.insert(std::stoi(entry.path().filename().string()));
    }
    return sockets;
}

TEST(InstanceLock, TheLockIsClosedOnExec)
{
    const std::set<int> before = openSockets();
    cInstanceLock lock;
    ASSERT_EQ(lock.acquire(uniqueName("vantor_exec")), eInstanceLookup::first);
    std::vector<int> added;
    for (int fd : openSockets())
        if (!before.count(fd))
            added.push_back(fd);
    ASSERT_EQ(added.size(), 1u) << "the lock is one socket";
    EXPECT_NE(::fcntl(added[0], F_GETFD) & FD_CLOEXEC, 0);
}

// The helper program (instanceHelper.cpp) copied beside the test's data
// folder under a name of its own: the instance name comes from it.
class TwoProcessTest : public rwtest::EngineTest {
protected:
    static constexpr int waitMs = 30000;

    void SetUp() override
    {
        EngineTest::SetUp();
        writeFile(dataDir() / "sys/constants.xml",
                  "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright\"/></main>");
        writeFile(dataDir() / "sys/settings.xml", "<main/>");
    }

    std::string copyHelper(const std::string& stem)
    {
        const fs::path copy = dataDir().parent_path() / uniqueName(stem);
        fs::copy_file(RW_INSTANCE_HELPER, copy);
        return copy.string();
    }

};

TEST_F(TwoProcessTest, ASecondStartAsksTheFirstForItsWindowAndEndsWithZero)
{
    const std::string helper = copyHelper("Rw_Helper");
    rwtest::ChildProcess first(helper, {"probe", "wait"});
    ASSERT_TRUE(first.waitForOutput("first\n", waitMs)) << first.output();

    // The real application: it ends before making anything, with 0, and
    // prints nothing.
    rwtest::ChildProcess second(helper, {"app", "single"});
    EXPECT_EQ(second.waitForExit(waitMs), 0) << second.output();
    EXPECT_EQ(second.output(), "") << "the second start starts nothing";

    EXPECT_TRUE(first.waitForOutput("request\n", waitMs)) << first.output();
    EXPECT_EQ(first.waitForExit(waitMs), 0);
}

TEST_F(TwoProcessTest, ACopyUnderAnotherNameIsAnotherProgram)
{
    const std::string helper = copyHelper("rw_helper");
    const std::string copy = copyHelper("rw_helper_copy");
    rwtest::ChildProcess first(helper, {"probe", "wait"});
    ASSERT_TRUE(first.waitForOutput("first\n", waitMs)) << first.output();

    rwtest::ChildProcess other(copy, {"probe"});
    EXPECT_EQ(other.waitForExit(waitMs), 0);
    EXPECT_EQ(other.output(), "first\n");

    rwtest::ChildProcess same(helper, {"probe"});
    EXPECT_EQ(same.waitForExit(waitMs), 0);
    EXPECT_EQ(same.output(), "another\n");
    EXPECT_TRUE(first.waitForOutput("request\n", waitMs)) << first.output();
}

TEST_F(TwoProcessTest, RunningApplicationHoldsTheLockUnlessSingleInstanceIsOff)
{
    const std::string helper = copyHelper("rw_app");
    rwtest::ChildProcess running(helper, {"app", "single"});
    ASSERT_TRUE(running.waitForOutput("started\n", waitMs)) << running.output();

    rwtest::ChildProcess refused(helper, {"app", "single"});
    EXPECT_EQ(refused.waitForExit(waitMs), 0) << refused.output();
    EXPECT_EQ(refused.output(), "");

    // With the test off a second one runs, and its quit ends it cleanly.
    rwtest::ChildProcess multi(helper, {"app", "multi", "quit"});
    EXPECT_EQ(multi.waitForExit(waitMs), 0) << multi.output();
    EXPECT_EQ(multi.output(), "started\nfinished\n");

    // The first runs on until asked to end; its loop then ends as usual.
    running.sendSignal(SIGTERM);
    EXPECT_EQ(running.waitForExit(waitMs), 0) << running.output();
    EXPECT_EQ(running.output(), "started\nfinished\n");
}

// On a desktop, the window of the running program comes to the front when
// it is started again, over the window that covered it.
TEST_F(TwoProcessTest, ASecondStartBringsTheRunningProgramsWindowToTheFront)
{
    rwtest::BareXServer server;
    ASSERT_FALSE(server.display().empty()) << server.output();
    const std::vector<std::pair<std::string, std::string>> onServer = {
        {"DISPLAY", server.display()}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    const std::string helper = copyHelper("rw_front");
    rwtest::ChildProcess running(helper, {"app", "single", "show"}, onServer);
    ASSERT_TRUE(running.waitForOutput("started\n", waitMs)) << running.output();
    const std::vector<unsigned long> before = rwtest::shownWindows(server.display());
    ASSERT_EQ(before.size(), 1u) << "the program's window";
    const unsigned long program = before[0];

    rwtest::CoverWindow cover(server.display());
    ASSERT_NE(cover.id(), 0u);
    ASSERT_EQ(rwtest::shownWindows(server.display()), (std::vector<unsigned long>{program, cover.id()}))
        << "covered";

    rwtest::ChildProcess second(helper, {"app", "single"}, onServer);
    EXPECT_EQ(second.waitForExit(waitMs), 0) << second.output();
    EXPECT_EQ(second.output(), "");
    // The request is taken between two ticks of the running program.
    std::vector<unsigned long> after;
    for (int look = 0; look < waitMs / 50; ++look) {
        after = rwtest::shownWindows(server.display());
        if (!after.empty() && after.back() == program)
            break;
        running.waitForOutput("finished\n", 50); // a pause that ends early should the program end
    }
    EXPECT_EQ(after, (std::vector<unsigned long>{cover.id(), program})) << "the program's window on top";
    EXPECT_EQ(running.output(), "started\n") << "the program runs on";
}

// The error box of the window system runs in a child made by fork() alone;
// killed while the box was up, the game left the child holding the lock,
// and every later start ended at once without a word.
TEST_F(TwoProcessTest, AChildThatOutlivesTheGameDoesNotKeepTheNextStartOut)
{
    for (const std::string how : {"fork", "exec"}) {
        SCOPED_TRACE(how);
        const std::string helper = copyHelper("rw_outlived_" + how);
        rwtest::ChildProcess game(helper, {"app", "single", how});
        ASSERT_TRUE(game.waitForOutput("started\n", waitMs)) << game.output();
        std::smatch found;
        ASSERT_TRUE(std::regex_search(game.output(), found, std::regex("child (\\d+)\n"))) << game.output();
        const pid_t child = std::stoi(found[1]);

        game.sendSignal(SIGKILL);
        EXPECT_EQ(game.waitForExit(waitMs), -2);
        EXPECT_EQ(::kill(child, 0), 0) << "the child outlives the game";

        rwtest::ChildProcess next(helper, {"probe"});
        EXPECT_EQ(next.waitForExit(waitMs), 0);
        EXPECT_EQ(next.output(), "first\n") << "the next start runs";
        ::kill(child, SIGKILL);
    }
}

} // namespace
