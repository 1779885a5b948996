// The windows, their message pump with key translation, and the cursor,
// over SDL2.
#include "engine/platform/sdlWindow.h"

#include "engine/platform/system.h"
#include "engine/platform/windowLoss.h"

#include <array>
#include <cstdlib>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace Engine::platform {

namespace {

// Where the pointer was last seen: the window it moved over and its place
// in that window, from the window's own motion events. SDL's global
// position is not the pointer's: on X11 it is a cached answer that raw
// input events refresh, and where they do not arrive (a pointer moved
// through XTest, as on Xvfb) it changed only with a click, so the cursor
// stood still between clicks and nothing lit under it; a driver that knows
// no global position (offscreen) answers relative to the window instead.
// The watch that keeps it may run on whichever thread queues an event.
struct sPointer {
    std::mutex mutex;
    Uint32 window = 0;
    int x = 0;
    int y = 0;
    bool inside = false;
};
sPointer g_pointer;

int SDLCALL watchPointer(void*, SDL_Event* event)
{
    if (event->type == SDL_MOUSEMOTION && event->motion.windowID != 0) {
        std::lock_guard lock(g_pointer.mutex);
        g_pointer.window = event->motion.windowID;
        g_pointer.x = event->motion.x;
        g_pointer.y = event->motion.y;
        g_pointer.inside = true;
    } else if (event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_LEAVE
                                                  || event->window.event == SDL_WINDOWEVENT_ENTER)) {
        std::lock_guard lock(g_pointer.mutex);
        if (event->window.windowID == g_pointer.window)
            g_pointer.inside = event->window.event == SDL_WINDOWEVENT_ENTER;
    }
    return 0;
}

// The icons the windows carry, by window id, as they were given.
std::map<Uint32, sImage> g_icons;

// Messages that one event produced and that wait for their turn: a key's
// character comes behind the key-down message it came from.
std::deque<sWindowMessage> g_pending;

// Whether the video and its GL driver stay started once a window started
// them (keepVideoForProcess).
bool g_keepVideo = false;

// The size a window opens at; the render device gives the real size.
constexpr int defaultWidth = 800;
constexpr int defaultHeight = 600;

// A handle is the SDL window id carried in a pointer-sized word.
tWindowHandle handleOf(Uint32 id)
{
    return reinterpret_cast<tWindowHandle>(static_cast<uintptr_t>(id));
}

