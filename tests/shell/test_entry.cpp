// The program's entry as a player starts and ends it: the real program in a
// process of its own on the built data set, headless, ended as the desktop
// ends it (SIGTERM). A stand-in for xdg-open, first on the PATH, writes down
// what it was handed and what stood in the player's folder at that moment,
// which pins the order of the exit steps: the player's files are written
// before the hand-offs, the settings after them, when the engine goes.
#include "engine/core/application.h"
#include "engine/core/utf.h"
#include "engine/platform/singleInstance.h"
#include "tests/support/bareXServer.h"
#include "tests/support/childProcess.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ProgramEntry : public rwtest::EngineTest {
protected:
    static constexpr int waitMs = 60000;

    void SetUp() override
    {
        EngineTest::SetUp();
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // A name of its own: the single-instance lock goes by the
        // program's name.
        std::random_device random;
        m_program = dataDir().parent_path() / ("roadwright-entry-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(random()));
        fs::copy_file(RW_GAME_EXECUTABLE, m_program);
        const fs::path opener = workDir() / "bin/xdg-open";
        writeFile(opener, "#!/bin/sh\n"
                          "{\n"
                          "  echo \"open $1\"\n"
                          "  [ -e \"$RW_COMMON/Roadwright/sys/settings.xml\" ] && echo settings-written\n"
                          "  tr -d '\\000' < \"$RW_COMMON/Roadwright/profiles/profiles.xml\" | grep -o 'NowPlaying=\"[01]\"'\n"
                          "} >> \"$RW_OPENED\"\n");
        fs::permissions(opener, fs::perms::owner_all);
        // Ada's profile from an earlier run, ended.
        writeFile(profiles() / "profiles.xml",
                  rwtest::utf16le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Profiles NextID=\"2\" "
                                  u"CurrentUser=\"Ada\" NowPlaying=\"0\" >\n<Profile Name=\"Ada\" ID=\"1\" />\n"
                                  u"</Profiles>",
                                  true));
        writeFile(dataDir().parent_path() / "play.url", "[InternetShortcut]\r\nURL=https://example.org/play\r\n");
        writeFile(dataDir().parent_path() / "fscommand/wgame.exe", "MZ");
    }

    fs::path profiles() const { return commonDir() / "Roadwright/profiles"; }
    fs::path opened() const { return workDir() / "opened.txt"; }

    // On SDL's offscreen driver, or on the X server named.
    rwtest::ChildProcess start(const std::vector<std::string>& args, const std::string& display = {})
    {
        const char* path = std::getenv("PATH");
        // The whole program on SDL's offscreen driver leaves, at exit, two
        // 56-byte blocks allocated by a library unloaded before the leak
        // check runs, so no module and no rule can name them. Our own
        // code's leaks are checked in-process by the other shell tests.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string noLeakCheck = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
        return rwtest::ChildProcess(m_program.string(), args,
                                    {{"SDL_VIDEODRIVER", display.empty() ? "offscreen" : ""},
                                     {"ASAN_OPTIONS", noLeakCheck},
                                     {"DISPLAY", display},
                                     {"WAYLAND_DISPLAY", ""},
                                     {"PATH", (workDir() / "bin").string() + ":" + (path ? path : "")},
                                     {"RW_COMMON", commonDir().string()},
                                     {"RW_OPENED", opened().string()}});
    }

    // Polls the file until it holds the text; false after the deadline.
    static bool waitForFile(const fs::path& file, const std::string& text)
    {
        for (int i = 0; i < waitMs / 20; ++i) {
            if (fs::exists(file) && readFile(file).find(text) != std::string::npos)
                return true;
            ::usleep(20000);
        }
        return false;
    }

    fs::path m_program;
};

TEST_F(ProgramEntry, TheHookComesBeforeThePlayerAndThePlayersFilesBeforeTheHandOffsBeforeTheSettings)
{
    rwtest::ChildProcess game = start({});
    // The player of the index plays: the index says so as the start is done.
    ASSERT_TRUE(waitForFile(profiles() / "profiles.xml", rwtest::utf16le(u"NowPlaying=\"1\"", false)))
        << game.output();
    game.sendSignal(SIGTERM);
    EXPECT_EQ(game.waitForExit(waitMs), 0) << game.output();
    EXPECT_EQ(game.output(), "");

    // Ada had no progress yet: the new-profile defaults were there before
    // her profile was read, and were kept with it.
    const std::string properties = readFile(profiles() / "00000001.xml");
    for (const char16_t* entry : {u"Name=\"CurrentLevel\" Val=\"-1\"", u"Name=\"LevelOpen0\" Val=\"1\"",
                                  u"Name=\"Product33\" Val=\"0\""})
        EXPECT_NE(properties.find(rwtest::utf16le(entry, false)), std::string::npos) << "a new profile's default";
    EXPECT_EQ(readFile(opened()), "open https://example.org/play\nNowPlaying=\"0\"\n")
        << "the player's files are written before the hand-off, the settings after it";
    EXPECT_TRUE(fs::exists(commonDir() / "Roadwright/sys/settings.xml"));
    const std::string log = readFile(commonDir() / "Roadwright/error.log");
    EXPECT_NE(log.find("fscommand/wgame.exe\" is a program for another system; it was not run"), std::string::npos)
        << log;
}

