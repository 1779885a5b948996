/*
 * Checks the SDL-backed window layer by pushing hand-made SDL events and comparing the window
 * messages, cursor positions and window state that result. The fixture gives a test one hidden
 * window and an empty queue; small builders stamp events with that window's id, and drain()
 * collects what the layer makes of them. The event queue, the modifier state and the quit request
 * belong to the process rather than to a window, so what a test leaves there could reach the next
 * one. The last test does without the fixture, since it needs SDL's event system not to be
 * running.
 */
#include "engine/platform/window.h"

#include "engine/platform/sdlWindow.h"
#include "engine/platform/system.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Engine::platform;

// m_window lives from SetUp() to TearDown(). A test may reset it earlier to see what a stale
// handle does; the second reset in TearDown() then has nothing to destroy.
class WindowTest : public rwtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::string error;
        m_window = cWindow::create("Roadwright", error);
        ASSERT_TRUE(m_window) << error;
        // Creating a window can queue events of its own. Dropping them here lets a test compare
        // exact message lists.
        drain();
    }
    void TearDown() override
    {
        // SDL keeps one modifier state for the whole process, so an Alt left held would suppress
        // text in a later test.
        SDL_SetModState(KMOD_NONE);
        // Reset here and not left to the fixture's destructor, which would run only after the base
        // class has torn down.
        m_window.reset();
        EngineTest::TearDown();
    }

    tWindowHandle handle() const { return m_window->handle(); }
    // SDL events name their window by this number, not by pointer, so the event builders need it
    // to address the test's window.
    Uint32 id() const { return SDL_GetWindowID(sdlWindowFromHandle(handle())); }

    // Keeps taking until takeWindowMessage() reports none, so an empty result means that the
    // waiting events produced no message at all.
    static std::vector<sWindowMessage> drain()
    {
        std::vector<sWindowMessage> messages;
        sWindowMessage m;
        while (takeWindowMessage(m))
            messages.push_back(m);
        return messages;
    }

    std::unique_ptr<cWindow> m_window;
};

// Gives failures a readable list of number:param pairs; a keyDown for 'A' ends in ":65 ", since
// 'A' is 65.
std::string describe(const std::vector<sWindowMessage>& messages)
{
    std::string text;
    for (const sWindowMessage& m : messages)
        text += std::to_string(static_cast<int>(m.message)) + ":" + std::to_string(m.param) + " ";
    return text;
}

TEST_F(WindowTest, MainWindowStartsHiddenWithoutResizeBorderAndFollowsItsCalls)
{
    SDL_Window* window = sdlWindowFromHandle(handle());
    ASSERT_NE(window, nullptr);
    // A snapshot from before showWindow(); the hidden flag would no longer hold if it were read
    // later.
    const Uint32 flags = SDL_GetWindowFlags(window);
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL) << "the graphics layer draws into it";
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Roadwright");
    EXPECT_FALSE(isWindowVisible(handle()));

    showWindow(handle());
    EXPECT_TRUE(isWindowVisible(handle()));
    setWindowClientSize(handle(), 640, 480);
    // The rectangle is in screen coordinates, so the size is checked as a difference of edges,
    // wherever the window stands.
    sScreenRect rect;
    ASSERT_TRUE(getWindowClientRect(handle(), rect));
    EXPECT_EQ(rect.right - rect.left, 640);
    EXPECT_EQ(rect.bottom - rect.top, 480);
    // SDL takes and returns titles as UTF-8, so the Cyrillic text has to come back byte for byte.
    setWindowTitle(handle(), "Другое окно");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Другое окно");
    hideWindow(handle());
    EXPECT_FALSE(isWindowVisible(handle()));
    EXPECT_FALSE(isWindowMinimized(handle()));

    int width = 0, height = 0;
    // The desktop's size depends on the machine, so the width is only required to be positive.
    EXPECT_TRUE(getDesktopSize(handle(), width, height));
    EXPECT_GT(width, 0);
}