SDL_Window* windowOf(tWindowHandle handle)
{
    if (!handle || !SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    return SDL_GetWindowFromID(static_cast<Uint32>(reinterpret_cast<uintptr_t>(handle)));
}

int displayOf(tWindowHandle handle)
{
    SDL_Window* window = windowOf(handle);
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    return display < 0 ? 0 : display;
}

// Window events and the window messages they are. Only the rows that a
// window system reports have a counterpart here:
//  - a maximised window keeps its size because the window has none to
//    change to (no resize border: its minimum and maximum size are its size);
//  - a double click on the title bar of such a window does nothing, and
//    there is no system menu for Alt to open;
//  - the cursor stays what the engine set, since SDL never changes it.
struct sWindowEventRow {
    SDL_WindowEventID event;
    eWindowMessage message;
    uint32_t param;
};
constexpr std::array windowEventTable{
    sWindowEventRow{SDL_WINDOWEVENT_CLOSE, eWindowMessage::close, 0},
    sWindowEventRow{SDL_WINDOWEVENT_FOCUS_LOST, eWindowMessage::activate, activationInactive},
    sWindowEventRow{SDL_WINDOWEVENT_FOCUS_GAINED, eWindowMessage::activate, activationActive},
    sWindowEventRow{SDL_WINDOWEVENT_MINIMIZED, eWindowMessage::sysCommand, sysCommandMinimize},
    sWindowEventRow{SDL_WINDOWEVENT_MAXIMIZED, eWindowMessage::sysCommand, sysCommandMaximize},
    sWindowEventRow{SDL_WINDOWEVENT_RESTORED, eWindowMessage::sysCommand, sysCommandRestore},
};

// Keys by position and their virtual-key codes (those of a US layout);
// letters follow the layout instead (see virtualKey).
struct sKeyRow {
    SDL_Scancode scancode;
    uint32_t vk;
};
constexpr std::array keyTable{
    sKeyRow{SDL_SCANCODE_BACKSPACE, vkBack},
    sKeyRow{SDL_SCANCODE_TAB, vkTab},
    sKeyRow{SDL_SCANCODE_CLEAR, 0x0C},
    sKeyRow{SDL_SCANCODE_RETURN, vkReturn},
    sKeyRow{SDL_SCANCODE_KP_ENTER, vkReturn},
    sKeyRow{SDL_SCANCODE_LSHIFT, 0x10},
    sKeyRow{SDL_SCANCODE_RSHIFT, 0x10},
    sKeyRow{SDL_SCANCODE_LCTRL, 0x11},
    sKeyRow{SDL_SCANCODE_RCTRL, 0x11},
    sKeyRow{SDL_SCANCODE_LALT, 0x12},
    sKeyRow{SDL_SCANCODE_RALT, 0x12},
    sKeyRow{SDL_SCANCODE_PAUSE, 0x13},
    sKeyRow{SDL_SCANCODE_CAPSLOCK, 0x14},
    sKeyRow{SDL_SCANCODE_ESCAPE, vkEscape},
    sKeyRow{SDL_SCANCODE_SPACE, 0x20},
    sKeyRow{SDL_SCANCODE_PAGEUP, 0x21},
    sKeyRow{SDL_SCANCODE_PAGEDOWN, 0x22},
    sKeyRow{SDL_SCANCODE_END, 0x23},
    sKeyRow{SDL_SCANCODE_HOME, 0x24},
    sKeyRow{SDL_SCANCODE_LEFT, 0x25},
    sKeyRow{SDL_SCANCODE_UP, 0x26},
    sKeyRow{SDL_SCANCODE_RIGHT, 0x27},
    sKeyRow{SDL_SCANCODE_DOWN, 0x28},
    sKeyRow{SDL_SCANCODE_PRINTSCREEN, 0x2C},
    sKeyRow{SDL_SCANCODE_INSERT, 0x2D},
    sKeyRow{SDL_SCANCODE_DELETE, 0x2E},
    sKeyRow{SDL_SCANCODE_0, '0'},
    sKeyRow{SDL_SCANCODE_1, '1'},
    sKeyRow{SDL_SCANCODE_2, '2'},
    sKeyRow{SDL_SCANCODE_3, '3'},
    sKeyRow{SDL_SCANCODE_4, '4'},
    sKeyRow{SDL_SCANCODE_5, '5'},
    sKeyRow{SDL_SCANCODE_6, '6'},
    sKeyRow{SDL_SCANCODE_7, '7'},
    sKeyRow{SDL_SCANCODE_8, '8'},
    sKeyRow{SDL_SCANCODE_9, '9'},
    sKeyRow{SDL_SCANCODE_LGUI, 0x5B},
    sKeyRow{SDL_SCANCODE_RGUI, 0x5C},
    sKeyRow{SDL_SCANCODE_APPLICATION, 0x5D},
    sKeyRow{SDL_SCANCODE_KP_0, 0x60},
    sKeyRow{SDL_SCANCODE_KP_1, 0x61},
    sKeyRow{SDL_SCANCODE_KP_2, 0x62},
    sKeyRow{SDL_SCANCODE_KP_3, 0x63},
    sKeyRow{SDL_SCANCODE_KP_4, 0x64},
    sKeyRow{SDL_SCANCODE_KP_5, 0x65},
    sKeyRow{SDL_SCANCODE_KP_6, 0x66},
    sKeyRow{SDL_SCANCODE_KP_7, 0x67},
    sKeyRow{SDL_SCANCODE_KP_8, 0x68},
    sKeyRow{SDL_SCANCODE_KP_9, 0x69},
    sKeyRow{SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    sKeyRow{SDL_SCANCODE_KP_PLUS, 0x6B},
    sKeyRow{SDL_SCANCODE_KP_MINUS, 0x6D},
    sKeyRow{SDL_SCANCODE_KP_PERIOD, 0x6E},
    sKeyRow{SDL_SCANCODE_KP_DIVIDE, 0x6F},
    sKeyRow{SDL_SCANCODE_F1, 0x70},
    sKeyRow{SDL_SCANCODE_F2, 0x71},
    sKeyRow{SDL_SCANCODE_F3, 0x72},
    sKeyRow{SDL_SCANCODE_F4, 0x73},
    sKeyRow{SDL_SCANCODE_F5, 0x74},
    sKeyRow{SDL_SCANCODE_F6, 0x75},
    sKeyRow{SDL_SCANCODE_F7, 0x76},
    sKeyRow{SDL_SCANCODE_F8, 0x77},
    sKeyRow{SDL_SCANCODE_F9, 0x78},
    sKeyRow{SDL_SCANCODE_F10, vkF10},
    sKeyRow{SDL_SCANCODE_F11, 0x7A},
    sKeyRow{SDL_SCANCODE_F12, 0x7B},
    sKeyRow{SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    sKeyRow{SDL_SCANCODE_SCROLLLOCK, 0x91},
    sKeyRow{SDL_SCANCODE_SEMICOLON, 0xBA},
    sKeyRow{SDL_SCANCODE_EQUALS, 0xBB},
    sKeyRow{SDL_SCANCODE_COMMA, 0xBC},
    sKeyRow{SDL_SCANCODE_MINUS, 0xBD},
    sKeyRow{SDL_SCANCODE_PERIOD, 0xBE},
    sKeyRow{SDL_SCANCODE_SLASH, 0xBF},
    sKeyRow{SDL_SCANCODE_GRAVE, 0xC0},
    sKeyRow{SDL_SCANCODE_LEFTBRACKET, 0xDB},
    sKeyRow{SDL_SCANCODE_BACKSLASH, 0xDC},
    sKeyRow{SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    sKeyRow{SDL_SCANCODE_APOSTROPHE, 0xDE},
    sKeyRow{SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

uint32_t virtualKey(const SDL_Keysym& key)
{
    // Letters are named by what the layout prints on the key, so that a
    // letter the game asks for is the one the player sees on his keyboard.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return static_cast<uint32_t>('A' + (key.sym - SDLK_a));
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return static_cast<uint32_t>('A' + (key.scancode - SDL_SCANCODE_A));
    for (const sKeyRow& row : keyTable)
        if (row.scancode == key.scancode)
            return row.vk;
    return 0;
}

// The keys that the pump turns into characters besides the printed ones,
// which come as text input.
uint32_t controlCharacter(uint32_t vk)
{
    switch (vk) {
    case vkBack:
    case vkTab:
    case vkEscape:
        return vk;
    case vkReturn:
        return '\r';
    default:
        return 0;
    }
}

// Alt held without Ctrl makes keys and their characters the system's;
// Ctrl+Alt, which some keyboards send for AltGr, stays the game's.
bool systemKeys(uint16_t mod)
{
    return (mod & KMOD_ALT) && !(mod & KMOD_CTRL);
}

void queue(eWindowMessage message, uint32_t param, Uint32 window)
{
    g_pending.push_back({message, param, handleOf(window)});
}

void translateKey(const SDL_KeyboardEvent& key)
{
    const uint32_t vk = virtualKey(key.keysym);
    if (vk == 0)
        return;
    if (systemKeys(key.keysym.mod) || vk == vkF10) {
        queue(eWindowMessage::sysKeyDown, vk, key.windowID);
        return;
    }
    queue(eWindowMessage::keyDown, vk, key.windowID);
    if (const uint32_t c = controlCharacter(vk))
        queue(eWindowMessage::character, c, key.windowID);
}

// One code point of UTF-8 at p; 0 bytes used for a byte that starts none.
// Overlong forms, surrogates and values above U+10FFFF are not characters.
int decodeUtf8(const unsigned char* p, uint32_t& c)
{
    struct sLead {
        unsigned char mask, value;
        int length;
        uint32_t minimum;
    };
    constexpr sLead leads[] = {{0x80, 0x00, 1, 0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    for (const sLead& lead : leads) {
        if ((*p & lead.mask) != lead.value)
            continue;
        c = *p & static_cast<unsigned char>(~lead.mask);
        for (int i = 1; i < lead.length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return -i;
            c = (c << 6) | (p[i] & 0x3Fu);
        }
        if (c < lead.minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return -lead.length;
        return lead.length;
    }
    return -1;
}

// UTF-8 text, one message per code point; what is not UTF-8 is dropped.
void translateText(const SDL_TextInputEvent& text)
{
    if (systemKeys(static_cast<uint16_t>(SDL_GetModState())))
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(text.text);
    while (*p) {
        uint32_t c = 0;
        const int used = decodeUtf8(p, c);
        if (used > 0)
            queue(eWindowMessage::character, c, text.windowID);
        p += used > 0 ? used : -used;
    }
}

void translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // Whoever asked for it, the request is answered by this message.
        takeQuitRequest();
        queue(eWindowMessage::quit, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        for (const sWindowEventRow& row : windowEventTable)
            if (row.event == event.window.event)
                queue(row.message, row.param, event.window.windowID);
        break;
    case SDL_KEYDOWN:
        translateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        translateText(event.text);
        break;
    default:
        break;
    }
}

} // namespace

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

std::string missingDisplayReason()
{
    if (isSet("SDL_VIDEODRIVER") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return {};
    return "No display: neither DISPLAY nor WAYLAND_DISPLAY is set (as in a terminal session without a "
           "desktop), so the game cannot open its window. Start it from a graphical desktop.";
}

void keepVideoForProcess()
{
    g_keepVideo = true;
}

std::unique_ptr<cWindow> cWindow::create(const std::string& title, std::string& error)
{
    // Closing the window is a message like any other; the loop decides.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Only the desktop's drivers, unless one is asked for by name: SDL
    // would otherwise fall back to its offscreen driver, and the game would
    // run where nobody can see it.
    if (!isSet("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (g_keepVideo) {
        static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        (void)held;
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          defaultWidth, defaultHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    {
        // Window ids start again when the video starts again: what was seen
        // over an earlier window is not known of this one.
        std::lock_guard lock(g_pointer.mutex);
        g_pointer.window = 0;
        g_pointer.inside = false;
    }
    SDL_AddEventWatch(watchPointer, nullptr);
    watchWindowLoss(window);
    return std::unique_ptr<cWindow>(new cWindow(handleOf(SDL_GetWindowID(window))));
}

cWindow::~cWindow()
{
    g_icons.erase(static_cast<Uint32>(reinterpret_cast<uintptr_t>(m_handle)));
    SDL_DelEventWatch(watchPointer, nullptr);
    if (SDL_Window* window = windowOf(m_handle)) {
        forgetWindowLoss(window);
        SDL_DestroyWindow(window);
    }
    // Messages of a window that is gone are nobody's.
    g_pending.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* sdlWindowFromHandle(tWindowHandle window)
{
    return windowOf(window);
}

void showWindow(tWindowHandle handle)
{
    if (SDL_Window* window = windowOf(handle))
        SDL_ShowWindow(window);
}

void hideWindow(tWindowHandle handle)
{
    if (SDL_Window* window = windowOf(handle))
        SDL_HideWindow(window);
}

void setWindowTitle(tWindowHandle handle, const std::string& title)
{
    if (SDL_Window* window = windowOf(handle))
        SDL_SetWindowTitle(window, title.c_str());
}

void setWindowClientSize(tWindowHandle handle, int width, int height)
{
    if (SDL_Window* window = windowOf(handle))
        SDL_SetWindowSize(window, width, height);
}

void setWindowPosition(tWindowHandle handle, int left, int top)
{
    if (SDL_Window* window = windowOf(handle))
        SDL_SetWindowPosition(window, left, top);
}

void setWindowFullscreen(tWindowHandle handle, bool fullscreen)
{
    if (SDL_Window* window = windowOf(handle))
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool isWindowFullscreen(tWindowHandle handle)
{
    SDL_Window* window = windowOf(handle);
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool isWindowMinimized(tWindowHandle handle)
{
    SDL_Window* window = windowOf(handle);
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool isWindowVisible(tWindowHandle handle)
{
    SDL_Window* window = windowOf(handle);
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
}

void restoreWindow(tWindowHandle handle)
{
    if (SDL_Window* window = windowOf(handle))
        SDL_RestoreWindow(window);
}

void minimizeWindow(tWindowHandle handle)
{
    if (SDL_Window* window = windowOf(handle))
        SDL_MinimizeWindow(window);
}

void raiseWindow(tWindowHandle handle)
{
    if (SDL_Window* window = windowOf(handle))
        SDL_RaiseWindow(window);
}

bool getWindowClientRect(tWindowHandle handle, sScreenRect& rect)
{
    SDL_Window* window = windowOf(handle);
    if (!window)
        return false;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    rect = {x, y, x + w, y + h};
    return true;
}

bool getWorkArea(tWindowHandle handle, sScreenRect& rect)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(displayOf(handle), &area) != 0)
        return false;
    rect = {area.x, area.y, area.x + area.w, area.y + area.h};
    return true;
}

bool getDesktopSize(tWindowHandle handle, int& width, int& height)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(displayOf(handle), &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

bool setWindowIcon(tWindowHandle handle, const sImage& icon)
{
    SDL_Window* window = windowOf(handle);
    if (!window || icon.width == 0 || icon.height == 0 || icon.width > MaxImageSide || icon.height > MaxImageSide
        || icon.pixels.size() != size_t(icon.width) * icon.height * 4)
        return false;
    // SDL takes a copy of the pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon.pixels.data()), static_cast<int>(icon.width), static_cast<int>(icon.height), 32,
        static_cast<int>(icon.width * 4), SDL_PIXELFORMAT_BGRA32);
    if (!surface)
        return false;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    g_icons[SDL_GetWindowID(window)] = icon;
    return true;
}

bool getWindowIcon(tWindowHandle handle, sImage& icon)
{
    icon = {};
    SDL_Window* window = windowOf(handle);
    if (!window)
        return false;
    const auto found = g_icons.find(SDL_GetWindowID(window));
    if (found == g_icons.end())
        return false;
    icon = found->second;
    return true;
}

void showSystemCursor()
{
    SDL_ShowCursor(SDL_ENABLE);
}

void hideSystemCursor()
{
    SDL_ShowCursor(SDL_DISABLE);
}

void getCursorScreenPos(int& x, int& y)
{
    Uint32 id = 0;
    bool inside = false;
    {
        std::lock_guard lock(g_pointer.mutex);
        id = g_pointer.window;
        x = g_pointer.x;
        y = g_pointer.y;
        inside = g_pointer.inside;
    }
    SDL_Window* window = id != 0 && SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(id) : nullptr;
    if (!window) {
        // Not seen over a window of ours yet: the best that is known.
        SDL_GetGlobalMouseState(&x, &y);
        return;
    }
    int left = 0, top = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &left, &top);
    SDL_GetWindowSize(window, &width, &height);
    if (!inside) {
        // SDL keeps the pointer that left a window on the window's edge;
        // it is beyond that edge.
        if (x <= 0)
            x = -1;
        else if (x >= width - 1)
            x = width;
        if (y <= 0)
            y = -1;
        else if (y >= height - 1)
            y = height;
    }
    x += left;
    y += top;
}

bool takeWindowMessage(sWindowMessage& message)
{
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event;
        while (g_pending.empty() && SDL_PollEvent(&event))
            translate(event);
    }
    if (g_pending.empty() && takeQuitRequest())
        queue(eWindowMessage::quit, 0, 0);
    if (g_pending.empty())
        return false;
    message = g_pending.front();
    g_pending.pop_front();
    return true;
}

bool waitWindowMessage(sWindowMessage& message, uint32_t timeoutMs)
{
    if (takeWindowMessage(message))
        return true;
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs)) == 1)
            translate(event);
    } else {
        // No window system to wait on: the wait is the time alone.
        SDL_Delay(timeoutMs);
    }
    return takeWindowMessage(message);
}

iMessagePump& windowMessagePump()
{
    struct sWindowPump final : iMessagePump {
        bool take(sWindowMessage& message) override { return takeWindowMessage(message); }
        bool wait(sWindowMessage& message, uint32_t timeoutMs) override
        {
            return waitWindowMessage(message, timeoutMs);
        }
    };
    static sWindowPump pump;
    return pump;
}

} // namespace Engine::platform