// Another program may destroy the game's window (a close by force): the
// next request on it failed, and Xlib's handler of the failure ended the
// game at once, before the player's files were written; the level the
// player was on came back from its start. The game ends as after the
// desktop's close instead, through every exit step.
TEST_F(ProgramEntry, AWindowDestroyedByAnotherProgramEndsTheGameThroughItsExitSteps)
{
    if (!rwtest::BareXServer::isInstalled())
        GTEST_SKIP() << "no X server to show the window on: " << rwtest::BareXServer::kProgram << " is not installed";
    rwtest::BareXServer server;
    ASSERT_FALSE(server.display().empty()) << server.output();
    rwtest::ChildProcess game = start({}, server.display());
    ASSERT_TRUE(waitForFile(profiles() / "profiles.xml", rwtest::utf16le(u"NowPlaying=\"1\"", false)))
        << game.output();
    std::vector<unsigned long> shown;
    for (int i = 0; i < waitMs / 20 && shown.empty(); ++i) {
        shown = rwtest::shownWindows(server.display());
        if (shown.empty())
            ::usleep(20000);
    }
    ASSERT_EQ(shown.size(), 1u) << "the game's window";

    ASSERT_TRUE(rwtest::destroyWindow(server.display(), shown[0]));
    EXPECT_EQ(game.waitForExit(waitMs), 0) << game.output();
    EXPECT_EQ(game.output().find("X Error"), std::string::npos) << game.output();
    EXPECT_EQ(readFile(opened()), "open https://example.org/play\nNowPlaying=\"0\"\n")
        << "the player's files are written, then the hand-off";
    EXPECT_TRUE(fs::exists(commonDir() / "Roadwright/sys/settings.xml"));
}

TEST_F(ProgramEntry, AnErrorIsLoggedShownAndEndsTheProgramWithZeroAfterTheExitSteps)
{
    fs::remove(dataDir() / "LevelMap.lvl");
    rwtest::ChildProcess game = start({});
    EXPECT_EQ(game.waitForExit(waitMs), 0) << game.output();
    const std::string message = "File \"LevelMap.lvl\" not found.\nRestart the game please.";
    EXPECT_EQ(game.output(), "Error: " + message + "\n");
    EXPECT_NE(readFile(commonDir() / "Roadwright/error.log").find(message), std::string::npos);
    // The hand-offs and the engine's end still ran.
    EXPECT_EQ(readFile(opened()).rfind("open https://example.org/play\n", 0), 0u) << readFile(opened());
    EXPECT_TRUE(fs::exists(commonDir() / "Roadwright/sys/settings.xml"));
}

TEST_F(ProgramEntry, ALevelNumberThatNamesNoLevelIsRefusedBeforeAnythingIsMade)
{
    // The last level of the shipped level file.
    const std::string levels = readFile(dataDir() / "LevelMap.lvl");
    int last = -1;
    for (std::size_t at = levels.find("<Level "); at != std::string::npos; at = levels.find("<Level ", at + 1))
        ++last;
    ASSERT_GE(last, 1);
    for (const char* line : {"17", "-1"}) {
        rwtest::ChildProcess game = start({line});
        EXPECT_EQ(game.waitForExit(waitMs), 0) << game.output();
        EXPECT_EQ(game.output(), "Error: The command line names level " + std::string(line) +
                                     ", but the game has levels 0 to " + std::to_string(last) + ".\nRestart the game please.\n");
        EXPECT_FALSE(fs::exists(profiles() / "00000001.xml")) << "no player's file is written";
    }
}

// Every file under the folder, with its size and when it was last written.
std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> filesUnder(const fs::path& folder)
{
    std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path()] = {entry.file_size(), entry.last_write_time()};
    return files;
}

// The game already runs and shows an error box, so it takes no requests to
// show its window: twenty starts in a row each end by themselves, with 0,
// having printed and written nothing, also once its queue of requests is
// full.
TEST_F(ProgramEntry, StartsWhileAnotherInstanceHoldsTheLockEndWritingNothing)
{
    Engine::platform::cInstanceLock running;
    ASSERT_EQ(running.acquire(Engine::utf8FromWide(Engine::cApplication::classNameFor(m_program.string()))),
              Engine::platform::eInstanceLookup::first);
    const auto before = filesUnder(workDir());
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        rwtest::ChildProcess game = start({});
        ASSERT_EQ(game.waitForExit(waitMs), 0) << game.output();
        EXPECT_EQ(game.output(), "");
        ASSERT_EQ(filesUnder(workDir()), before) << "nothing is written";
    }
    EXPECT_TRUE(running.takeActivationRequest()) << "the first starts asked for the window";
}

} // namespace