TEST_F(WindowTest, CallsOnAWindowThatIsGoneDoNothing)
{
    // Copied before the reset, because handle() goes through m_window and would dereference null
    // afterwards.
    const tWindowHandle gone = handle();
    m_window.reset();
    showWindow(gone);
    raiseWindow(gone);
    EXPECT_FALSE(isWindowVisible(gone));
    // Filled beforehand so that a failed query can be seen to leave the caller's rectangle alone.
    sScreenRect rect{1, 2, 3, 4};
    EXPECT_FALSE(getWindowClientRect(gone, rect));
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(sdlWindowFromHandle(gone), nullptr);
    EXPECT_EQ(sdlWindowFromHandle(nullptr), nullptr);
}

TEST_F(WindowTest, SystemCursorShowsAndHides)
{
    hideSystemCursor();
    // SDL_QUERY reads the cursor state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    showSystemCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// The pointer is where the window's own motion events put it, wherever the
// window stands; after it left the window, it is beyond the edge it left by.
TEST_F(WindowTest, TheCursorIsWhereTheWindowSawThePointer)
{
    showWindow(handle());
    setWindowPosition(handle(), 112, 84);
    sScreenRect rect;
    ASSERT_TRUE(getWindowClientRect(handle(), rect));
    ASSERT_EQ(rect.left, 112);
    ASSERT_EQ(rect.top, 84);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;

    // x and y count only for motion events and window only for window events; screenX and screenY
    // are the position expected after the event.
    struct Case {
        SDL_EventType type;
        int x, y;
        SDL_WindowEventID window;
        int screenX, screenY;
    };
    // The order matters, because leave and enter carry no position and build on the last motion.
    // Motion to 30,40 gives 112+30=142 and 84+40=124. From 799,599, the last pixel of an 800x600
    // window, leaving moves one pixel out on both axes to 912,684, and entering brings back
    // 911,683. From 0,300 only the left edge is touched, so leaving changes x from 112 to 111 and
    // keeps y at 384.
    const Case cases[] = {
        {SDL_MOUSEMOTION, 30, 40, SDL_WINDOWEVENT_NONE, 142, 124},
        {SDL_MOUSEMOTION, 799, 599, SDL_WINDOWEVENT_NONE, 112 + 799, 84 + 599},
        // Left by the bottom right corner, on which SDL keeps it.
        {SDL_WINDOWEVENT, 0, 0, SDL_WINDOWEVENT_LEAVE, 112 + 800, 84 + 600},
        {SDL_WINDOWEVENT, 0, 0, SDL_WINDOWEVENT_ENTER, 112 + 799, 84 + 599},
        {SDL_MOUSEMOTION, 0, 300, SDL_WINDOWEVENT_NONE, 112, 384},
        {SDL_WINDOWEVENT, 0, 0, SDL_WINDOWEVENT_LEAVE, 111, 384},
        // Held buttons keep the pointer's events coming from beyond the edge.
        {SDL_MOUSEMOTION, -20, 650, SDL_WINDOWEVENT_NONE, 92, 734},
    };
    // The table spells out 800 and 600, so another default size has to stop the test here and not
    // fail case by case.
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        if (c.type == SDL_MOUSEMOTION) {
            e.motion.windowID = id();
            e.motion.x = c.x;
            e.motion.y = c.y;
        } else {
            e.window.windowID = id();
            e.window.event = c.window;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        // No drain() comes between the push and this question, so the position must reflect the
        // event without the message loop running.
        int x = 0, y = 0;
        getCursorScreenPos(x, y);
        EXPECT_EQ(x, c.screenX) << c.x << "," << c.y << " " << int(c.window);
        EXPECT_EQ(y, c.screenY) << c.x << "," << c.y << " " << int(c.window);
    }
    // The window moves; the pointer in it moves along.
    setWindowPosition(handle(), 10, 20);
    int x = 0, y = 0;
    getCursorScreenPos(x, y);
    // The last motion was to -20,650 in the window; with the window now at 10,20 that is
    // -20+10=-10 and 650+20=670.
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, 670);
    drain();
}

