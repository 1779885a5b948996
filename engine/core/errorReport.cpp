#include "engine/core/errors.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/platform/system.h"

#include <cstdio>

namespace Engine {

namespace {

tErrorCallback g_errorCallback = nullptr;

// The error log, or stderr when there is no log manager or the log cannot
// be opened (a read-only working folder must not hide the error).
void logError(const std::string& text) noexcept
{
    try {
        if (cLogManager* logs = getLogManager()) {
            logs->getLog(L"error", false).write("%s", text);
            return;
        }
    } catch (...) {
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

} // namespace

void setErrorCallback(tErrorCallback callback)
{
    g_errorCallback = callback;
}

cString<std::string> getLastErrorText()
{
    return platform::lastErrorText();
}

// Each step runs even when one before it failed: the report is the last
// thing between an error and a silent exit.
void reportError(const std::string& text, const char* label, tErrorCallback callback)
{
    logError(text);
    try {
        platform::showMessageBox("Error", getErrorText());
    } catch (...) {
    }
    if (callback) {
        try {
            callback();
        } catch (...) {
        }
    }
    platform::postQuit();
    // The window still answers until the loop's end is taken, but no tick
    // runs any more.
    if (cApplicationBase* application = getApplication()) {
        try {
            application->pumpMessages();
        } catch (...) {
        }
    }
}

void reportErrorWithCallback(const std::string& text, const char* label)
{
    reportError(text, label, g_errorCallback);
}

} // namespace Engine
