#include "engine/platform/system.h"

#include "engine/core/systemWrappers.h"
#include "tests/support/bareXServer.h"
#include "tests/support/childProcess.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class SystemTest : public rwtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (const char* home = std::getenv("HOME"))
            m_home = home;
    }
    void TearDown() override
    {
        setOrUnset("HOME", m_home);
        EngineTest::TearDown();
    }
    static void setOrUnset(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    std::optional<std::string> m_home;
};

TEST_F(SystemTest, CommonFolderComesFromXdgDataHomeOrHome)
{
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg"},
        {"/data/xdg///", "/home/u", "/data/xdg"},
        {"/", "/home/u", "/"},
        {"relative/xdg", "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {std::nullopt, "/home/u", "/home/u/.local/share"},
        {std::nullopt, std::nullopt, "./.local/share"},
    };
    for (const Case& c : cases) {
        setOrUnset("XDG_DATA_HOME", c.xdg);
        setOrUnset("HOME", c.home);
        EXPECT_EQ(Engine::platform::commonAppDataFolder(), c.expected)
            << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
}

TEST_F(SystemTest, CommonFolderWrapperIsWideAndCreatesTheFolder)
{
    const fs::path folder = commonDir() / "d\xC3\xA9j\xC3\xA0" / "deeper";
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    EXPECT_EQ(Engine::getCommonAppDataFolder(), commonDir().wstring() + L"/d\u00e9j\u00e0/deeper");
    ASSERT_TRUE(fs::is_directory(folder));
    for (const fs::path& made : {folder.parent_path(), folder})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::others_write, fs::perms::none) << made;
    // An existing folder is left as its owner made it.
    fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
    Engine::getCommonAppDataFolder();
    EXPECT_NE(fs::status(folder).permissions() & fs::perms::others_write, fs::perms::none);
}

TEST(FormatWideToNarrow, FillsTheBufferWithoutOverflow)
{
    struct Case {
        std::wstring text;
        std::size_t size;
        std::string expected;
    };
    const Case cases[] = {
        {L"abc", 10, "abc"},
        {L"abc", 4, "abc"},
        {L"abc", 3, "ab"},
        {L"abc", 1, ""},
        {L"", 5, ""},
        {L"\u00e9", 3, "\xC3\xA9"},
        {L"a\u00e9", 3, "a"},
        {L"\U0001D11E", 5, "\xF0\x9D\x84\x9E"},
        {L"\U0001D11E", 4, ""},
        {std::wstring(L"ab\0cd", 5), 10, "ab"},
        {std::wstring{L'x', static_cast<wchar_t>(0xDC00)}, 10, "x\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        std::string buffer(c.size + 4, 'Z');
        const std::size_t written = Engine::formatWideToNarrow(buffer.data(), c.size, c.text);
        EXPECT_EQ(written, c.expected.size()) << c.expected;
        EXPECT_EQ(buffer.substr(0, c.expected.size() + 1), c.expected + '\0');
        EXPECT_EQ(buffer.substr(c.size), "ZZZZ") << "wrote past the buffer for " << c.expected;
    }
    char untouched = 'Z';
    EXPECT_EQ(Engine::formatWideToNarrow(&untouched, 0, L"abc"), 0u);
    EXPECT_EQ(untouched, 'Z');
}

TEST_F(SystemTest, MessageBoxGoesToTheSink)
{
    Engine::platform::showMessageBox("Caption", "Line one\nLine two");
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].caption, "Caption");
    EXPECT_EQ(messageBoxes()[0].text, "Line one\nLine two");
}

TEST_F(SystemTest, MessageBoxWithoutSinkOrDisplayGoesToStderr)
{
    Engine::platform::setMessageBoxSink(nullptr);
    ::testing::internal::CaptureStderr();
    Engine::platform::showMessageBox("Error", "text");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: text\n");
}

