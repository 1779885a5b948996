#include "engine/core/log.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/utf.h"
#include "tests/support/engineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kLogHeader = R"(\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d -{56}\n)";

std::string literal(std::string_view text)
{
    std::string pattern;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// The stamp of a line, as a pattern: any time, the given number, a tab.
std::string lineStamp(const char* number) { return std::string(R"(\[\d\d:\d\d:\d\d - )") + number + R"(\]\t)"; }

std::string line(const char* number, std::string_view text) { return lineStamp(number) + literal(text) + "\n"; }

// Logs go to the folder the manager is given (the program gives it the
// common folder), here the test's XDG_DATA_HOME.
class LogTest : public rwtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        logs().setFolder(Engine::wideFromUtf8(logDir().string()));
    }
    Engine::cLogManager& logs() { return *Engine::getLogManager(); }
    const fs::path& logDir() const { return commonDir(); }
    std::string logFile(const std::string& channel) { return readFile(logDir() / (channel + ".log")); }
};

MATCHER_P(MatchesFully, pattern, "matches " + std::string(pattern))
{
    return std::regex_match(arg, std::regex(pattern));
}

TEST_F(LogTest, OpeningWritesOneDatedHeader)
{
    logs().getLog(L"trace", true);
    const std::string text = logFile("trace");
    EXPECT_THAT(text, MatchesFully(kLogHeader));
    // Day/month/year then the clock: the fields are in range.
    const int day = std::stoi(text.substr(0, 2)), month = std::stoi(text.substr(3, 2));
    const int hour = std::stoi(text.substr(13, 2)), minute = std::stoi(text.substr(16, 2));
    EXPECT_TRUE(day >= 1 && day <= 31 && month >= 1 && month <= 12 && hour <= 23 && minute <= 59) << text;
    EXPECT_EQ(text.substr(21), " " + std::string(56, '-') + "\n");
}

TEST_F(LogTest, LinesAreStampedNumberedAndUtf8)
{
    Engine::iLog& log = logs().getLog(L"trace", true);
    log.write("%s=%d", "a", 5);
    log.writeW(L"%s %S|%c", L"w\U0001D11E", "\xC3\xA9", 0x20AC);
    log.writeLine(std::string_view("bad\xFF"));
    EXPECT_THAT(logFile("trace"), MatchesFully(kLogHeader + line("00000", "a=5")
                                               + line("00001", "w\xF0\x9D\x84\x9E \xC3\xA9|\xE2\x82\xAC")
                                               + line("00002", "bad\xEF\xBF\xBD")));
}

TEST_F(LogTest, LongNarrowLinesAreWrittenWhole)
{
    const std::string longText(5000, 'x');
    logs().getLog(L"trace", true).write("%s|", longText);
    // Compared in parts: std::regex recurses once per character it matches.
    const std::string text = logFile("trace");
    const std::size_t prefix = 79 + 19; // header line, then "[hh:mm:ss - nnnnn]\t"
    ASSERT_GT(text.size(), prefix);
    EXPECT_THAT(text.substr(0, prefix), MatchesFully(kLogHeader + lineStamp("00000")));
    EXPECT_EQ(text.substr(prefix), longText + "|\n");
}

TEST_F(LogTest, CounterRunsAcrossAllLogsOfTheManager)
{
    Engine::iLog& first = logs().getLog(L"first", true);
    Engine::iLog& second = logs().getLog(L"second", true);
    first.write("one");
    second.write("two");
    first.writeW(L"three");
    EXPECT_THAT(logFile("first"), MatchesFully(kLogHeader + line("00000", "one") + line("00002", "three")));
    EXPECT_THAT(logFile("second"), MatchesFully(kLogHeader + line("00001", "two")));
    EXPECT_EQ(logs().nextLineNumber(), 3u);
}

TEST_F(LogTest, CreateTruncatesOtherwiseAppends)
{
    struct Case {
        bool create;
        std::string expected;
    };
    const Case cases[] = {
        {true, kLogHeader},
        {false, literal("old line\n") + kLogHeader},
    };
    for (const Case& c : cases) {
        const std::string channel = c.create ? "fresh" : "kept";
        writeFile(logDir() / (channel + ".log"), "old line\n");
        logs().getLog(Engine::cStringA(channel).toWide(), c.create);
        EXPECT_THAT(logFile(channel), MatchesFully(c.expected)) << channel;
    }
}

