// A small program that the two-process tests start, in one of three ways:
//   probe [wait]      takes the instance lock under this program's name and
//                     prints "first", "another", "busy" or "unavailable";
//                     with "wait" the first then waits for another start's
//                     request and prints "request" (or ends with the test
//                     that started it, should none come).
//   app single|multi [quit|fork|exec|show]
//                     runs the real application with single-instance on or
//                     off; prints "started" when its loop starts and
//                     "finished" when it ends; with "quit" it quits at once,
//                     with "show" it shows its window, as the game does.
//                     With "fork" or "exec" it first starts a child that
//                     outlives it (made by fork() alone, as the message box's
//                     is, or by fork() and exec of "sleep") and prints
//                     "child <pid>"; the child lives at most a minute.
//   box <text>        shows the error box with that text, as the error
//                     reporter does, and prints "closed" once it is closed.
// It prints "error: <text>" and ends with 3 when the application fails.
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/utf.h"
#include "engine/platform/executable.h"
#include "engine/platform/singleInstance.h"
#include "engine/platform/system.h"
#include "engine/platform/window.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// How often a probe that waits for a request looks whether the test that
// started it is still there.
constexpr int requestPollMs = 200;

void say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

int probe(bool wait)
{
    const std::wstring name = Engine::cApplication::classNameFor(Engine::platform::executablePath());
    Engine::platform::cInstanceLock lock;
    switch (lock.acquire(Engine::utf8FromWide(name))) {
    case Engine::platform::eInstanceLookup::first:
        say("first");
        break;
    case Engine::platform::eInstanceLookup::another:
        say("another");
        return 0;
    case Engine::platform::eInstanceLookup::busy:
        say("busy");
        return 0;
    case Engine::platform::eInstanceLookup::unavailable:
        say("unavailable");
        return 0;
    }
    if (!wait)
        return 0;
    // However long the other start takes to come on a loaded machine: the
    // test bounds its own wait, and this ends with the test.
    const pid_t test = ::getppid();
    while (!lock.takeActivationRequest(requestPollMs))
        if (::getppid() != test)
            return 1;
    say("request");
    return 0;
}

struct sRun {
    bool quit = false;
    bool show = false;
    std::string child;
};

void startChild(const std::string& how)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Off the test's pipe, so that the test sees this program end.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (how == "exec")
            ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
        // Only what is safe between fork and exec: a bounded wait.
        ::alarm(60);
        for (;;)
            ::pause();
    }
    std::printf("child %d\n", static_cast<int>(pid));
    std::fflush(stdout);
}

bool onStart(void* context)
{
    const sRun& run = *static_cast<sRun*>(context);
    if (!run.child.empty())
        startChild(run.child);
    if (run.show)
        Engine::platform::showWindow(Engine::getApplication()->getWindow());
    say("started");
    if (run.quit)
        Engine::getCore()->quit();
    return true;
}

bool onFinish(void*)
{
    say("finished");
    return true;
}

int app(bool single, const std::string& option)
{
    Engine::cLogManager logs;
    sRun run;
    run.quit = option == "quit";
    run.show = option == "show";
    if (option == "fork" || option == "exec")
        run.child = option;
    Engine::cApplicationDesc desc("Data", nullptr, onStart, onFinish, &run, nullptr);
    desc.m_singleInstance = single;
    try {
        auto application = Engine::createApplication(desc);
        application->run();
    } catch (const std::string& text) {
        std::printf("error: %s\n", text.c_str());
        return 3;
    } catch (const char* text) {
        std::printf("error: %s\n", text);
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string option = argc > 2 ? argv[2] : "";
    if (mode == "probe")
        return probe(option == "wait");
    if (mode == "box") {
        Engine::platform::showMessageBox("Error", option);
        say("closed");
        return 0;
    }
    if (mode == "app")
        return app(option == "single", argc > 3 ? argv[3] : "");
    std::fprintf(stderr, "usage: %s probe [wait] | app single|multi [quit|fork|exec|show] | box <text>\n", argv[0]);
    return 2;
}
