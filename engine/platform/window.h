// The main window, its message pump and the cursor.
//
// A window is named by an opaque handle (null = none), as the engine's start
// parameters pass it around. The engine
// creates one main window: hidden, titled, without a resize border; the
// render device gives it its size, mode and visibility.
//
// The pump turns the window system's events into the few window messages that
// the engine's window procedure handles (see eWindowMessage). Events that the
// procedure has no use for (mouse and joystick input, exposure, moves) are
// not messages: the input layer reads those by itself.
#pragma once

#include "engine/platform/image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine::platform {

using tWindowHandle = void*;

// Why no window can be opened here; empty when one can be. A window needs a
// desktop (DISPLAY or WAYLAND_DISPLAY set), unless SDL_VIDEODRIVER names a
// driver explicitly (tests choose "offscreen"): the offscreen driver is
// never picked by itself, so a start without a desktop cannot run on
// unseen.
std::string missingDisplayReason();

// From the next window on, the video and its OpenGL driver, once a window
// started them, stay started until the process ends, instead of stopping
// with the last window. Stopped, the driver is unloaded and loses the blocks
// it keeps for itself (Mesa's compiled mipmap and blit programs among them):
// the leak check reports them as lost in a module it cannot name. The
// program asks for it at its start; tests that open windows over and over
// ask for it too.
void keepVideoForProcess();

// Creates and destroys the main window; the other calls take its handle.
class cWindow {
public:
    // Null on failure, with the reason in `error`. The title is UTF-8.
    static std::unique_ptr<cWindow> create(const std::string& title, std::string& error);
    ~cWindow();

    cWindow(const cWindow&) = delete;
    cWindow& operator=(const cWindow&) = delete;

    tWindowHandle handle() const { return m_handle; }

private:
    explicit cWindow(tWindowHandle handle) : m_handle(handle) {}
    tWindowHandle m_handle;
};

// Pixels in screen coordinates.
struct sScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Each call does nothing (or answers false) for a handle that names no window.
void showWindow(tWindowHandle window);
void hideWindow(tWindowHandle window);
void setWindowTitle(tWindowHandle window, const std::string& title);
// The drawing area's size; the frame around it is the window system's.
void setWindowClientSize(tWindowHandle window, int width, int height);
void setWindowPosition(tWindowHandle window, int left, int top);
// Full screen covers the whole desktop at its own resolution.
void setWindowFullscreen(tWindowHandle window, bool fullscreen);
bool isWindowFullscreen(tWindowHandle window);
bool isWindowMinimized(tWindowHandle window);
bool isWindowVisible(tWindowHandle window);
void restoreWindow(tWindowHandle window);
void minimizeWindow(tWindowHandle window);
// Brings the window to the front and asks for the focus.
void raiseWindow(tWindowHandle window);
// The drawing area in screen coordinates; false when there is no such window.
bool getWindowClientRect(tWindowHandle window, sScreenRect& rect);
// The desktop without panels and task bars, and the whole desktop, of the
// display the window is on (the first display for no window).
bool getWorkArea(tWindowHandle window, sScreenRect& rect);
bool getDesktopSize(tWindowHandle window, int& width, int& height);

// The picture that the desktop shows for the window (title bar, task bar,
// window switcher), in the image decoders' pixels; the window keeps a copy.
// False when there is no such window or the picture is empty.
bool setWindowIcon(tWindowHandle window, const sImage& icon);
// The picture the window carries; false (and `icon` empty) when it carries
// none of ours.
bool getWindowIcon(tWindowHandle window, sImage& icon);

// The system cursor over the engine's windows.
void showSystemCursor();
void hideSystemCursor();
// The cursor in screen coordinates.
void getCursorScreenPos(int& x, int& y);

// The messages of the engine's window procedure.
enum class eWindowMessage {
    // Ends the message loop. Not passed to the window procedure.
    quit,
    // The window was closed (its close button, or the engine's quit); the
    // window is gone as far as the player can see.
    close,
    // param: eActivation.
    activate,
    // param: the virtual-key code (eVirtualKey; letters and digits as their
    // upper-case character) of a key that went down.
    keyDown,
    // param: a typed character (a Unicode code point). Backspace, Tab,
    // Return and Escape come as characters 8, 9, 13 and 27 as well.
    character,
    // param: a virtual-key code pressed with Alt held (and F10), which
    // belongs to the system rather than to the game.
    sysKeyDown,
    // param: eSysCommand.
    sysCommand,
    // Another start of the program asks this one to show its window.
    activationRequest,
};

enum eActivation : uint32_t {
    activationInactive = 0,
    activationActive = 1,
    activationClickActive = 2,
};

// What the player did with the window's frame.
enum eSysCommand : uint32_t {
    sysCommandMinimize,
    sysCommandMaximize,
    sysCommandRestore,
};

// The virtual-key codes that the engine names.
enum eVirtualKey : uint32_t {
    vkBack = 0x08,
    vkTab = 0x09,
    vkReturn = 0x0D,
    vkEscape = 0x1B,
    vkF10 = 0x79,
};

struct sWindowMessage {
    eWindowMessage message = eWindowMessage::quit;
    uint32_t param = 0;
    tWindowHandle window = nullptr;
};

// Takes the next message; false when none is waiting. Never blocks. After
// postQuit() (system.h) the quit message comes once the messages queued
// before it are taken.
bool takeWindowMessage(sWindowMessage& message);
// The same, but when no message waits it sleeps in the window system until
// an event arrives or `timeoutMs` pass. False when no message came: the
// time ran out, or the event was none of the engine's messages.
bool waitWindowMessage(sWindowMessage& message, uint32_t timeoutMs);

// The pump as the message loop reaches it: the program's is the two calls
// above; a test may put a recording one in between.
class iMessagePump {
public:
    virtual ~iMessagePump() = default;
    virtual bool take(sWindowMessage& message) = 0;
    virtual bool wait(sWindowMessage& message, uint32_t timeoutMs) = 0;
};
iMessagePump& windowMessagePump();

} // namespace Engine::platform