TEST_F(WindowTest, TheWindowCarriesTheIconItWasGiven)
{
    sImage icon;
    EXPECT_FALSE(getWindowIcon(handle(), icon)) << "none before one is given";
    icon.width = 2;
    icon.height = 1;
    // Two pixels of four bytes, 2 x 1 x 4 = 8. The byte values all differ, so swapped channels or
    // pixels would show in the comparison.
    icon.pixels = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x00};
    EXPECT_TRUE(setWindowIcon(handle(), icon));
    sImage carried;
    ASSERT_TRUE(getWindowIcon(handle(), carried));
    EXPECT_EQ(carried.width, 2u);
    EXPECT_EQ(carried.height, 1u);
    EXPECT_EQ(carried.pixels, icon.pixels);

    // Pixels that do not fill the size, and an empty picture, are refused
    // and leave the icon as it was.
    sImage partial = icon;
    // Seven bytes for a size that needs eight.
    partial.pixels.pop_back();
    EXPECT_FALSE(setWindowIcon(handle(), partial));
    EXPECT_FALSE(setWindowIcon(handle(), sImage{}));
    ASSERT_TRUE(getWindowIcon(handle(), carried));
    EXPECT_EQ(carried.pixels, icon.pixels);

    const tWindowHandle gone = handle();
    m_window.reset();
    EXPECT_FALSE(setWindowIcon(gone, icon));
    EXPECT_FALSE(getWindowIcon(gone, carried));
    // The failed query empties the eight bytes left from the last success, unlike
    // getWindowClientRect(), which leaves its output as it was.
    EXPECT_TRUE(carried.pixels.empty());
}

// The window is left out because the test expects the same handle on each message.
struct sExpected {
    eWindowMessage message;
    uint32_t param;
};

SDL_Event windowEvent(Uint32 windowId, SDL_WindowEventID what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = what;
    return e;
}