// A box grows as wide as its longest line: long lines, paths included,
// are broken so that the box stays within a 1024-pixel screen.
TEST(MessageBoxText, LongLinesAreWrappedAtSpacesThenAtPathSeparatorsWithNothingLost)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t columns;
        std::string wrapped;
    };
    const Case cases[] = {
        {"short lines stay", "The saved game is damaged.\nThe game goes on.", 40,
         "The saved game is damaged.\nThe game goes on."},
        {"at the last space within reach", "one two three four", 9, "one two\nthree\nfour"},
        {"a line of exactly the width", "abcdefghi", 9, "abcdefghi"},
        {"spaces at a break give way", "one    two", 5, "one\ntwo"},
        {"a path after its last separator within reach", "\"/home/ada/.local/share/Roadwright/profiles/x.save\"",
         20, "\"/home/ada/.local/\nshare/Roadwright/\nprofiles/x.save\""},
        {"a word without separators at the width", "abcdefghijkl", 5, "abcde\nfghij\nkl"},
        {"characters are never split", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3, "\xc3\xa9\xc3\xa9\xc3\xa9\n\xc3\xa9"},
        {"the text's own breaks and empty lines stay", "a b\n\nc d", 1, "a\nb\n\nc\nd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::platform::wrapMessageText(c.text, c.columns), c.wrapped) << c.what;

    // A real error text: no line beyond the box's width, and every
    // character there, in order.
    const std::string error = "\"/home/ada/.local/share/Roadwright/profiles/00000001.save\" does not read (the "
                              "saved state of level 4 is longer than the rest of the file); it was set aside as "
                              "\"/home/ada/.local/share/Roadwright/profiles/00000001.save.damaged\".\nThe game goes on.";
    const std::string wrapped = Engine::platform::wrapMessageText(error, Engine::platform::kMessageBoxColumns);
    std::size_t start = 0, longest = 0;
    for (std::size_t end; (end = wrapped.find('\n', start)) != std::string::npos; start = end + 1)
        longest = std::max(longest, end - start);
    longest = std::max(longest, wrapped.size() - start);
    EXPECT_LE(longest, Engine::platform::kMessageBoxColumns) << wrapped;
    const auto squeeze = [](std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    };
    EXPECT_EQ(squeeze(wrapped), squeeze(error));
}

TEST_F(SystemTest, QuitRequestStaysUntilTaken)
{
    EXPECT_FALSE(Engine::platform::isQuitRequested());
    Engine::platform::postQuit();
    Engine::platform::postQuit();
    EXPECT_TRUE(Engine::platform::isQuitRequested());
    EXPECT_TRUE(Engine::platform::takeQuitRequest());
    EXPECT_FALSE(Engine::platform::isQuitRequested());
    EXPECT_FALSE(Engine::platform::takeQuitRequest());
}

// Whether anything is drawn on the screen of a black X root: an X window
// dump (xwd's format: a big-endian header of that size, 12 bytes per colour
// entry, then the pixels) with a pixel that is not black.
bool screenShowsSomething(const std::string& display, const fs::path& dump)
{
    rwtest::ChildProcess xwd("/usr/bin/xwd", {"-display", display, "-root", "-silent", "-out", dump.string()});
    if (xwd.waitForExit(30000) != 0)
        return false;
    std::ifstream in(dump, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto word = [&](std::size_t at) {
        uint32_t value = 0;
        for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    const std::size_t pixels = word(0) + std::size_t{word(76)} * 12;
    return pixels < bytes.size() && bytes.find_first_not_of('\0', pixels) != std::string::npos;
}

// The error box on a bare X server with the project's packages (Xvfb and
// the X core fonts): the box is drawn and stays until it is closed; without
// the fonts it could not be drawn and the text went to stderr.
TEST_F(SystemTest, TheErrorBoxAppearsOnABareXServer)
{
    rwtest::BareXServer server;
    ASSERT_FALSE(server.display().empty()) << server.output();
    const std::string& display = server.display();
    ASSERT_FALSE(screenShowsSomething(display, workDir() / "before.xwd")) << "the screen starts black";

    // A box that cannot be drawn ends its program at once, with the text
    // on stderr. Missing fonts fail every try; a machine too loaded for
    // the server to answer in time may fail one, so a few tries are given.
    bool shown = false;
    std::string lastOutput;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        rwtest::ChildProcess box(RW_INSTANCE_HELPER, {"box", "The view is broken.\nRestart the game please."},
                                 {{"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
        bool closed = false;
        for (int look = 0; look < 100 && !shown && !closed; ++look) {
            closed = box.waitForOutput("closed", 200);
            shown = !closed && screenShowsSomething(display, workDir() / "screen.xwd");
        }
        lastOutput = box.output();
        if (shown) {
            EXPECT_EQ(lastOutput, "") << "nothing on stderr while the box is up";
        }
    }
    EXPECT_TRUE(shown) << "no box: " << lastOutput;
}

} // namespace