TEST_F(LogTest, AnOpenLogIsReturnedUnchangedWhateverTheFlag)
{
    Engine::iLog& log = logs().getLog(L"trace", false);
    log.write("kept");
    EXPECT_EQ(&logs().getLog(L"trace", true), &log);
    EXPECT_EQ(&logs().getLog(L"trace", false), &log);
    EXPECT_THAT(logFile("trace"), MatchesFully(kLogHeader + line("00000", "kept")));
}

TEST_F(LogTest, ChannelNameIsThePathInTheLogFolderNotTheWorkingFolder)
{
    auto& log = static_cast<Engine::cLog&>(logs().getLog(L"journ\u00e9e", true));
    EXPECT_EQ(log.getPath(), Engine::wideFromUtf8(logDir().string()) + L"/journ\u00e9e.log");
    EXPECT_TRUE(fs::exists(logDir() / "journ\xC3\xA9" "e.log"));
    EXPECT_TRUE(fs::is_empty(workDir()));
}

// Before the common folder is known (the file system names it once it has
// read the constants), lines wait; none is lost and none lands in the
// working folder.
TEST_F(LogTest, LinesWrittenBeforeTheFolderIsKnownLandInItLater)
{
    const fs::path later = workDir().parent_path() / "later";
    fs::create_directories(later);
    logs().setFolder(L"");
    Engine::iLog& log = logs().getLog(L"early", true);
    log.write("one");
    EXPECT_EQ(static_cast<Engine::cLog&>(log).getPath(), L"");
    logs().setFolder(Engine::wideFromUtf8(later.string()) + L"/");
    log.write("two");
    EXPECT_THAT(readFile(later / "early.log"), MatchesFully(kLogHeader + line("00000", "one") + line("00001", "two")));
    EXPECT_TRUE(fs::is_empty(workDir()));
}

TEST_F(LogTest, WaitingLinesGoToStderrWhenTheFolderCannotTakeThem)
{
    logs().setFolder(L"");
    logs().getLog(L"early", true).write("kept");
    testing::internal::CaptureStderr();
    logs().setFolder(Engine::wideFromUtf8((workDir() / "missing").string()));
    const std::string spilled = testing::internal::GetCapturedStderr();
    EXPECT_THAT(spilled, MatchesFully(kLogHeader + line("00000", "kept")));
    EXPECT_TRUE(fs::is_empty(workDir()));
}

// A log that never gets a folder (the program failed before it found its
// data) hands its lines to stderr when it ends, also those written after
// it first had to.
TEST_F(LogTest, ALogThatNeverGetsAFolderEndsOnStderr)
{
    testing::internal::CaptureStderr();
    {
        Engine::cLog log(logs(), L"alone", true, L"");
        log.write("one");
        log.spillToStderr();
        log.write("two");
    }
    {
        Engine::cLog quiet(logs(), L"quiet", true, L"");
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                MatchesFully(kLogHeader + line("00000", "one") + line("00001", "two")));
    EXPECT_TRUE(fs::is_empty(workDir()));
    EXPECT_TRUE(fs::is_empty(logDir()));
}

TEST_F(LogTest, FailureThrowsWideTextAndKeepsTheErrorText)
{
    // The previous error text is widened byte by byte, not decoded.
    Engine::getErrorText() = "earlier \xC3\xA9\n";
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            logs().getLog(L"missing/folder", false);
            ADD_FAILURE() << "no exception";
        } catch (const Engine::cStringW& e) {
            EXPECT_EQ(e, std::wstring(L"earlier \u00c3\u00a9\nUnable to open [") + Engine::wideFromUtf8(logDir().string()) +
                             L"/missing/folder.log] log file.\n");
        }
    }
    EXPECT_EQ(Engine::getErrorText(), "earlier \xC3\xA9\n");
    EXPECT_FALSE(fs::exists(logDir() / "missing"));
    // A failed channel does not disturb the others or the counter.
    logs().getLog(L"ok", true).write("fine");
    EXPECT_THAT(logFile("ok"), MatchesFully(kLogHeader + line("00000", "fine")));
    Engine::getErrorText().clear();
}

} // namespace