// The scancode is the physical key and sym is what the layout makes of it; passing both lets a
// case set them apart, as with the Q key that yields an a.
SDL_Event keyEvent(Uint32 windowId, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event textEvent(Uint32 windowId, const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    // Copies at most one byte less than the array holds, so a longer text would be cut, possibly
    // inside a character.
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    return e;
}

// Key codes follow the layout's symbol, not the scancode. Return, backspace, tab and escape give
// their character along with keyDown, while a letter gives keyDown alone and its character comes
// from a text event. Alt turns a press into sysKeyDown without a character, but Ctrl with Alt
// types as usual, as AltGr does.
TEST_F(WindowTest, EventsBecomeTheWindowProceduresMessages)
{
    using M = eWindowMessage;
    struct Case {
        const char* what;
        SDL_Event event;
        // The modifiers held when the event is taken (for text input).
        SDL_Keymod held;
        std::vector<sExpected> expected;
    };
    const Uint32 w = id();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = w;
    // Text gives one character message per code point: C3 A9 becomes (3 << 6) + 0x29 = 0xE9, and
    // the four bytes F0 9F 98 80 become a single 0x1F600, not a surrogate pair. Bad sequences
    // vanish without taking their neighbours along: C0 AF is an overlong slash, ED A0 80 is the
    // surrogate D800, and F4 90 80 80 is 110000, past the last code point. The literal "\xFF"
    // "b\xC3" is split because a hex escape would otherwise swallow the b.
    const Case cases[] = {
        {"close button", windowEvent(w, SDL_WINDOWEVENT_CLOSE), KMOD_NONE, {{M::close, 0}}},
        {"focus lost", windowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST), KMOD_NONE, {{M::activate, activationInactive}}},
        {"focus gained", windowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED), KMOD_NONE, {{M::activate, activationActive}}},
        {"minimised", windowEvent(w, SDL_WINDOWEVENT_MINIMIZED), KMOD_NONE, {{M::sysCommand, sysCommandMinimize}}},
        {"maximised", windowEvent(w, SDL_WINDOWEVENT_MAXIMIZED), KMOD_NONE, {{M::sysCommand, sysCommandMaximize}}},
        {"restored", windowEvent(w, SDL_WINDOWEVENT_RESTORED), KMOD_NONE, {{M::sysCommand, sysCommandRestore}}},
        {"moved", windowEvent(w, SDL_WINDOWEVENT_MOVED), KMOD_NONE, {}},
        {"mouse motion", motion, KMOD_NONE, {}},
        {"letter", keyEvent(w, SDL_SCANCODE_A, SDLK_a, KMOD_NONE), KMOD_NONE, {{M::keyDown, 'A'}}},
        {"letter of another layout", keyEvent(w, SDL_SCANCODE_Q, SDLK_a, KMOD_NONE), KMOD_NONE, {{M::keyDown, 'A'}}},
        {"digit", keyEvent(w, SDL_SCANCODE_7, SDLK_7, KMOD_NONE), KMOD_NONE, {{M::keyDown, '7'}}},
        {"shift", keyEvent(w, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_NONE), KMOD_NONE, {{M::keyDown, 0x10}}},
        {"print screen", keyEvent(w, SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE), KMOD_NONE,
         {{M::keyDown, 0x2C}}},
        {"return", keyEvent(w, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE), KMOD_NONE,
         {{M::keyDown, 0x0D}, {M::character, '\r'}}},
        {"keypad enter", keyEvent(w, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE), KMOD_NONE,
         {{M::keyDown, 0x0D}, {M::character, '\r'}}},
        {"backspace", keyEvent(w, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE), KMOD_NONE,
         {{M::keyDown, 0x08}, {M::character, 8}}},
        {"tab", keyEvent(w, SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE), KMOD_NONE, {{M::keyDown, 0x09}, {M::character, 9}}},
        {"escape", keyEvent(w, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE), KMOD_NONE,
         {{M::keyDown, 0x1B}, {M::character, 27}}},
        {"alt+enter", keyEvent(w, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), KMOD_NONE, {{M::sysKeyDown, 0x0D}}},
        {"alt+letter", keyEvent(w, SDL_SCANCODE_F, SDLK_f, KMOD_RALT), KMOD_NONE, {{M::sysKeyDown, 'F'}}},
        {"ctrl+alt+enter types", keyEvent(w, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LCTRL), KMOD_NONE,
         {{M::keyDown, 0x0D}, {M::character, '\r'}}},
        {"F10 is the system's", keyEvent(w, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE), KMOD_NONE, {{M::sysKeyDown, 0x79}}},
        {"key without a code", keyEvent(w, SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, KMOD_NONE), KMOD_NONE, {}},
        {"text", textEvent(w, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), KMOD_NONE,
         {{M::character, 'a'}, {M::character, 0xE9}, {M::character, 0x20AC}, {M::character, 0x1F600}}},
        {"malformed text", textEvent(w, "\xFF" "b\xC3"), KMOD_NONE, {{M::character, 'b'}}},
        {"overlong, surrogate and too large", textEvent(w, "\xC0\xAF" "\xED\xA0\x80" "c\xF4\x90\x80\x80"), KMOD_NONE,
         {{M::character, 'c'}}},
        {"text with alt held", textEvent(w, "x"), KMOD_LALT, {}},
        {"text with altgr held", textEvent(w, "@"), static_cast<SDL_Keymod>(KMOD_RALT | KMOD_LCTRL),
         {{M::character, '@'}}},
    };
    for (const Case& c : cases) {
        // The table is const and SDL_PushEvent() takes a pointer to a mutable event, so a copy is
        // pushed.
        SDL_Event event = c.event;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << c.what;
        // A text event carries no modifiers of its own, so these have to be in place while drain()
        // takes it. They are cleared before the checks, since a failed ASSERT leaves the test at
        // once.
        SDL_SetModState(c.held);
        const std::vector<sWindowMessage> got = drain();
        SDL_SetModState(KMOD_NONE);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what << ": " << describe(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].message, c.expected[i].message) << c.what << " #" << i;
            EXPECT_EQ(got[i].param, c.expected[i].param) << c.what << " #" << i;
            EXPECT_EQ(got[i].window, handle()) << c.what << " #" << i;
        }
    }
}

