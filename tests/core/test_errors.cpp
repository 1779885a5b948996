/*
 * Checks how an error is reported and stored: the lines in error.log, the message box, the quit
 * request, the optional callback and the fallback to stderr, together with the global error text
 * and the singleton base. The report tests use a fixture that sends the logs to the common folder
 * and resets the callback, its counter and the error text, all of which are shared by the whole
 * process. One report test runs without the fixture so that no log manager exists. Log content is
 * compared by regular expression because it holds dates and times.
 */
#include "engine/core/errors.h"

#include "engine/core/log.h"
#include "engine/core/utf.h"
#include "engine/core/singleton.h"
#include "engine/platform/system.h"
#include "tests/support/engineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// The block that opens a log: date, time, 56 dashes and a line end. It is a pattern, so the texts
// joined to it must have their dots escaped.
const std::string kHeader = R"(\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d -{56}\n)";
const std::string kRestart = "Restart the game please.";
const std::string kRestartLine = R"(Restart the game please\.\n)";

// Pattern for the start of a log line: time and running number in brackets, then a tab. The number
// goes in as given, so 00001 must match exactly.
std::string stamp(const char* number) { return std::string(R"(\[\d\d:\d\d:\d\d - )") + number + R"(\]\t)"; }

// The callback is a plain function pointer and cannot capture anything, so its calls are counted
// in a global.
int g_callbackCalls = 0;
void countCall() { ++g_callbackCalls; }

// What the program entry does with an error that reached it.
void reportAsEntry(const std::string& message)
{
    // The global text is set first because the box shows it, while the log takes the argument;
    // here both are the same string.
    Engine::getErrorText() = message + "\n" + kRestart;
    Engine::reportErrorWithCallback(Engine::getErrorText(), "Error call stack:");
}

class ErrorReportTest : public rwtest::EngineTest {
protected:
    // The base set-up goes first, since the log manager must exist before its folder can be set.
    void SetUp() override
    {
        EngineTest::SetUp();
        g_callbackCalls = 0;
        // Where the file system puts the logs: the common folder.
        Engine::getLogManager()->setFolder(Engine::wideFromUtf8(commonDir().string()));
    }
    // The callback and the error text outlive a test; left in place, they would show up in the
    // next one.
    void TearDown() override
    {
        Engine::setErrorCallback(nullptr);
        Engine::getErrorText().clear();
        EngineTest::TearDown();
    }
    std::string errorLog() { return readFile(commonDir() / "error.log"); }
};

TEST_F(ErrorReportTest, TwoReportsAppendUnderOneHeaderAndNumbersRunOn)
{
    // The counter is shared with every other log of the run.
    Engine::getLogManager()->getLog(L"trace", true).write("before");
    reportAsEntry("first failure");
    reportAsEntry("Wrong resource type.");
    // The trace log's line took number 00000, so the two reports get 00001 and 00002. The header
    // stands once, before the first.
    const std::string expected = kHeader + stamp("00001") + "first failure\n" + kRestartLine //
                                 + stamp("00002") + "Wrong resource type\\.\n" + kRestartLine;
    // regex_match has to cover the whole file, so a second header or any extra line fails the
    // test.
    EXPECT_TRUE(std::regex_match(errorLog(), std::regex(expected))) << errorLog();
}

TEST_F(ErrorReportTest, ErrorLogIsAppendedToAcrossRuns)
{
    writeFile(commonDir() / "error.log", "from the last run\n");
    reportAsEntry("again");
    // The old line stays on top and a new header follows it, although the file was not empty.
    const std::string expected = "from the last run\n" + kHeader + stamp("00000") + "again\n" + kRestartLine;
    EXPECT_TRUE(std::regex_match(errorLog(), std::regex(expected))) << errorLog();
}

TEST_F(ErrorReportTest, BoxShowsTheGlobalErrorTextAndQuitIsPosted)
{
    // The box takes the global text, the log takes the argument.
    Engine::getErrorText() = "global text\n" + kRestart;
    Engine::reportError("argument text", "Error call stack:", nullptr);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].caption, "Error");
    EXPECT_EQ(messageBoxes()[0].text, "global text\n" + kRestart);
    EXPECT_THAT(errorLog(), ::testing::EndsWith("]\targument text\n"));
    EXPECT_TRUE(Engine::platform::takeQuitRequest());
}

