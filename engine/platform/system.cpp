// The system's small services over libc, XDG folders and SDL's message box.
#include "engine/platform/system.h"

#include <SDL.h>

#include <cerrno>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The UTF-8 sequences of a line, one character each.
std::vector<std::string> characters(const std::string& line)
{
    std::vector<std::string> out;
    for (unsigned char c : line) {
        if ((c & 0xC0) == 0x80 && !out.empty())
            out.back() += char(c);
        else
            out.emplace_back(1, char(c));
    }
    return out;
}

void wrapLine(const std::string& line, std::size_t columns, std::string& out)
{
    const std::vector<std::string> chars = characters(line);
    std::size_t start = 0;
    while (chars.size() - start > columns) {
        // The last space within the line's reach, then the last path
        // separator, then the reach itself.
        std::size_t cut = std::string::npos;
        for (std::size_t i = start + columns; i > start; --i)
            if (chars[i] == " ") {
                cut = i;
                break;
            }
        std::size_t next = cut == std::string::npos ? 0 : cut + 1;
        if (cut == std::string::npos) {
            for (std::size_t i = start + columns - 1; i > start; --i)
                if (chars[i] == "/" || chars[i] == "\\") {
                    cut = i + 1;
                    break;
                }
            if (cut == std::string::npos)
                cut = start + columns;
            next = cut;
        }
        // Spaces before the break go with it.
        std::size_t end = cut;
        while (end > start && chars[end - 1] == " ")
            --end;
        for (std::size_t i = start; i < end; ++i)
            out += chars[i];
        out += '\n';
        while (next < chars.size() && chars[next] == " ")
            ++next;
        start = next;
    }
    for (std::size_t i = start; i < chars.size(); ++i)
        out += chars[i];
}

} // namespace

std::string wrapMessageText(const std::string& text, std::size_t columns)
{
    if (columns == 0)
        return text;
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        wrapLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start), columns, out);
        if (end == std::string::npos)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string lastErrorText()
{
    const int code = errno;
    if (code == 0)
        return {};
    return std::strerror(code);
}

namespace {

// $<variable> when absolute, else <home's sub-folder>; without a trailing
// slash.
std::string xdgFolder(const char* variable, const char* underHome)
{
    const char* xdg = std::getenv(variable);
    std::string folder;
    if (xdg && xdg[0] == '/') {
        folder = xdg;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : ".") + underHome;
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string commonAppDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string userCacheFolder()
{
    return xdgFolder("XDG_CACHE_HOME", "/.cache");
}

void showMessageBox(const std::string& caption, const std::string& text)
{
    if (g_sink) {
        g_sink(caption, text);
        return;
    }
    if (hasDisplay() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(),
                                                 wrapMessageText(text, kMessageBoxColumns).c_str(), nullptr) == 0)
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

void returnFreedHeap()
{
    malloc_trim(0);
}

} // namespace Engine::platform
