#include "engine/platform/windowLoss.h"

#include <SDL_syswm.h>

#include <mutex>
#include <vector>

namespace Engine::platform {

namespace {

struct sWatched {
    unsigned long xWindow = 0;
    Uint32 id = 0;
    bool lost = false;
};

// The handler runs on whichever thread made the failed request (the GL
// driver presents from the main thread, but nothing promises it).
std::mutex g_mutex;
std::vector<sWatched> g_watched;
XErrorHandler g_previous = nullptr;
bool g_installed = false;

// Whether the error tells of a lost window while one is watched. The
// failed request need not name the watched window itself (SDL's position
// queries name its parent or the root), and whatever reaches this handler
// would have ended the process: SDL sets handlers of its own around the
// calls where such an error is expected. So any lost window counts; the
// first time, each watched window's close is queued as the desktop would
// queue it.
bool takeLoss(const XErrorEvent& error)
{
    if (error.error_code != BadWindow && error.error_code != BadDrawable)
        return false;
    std::vector<Uint32> closed;
    {
        std::lock_guard lock(g_mutex);
        if (g_watched.empty())
            return false;
        for (sWatched& watched : g_watched)
            if (!watched.lost) {
                watched.lost = true;
                closed.push_back(watched.id);
            }
    }
    for (Uint32 id : closed) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = id;
        SDL_PushEvent(&event);
    }
    return true;
}

int onXError(Display* display, XErrorEvent* error)
{
    if (takeLoss(*error))
        return 0;
    // Any other error goes to the handler installed before ours (Xlib's
    // own ends the process with the error's description).
    return g_previous ? g_previous(display, error) : 0;
}

bool x11Window(SDL_Window* window, SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

} // namespace

void watchWindowLoss(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!x11Window(window, info))
        return;
    std::lock_guard lock(g_mutex);
    g_watched.push_back({info.info.x11.window, SDL_GetWindowID(window), false});
    // Once for the process: SDL sets handlers of its own around a few calls
    // and gives this one back after each.
    if (!g_installed) {
        g_previous = XSetErrorHandler(onXError);
        g_installed = true;
    }
}

void forgetWindowLoss(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!x11Window(window, info))
        return;
    std::lock_guard lock(g_mutex);
    std::erase_if(g_watched, [&](const sWatched& w) { return w.xWindow == info.info.x11.window && !w.lost; });
}

} // namespace Engine::platform