TEST_F(ErrorReportTest, CallbackIsCalledWhenSet)
{
    // The report is a function pointer, so each lambda in the table must do without captures. It
    // sets the stored callback itself, so no row depends on the one before.
    struct Case {
        const char* name;
        void (*report)();
        int calls;
    };
    const Case cases[] = {
        {"stored callback", [] { Engine::setErrorCallback(countCall); Engine::reportErrorWithCallback("x", "Error call stack:"); }, 1},
        {"no stored callback", [] { Engine::setErrorCallback(nullptr); Engine::reportErrorWithCallback("x", "Error call stack:"); }, 0},
        {"explicit callback", [] { Engine::setErrorCallback(nullptr); Engine::reportError("x", "", countCall); }, 1},
    };
    for (const Case& c : cases) {
        g_callbackCalls = 0;
        c.report();
        EXPECT_EQ(g_callbackCalls, c.calls) << c.name;
        EXPECT_TRUE(Engine::platform::takeQuitRequest()) << c.name;
    }
}

TEST_F(ErrorReportTest, ThrowingCallbackDoesNotStopTheReport)
{
    // Something that is not even a std::exception is thrown; it must not leave reportError, and
    // both the box and the quit request must still come.
    Engine::reportError("x", "", [] { throw 1; });
    EXPECT_EQ(messageBoxes().size(), 1u);
    EXPECT_TRUE(Engine::platform::takeQuitRequest());
}

TEST_F(ErrorReportTest, UnopenableLogFallsBackToStderr)
{
    // A folder with the log's name makes opening the log fail, whatever the rights of the user
    // running the test.
    fs::create_directory(commonDir() / "error.log");
    Engine::setErrorCallback(countCall);
    Engine::getErrorText() = "disk full";
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Engine::reportErrorWithCallback("disk full", "Error call stack:"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "disk full\n");
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "disk full");
    EXPECT_EQ(g_callbackCalls, 1);
    EXPECT_TRUE(Engine::platform::takeQuitRequest());
    // The failed open leaves the global error text alone.
    EXPECT_EQ(Engine::getErrorText(), "disk full");
}

// Without a log manager (before start-up or after shutdown) the report still
// reaches stderr, the box and the loop.
TEST(ErrorReportWithoutLogs, FallsBackToStderr)
{
    ASSERT_EQ(Engine::getLogManager(), nullptr);
    // Static, because the sink lambda below has no captures and could not reach an ordinary local.
    static std::string s_caption;
    Engine::platform::setMessageBoxSink([](const std::string& caption, const std::string&) { s_caption = caption; });
    // The result is dropped: the call is there so that a request left by an earlier test cannot
    // satisfy the last check.
    Engine::platform::takeQuitRequest();
    ::testing::internal::CaptureStderr();
    Engine::reportError("no logs yet", "", nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no logs yet\n");
    // The sink is removed again, so later tests do not write into this test's string.
    Engine::platform::setMessageBoxSink(nullptr);
    EXPECT_EQ(s_caption, "Error");
    EXPECT_TRUE(Engine::platform::takeQuitRequest());
}

TEST(ErrorText, ThrowErrorSetsTheTextAndThrowsACopy)
{
    std::string& text = Engine::getErrorText();
    // Each call gives the same object, so the reference taken above stays good for the checks in
    // the handler.
    EXPECT_EQ(&text, &Engine::getErrorText());
    try {
        Engine::throwError("Unexpected end of source");
        ADD_FAILURE() << "no exception";
    } catch (const Engine::cStringA& e) {
        EXPECT_EQ(e, "Unexpected end of source");
        EXPECT_EQ(text, "Unexpected end of source");
        // A copy: the caught text does not follow later changes.
        text += "\nRestart the game please.";
        EXPECT_EQ(e, "Unexpected end of source");
    }
    text.clear();
}

TEST(ErrorText, LastErrorTextIsTheSystemMessage)
{
    errno = ENOENT;
    EXPECT_EQ(Engine::getLastErrorText(), std::strerror(ENOENT));
    errno = 0;
    // With errno at zero the text is empty, not the wording that strerror has for zero.
    EXPECT_EQ(Engine::getLastErrorText(), "");
}

struct cOnlyOne : Engine::cSingleton<cOnlyOne> {};

TEST(Singleton, SecondConstructionThrowsAndTheFirstStays)
{
    EXPECT_EQ(cOnlyOne::getInstance(), nullptr);
    {
        cOnlyOne first;
        EXPECT_EQ(cOnlyOne::getInstance(), &first);
        try {
            cOnlyOne second;
            ADD_FAILURE() << "no exception";
        } catch (const char* e) {
            // The singleton throws a plain C string, so a handler for std::string would not catch
            // it.
            EXPECT_STREQ(e, "Object already exist.");
        }
        // The failed construction must neither replace nor clear the stored pointer.
        EXPECT_EQ(cOnlyOne::getInstance(), &first);
    }
    // Destroying the object frees the place, which is what lets the next construction succeed.
    EXPECT_EQ(cOnlyOne::getInstance(), nullptr);
    auto again = std::make_unique<cOnlyOne>();
    EXPECT_EQ(cOnlyOne::getInstance(), again.get());
}

} // namespace
