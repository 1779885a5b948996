// Stands in for FormatMessage, SHGetFolderPath, MessageBox and PostQuitMessage.
#include "engine/platform/system.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Engine::platform {

namespace {

tMessageBoxSink g_sink = nullptr;
bool g_quit = false;

bool hasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

std::string lastErrorText()
{
    const int code = errno;
    if (code == 0)
        return {};
    return std::strerror(code);
}

std::string commonAppDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (xdg && xdg[0] == '/') {
        folder = xdg;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : ".") + "/.local/share";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

void showMessageBox(const std::string& caption, const std::string& text)
{
    if (g_sink) {
        g_sink(caption, text);
        return;
    }
    if (hasDisplay() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

void setMessageBoxSink(tMessageBoxSink sink)
{
    g_sink = sink;
}

void postQuit()
{
    g_quit = true;
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
}

bool takeQuitRequest()
{
    const bool quit = g_quit;
    g_quit = false;
    return quit;
}

bool isQuitRequested()
{
    return g_quit;
}

} // namespace Engine::platform
