// A small program that the two-process tests start, in one of three ways:
//   probe [wait]      takes the instance lock under this program's name and
//                     prints "first", "another" or "unavailable"; with "wait"
//                     the first then waits (bounded) for another start's
//                     request and prints "request".
//   app single|multi [quit]
//                     runs the real application with single-instance on or
//                     off; prints "started" when its loop starts and
//                     "finished" when it ends; with "quit" it quits at once.
// It prints "error: <text>" and ends with 3 when the application fails.
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/utf.h"
#include "engine/platform/executable.h"
#include "engine/platform/singleInstance.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int requestWaitMs = 20000;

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
    case Engine::platform::eInstanceLookup::unavailable:
        say("unavailable");
        return 0;
    }
    if (!wait)
        return 0;
    if (!lock.takeActivationRequest(requestWaitMs))
        return 1;
    say("request");
    return 0;
}

bool onStart(void* context)
{
    say("started");
    if (*static_cast<bool*>(context))
        Engine::getCore()->quit();
    return true;
}

bool onFinish(void*)
{
    say("finished");
    return true;
}

int app(bool single, bool quit)
{
    Engine::cLogManager logs;
    Engine::cApplicationDesc desc("Data", nullptr, onStart, onFinish, &quit, nullptr);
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
    if (mode == "app")
        return app(option == "single", argc > 3 && std::strcmp(argv[3], "quit") == 0);
    std::fprintf(stderr, "usage: %s probe [wait] | app single|multi [quit]\n", argv[0]);
    return 2;
}