TEST_F(WindowTest, QuitComesOnceAfterTheMessagesBeforeIt)
{
    SDL_Event lost = windowEvent(id(), SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PushEvent(&lost);
    // Posted between two events, so the quit has to keep its place in the order and must neither
    // overtake the first message nor hide the one behind it.
    postQuit();
    SDL_Event gained = windowEvent(id(), SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_PushEvent(&gained);

    const std::vector<sWindowMessage> got = drain();
    ASSERT_EQ(got.size(), 3u) << describe(got);
    EXPECT_EQ(got[0].message, eWindowMessage::activate);
    EXPECT_EQ(got[1].message, eWindowMessage::quit);
    EXPECT_EQ(got[2].message, eWindowMessage::activate);
    EXPECT_FALSE(isQuitRequested()) << "the request is answered by the one quit message";
}

// The waiting take gives what the plain one gives; it only differs when
// nothing is there to take.
TEST_F(WindowTest, AWaitEndsWithTheNextMessageOrWithNone)
{
    sWindowMessage m;
    // The program's pump is these two calls.
    SDL_Event gained = windowEvent(id(), SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_PushEvent(&gained);
    ASSERT_TRUE(windowMessagePump().take(m));
    EXPECT_EQ(m.param, activationActive);
    EXPECT_FALSE(windowMessagePump().take(m));
    SDL_PushEvent(&gained);
    // The message is already there, so the wait should end at once; the large limit matters only
    // when something fails.
    ASSERT_TRUE(windowMessagePump().wait(m, 60000));
    EXPECT_EQ(m.param, activationActive);

    // Nothing is queued, so this wait runs to its limit, which is kept tiny for that reason.
    EXPECT_FALSE(waitWindowMessage(m, 1)) << "nothing came";

    SDL_Event lost = windowEvent(id(), SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PushEvent(&lost);
    ASSERT_TRUE(waitWindowMessage(m, 60000));
    EXPECT_EQ(m.message, eWindowMessage::activate);
    EXPECT_EQ(m.param, activationInactive);
    EXPECT_EQ(m.window, handle());

    // A quit request ends a wait just as an SDL event does.
    postQuit();
    ASSERT_TRUE(waitWindowMessage(m, 60000));
    EXPECT_EQ(m.message, eWindowMessage::quit);
}

// A plain TEST, because the fixture would create a window. The quit request must reach the pump by
// itself, once through the plain take and once through the waiting one, and be gone after it is
// taken.
TEST(WindowPump, QuitComesWithoutAnyWindowSystem)
{
    // A precondition on the whole process: a test that ran earlier must have shut SDL's events
    // down, or this one would prove nothing.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_EVENTS));
    sWindowMessage m;
    EXPECT_FALSE(takeWindowMessage(m));
    postQuit();
    ASSERT_TRUE(takeWindowMessage(m));
    EXPECT_EQ(m.message, eWindowMessage::quit);
    EXPECT_FALSE(takeWindowMessage(m));
    EXPECT_FALSE(waitWindowMessage(m, 1));
    postQuit();
    ASSERT_TRUE(waitWindowMessage(m, 60000));
    EXPECT_EQ(m.message, eWindowMessage::quit);
}

} // namespace
