// The input manager over SDL under the offscreen driver: real SDL events
// pushed into SDL's queue reach the listeners as the input records say
// (platform/input.h), only while the devices are acquired, and the characters
// come through the window procedure.
#include "engine/media/inputManager.h"

#include "engine/core/windowProc.h"
#include "engine/platform/inputKeys.h"
#include "engine/platform/sdlWindow.h"
#include "tests/support/engineTest.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Engine::cInputManager;
using Engine::platform::tWindowHandle;
using SdlCalls = std::vector<std::string>;

// The journal of the current test. It is global because the listeners are plain functions, and
// SetUp and pollCalls empty it.
std::vector<std::string> g_sdlCalls;

// The context is never dereferenced: codeContext packed a number into it, so a listener registered
// under code 286 writes "286".
void sdlHit(void* context)
{
    g_sdlCalls.push_back(std::to_string(reinterpret_cast<uintptr_t>(context)));
}

// Writes the code and its value in one entry, such as "528 7", where a button hit writes the code
// alone.
void sdlValue(uint32_t code, int32_t v, void*)
{
    g_sdlCalls.push_back(std::to_string(code) + " " + std::to_string(v));
}

void sdlCharacter(uint32_t c, void*)
{
    g_sdlCalls.push_back("char " + std::to_string(c));
}

// The code itself as the context, so that the journal names the code.
void* codeContext(uint32_t code)
{
    // Goes through uintptr_t so that the number survives the trip to a pointer and back. Code 0
    // becomes a null context and is still journalled as "0".
    return reinterpret_cast<void*>(static_cast<uintptr_t>(code));
}

// Owns a real window and, once make() has run, the input manager on it. The helpers stamp their
// events with this window's id and only queue them; listeners are heard when pollCalls() polls.
// listenToAllButtons() and pollCalls() use m_input directly, so make() must come first.
class InputSdlTest : public rwtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::string error;
        m_window = Engine::platform::cWindow::create("Roadwright", error);
        // A fatal failure here keeps the test body from running, so the tests can use m_window
        // without checking it.
        ASSERT_TRUE(m_window) << error;
        m_id = SDL_GetWindowID(Engine::platform::sdlWindowFromHandle(m_window->handle()));
        g_sdlCalls.clear();
    }

    void TearDown() override
    {
        // The manager was built on the window's handle, so it has to go before the window does.
        m_input.reset();
        // SDL's queue belongs to the process, so events that a test pushed and did not read would
        // otherwise wait for the next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_window.reset();
        EngineTest::TearDown();
    }

    cInputManager& make()
    {
        m_input = std::make_unique<cInputManager>(m_window->handle(), nullptr);
        return *m_input;
    }

    // Listens to every button code.
    void listenToAllButtons()
    {
        // Leaves out the codes from inputMouseX up to, but not including, inputJoystickReleased;
        // movement is heard through addMouseMoveListener with sdlValue instead. Code 1100 is among
        // those registered, which is why it follows each button event in the expected journals.
        for (uint32_t code = 0; code < Engine::inputEventCount; ++code)
            if (code < Engine::inputMouseX || code >= Engine::inputJoystickReleased)
                m_input->addEventListener(code, sdlHit, codeContext(code));
    }

    void push(SDL_Event event)
    {
        // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative
        // number on error, so only 1 will do. A failure returns from this helper, not from the
        // calling test.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // The tests call acquire() straight after this with no poll between them, so the change of
    // focus has to count by then.
    void focus(bool gained)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = m_id;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        push(e);
    }

    void key(SDL_Scancode scancode, bool down, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = m_id;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        // The key symbol is derived from the scancode under the current layout, so the two fields
        // agree as they do in a real event.
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        push(e);
    }

    void button(Uint8 which, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = m_id;
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }

    void motion(int dx, int dy)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = m_id;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        push(e);
    }

    // One notch is worth 120 to the listener, and a flipped direction reverses the sign: wheel(-2)
    // is heard as -240 and wheel(1, true) as -120.
    void wheel(int notches, bool flipped = false)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = m_id;
        e.wheel.y = notches;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        push(e);
    }

    SdlCalls pollCalls()
    {
        // Whatever was journalled before this poll is dropped, so the result holds only what this
        // one poll delivered. It is returned as a copy, which later polls leave alone.
        g_sdlCalls.clear();
        m_input->poll();
        return g_sdlCalls;
    }

    // The window messages waiting, through the window procedure.
    static void pumpMessages()
    {
        Engine::platform::sWindowMessage message;
        while (Engine::platform::takeWindowMessage(message))
            Engine::windowProc(message);
    }

    std::unique_ptr<Engine::platform::cWindow> m_window;
    Uint32 m_id = 0;
    std::unique_ptr<cInputManager> m_input;
};

std::string code(uint32_t c)
{
    return std::to_string(c);
}

// A release comes under the key's scan code and a press 256 higher: A is 30, so pressing it gives
// 286 and releasing it 30. The six events give five pairs, because the repeated A is dropped. The
// release of Up is reported although no press came before it.
TEST_F(InputSdlTest, KeysArriveAsScanCodesInOrderWithoutTheRepeats)
{
    cInputManager& input = make();
    listenToAllButtons();
    focus(true);
    ASSERT_TRUE(input.acquire());

    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_A, true, true);
    key(SDL_SCANCODE_A, false);
    key(SDL_SCANCODE_RALT, true);
    key(SDL_SCANCODE_KP_ENTER, true);
    key(SDL_SCANCODE_UP, false);
    EXPECT_EQ(pollCalls(), (SdlCalls{code(256 + 30), "1100", code(30), "1100", code(256 + 184), "1100", code(256 + 156),
                                  "1100", code(200), "1100"}));

    EXPECT_TRUE(input.isKeyDown(Engine::platform::keyRightAlt));
    EXPECT_FALSE(input.isKeyDown(Engine::platform::keyA));
    key(SDL_SCANCODE_RALT, false);
    // The release is already in SDL's queue, but the held state changes only with the next poll.
    EXPECT_TRUE(input.isKeyDown(Engine::platform::keyRightAlt)) << "read once a tick";
    input.poll();
    EXPECT_FALSE(input.isKeyDown(Engine::platform::keyRightAlt));
}

// Menus and dialogs listen to the released keys by their scan codes of a PC
// keyboard (inputKeys.h), whatever SDL numbers them: 1 Escape, 28 Enter,
// 57 Space.
TEST_F(InputSdlTest, TheMenuKeysAreReleasedUnderTheirPcScanCodes)
{
    cInputManager& input = make();
    // Only these three codes have a listener, so a press, which comes 256 higher, leaves the
    // journal empty, and no 1100 follows a release.
    for (uint32_t released : {1u, 28u, 57u})
        input.addEventListener(released, sdlHit, codeContext(released));
    focus(true);
    ASSERT_TRUE(input.acquire());

    const struct {
        SDL_Scancode key;
        const char* heard;
    } cases[] = {{SDL_SCANCODE_ESCAPE, "1"}, {SDL_SCANCODE_RETURN, "28"}, {SDL_SCANCODE_SPACE, "57"}};
    for (const auto& c : cases) {
        key(c.key, true);
        EXPECT_EQ(pollCalls(), SdlCalls{}) << c.heard << ": a press is another code";
        key(c.key, false);
        EXPECT_EQ(pollCalls(), SdlCalls{c.heard});
    }
}

TEST_F(InputSdlTest, MouseButtonsWheelAndMovementInTheRecordsUnits)
{
    cInputManager& input = make();
    listenToAllButtons();
    input.addMouseMoveListener(sdlValue, nullptr);
    focus(true);
    ASSERT_TRUE(input.acquire());

    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_RIGHT, true);
    button(SDL_BUTTON_MIDDLE, false);
    button(SDL_BUTTON_X2, true);
    motion(5, 0);
    motion(2, 0);
    wheel(1);
    // Buttons come first, in order, then the movement added up over the poll: 5 + 2 gives a single
    // "528 7". The vertical axis did not move, so 529 is absent. Right is 521, next to left's 520,
    // although SDL numbers the middle button between them.
    EXPECT_EQ(pollCalls(),
              (SdlCalls{"520", "1100", "521", "1100", "514", "1100", "524", "1100", "528 7", "530 120"}));

    wheel(-2);
    EXPECT_EQ(pollCalls(), SdlCalls{"530 -240"});
    wheel(1, true);
    motion(0, -3);
    // The wheel was pushed first but is heard last, as the totals are given in the order of their
    // codes. The next poll hears nothing, so the totals start again from zero.
    EXPECT_EQ(pollCalls(), (SdlCalls{"529 -3", "530 -120"}));
    EXPECT_EQ(pollCalls(), SdlCalls{});
}

TEST_F(InputSdlTest, NothingArrivesWhileNotAcquiredOrOutOfTheForeground)
{
    cInputManager& input = make();
    listenToAllButtons();
    focus(false);
    EXPECT_FALSE(input.acquire()) << "not in the foreground";
    key(SDL_SCANCODE_B, true);
    EXPECT_EQ(pollCalls(), SdlCalls{});

    focus(true);
    key(SDL_SCANCODE_C, true);
    // C is lost although the window has the focus by now: this poll only acquires the device, and
    // D is the first key to be heard, as 256 + 32.
    EXPECT_EQ(pollCalls(), SdlCalls{}) << "the read that finds the device not acquired acquires it";
    key(SDL_SCANCODE_D, true);
    EXPECT_EQ(pollCalls(), (SdlCalls{code(256 + 32), "1100"}));

    ASSERT_TRUE(input.unacquire());
    key(SDL_SCANCODE_E, true);
    ASSERT_TRUE(input.acquire());
    key(SDL_SCANCODE_F, true);
    EXPECT_EQ(pollCalls(), (SdlCalls{code(256 + 33), "1100"})) << "what came while unacquired is lost";

    // Losing the focus also ends an acquisition that was in force. The second poll checks that
    // trying to acquire again in the background delivers nothing either.
    focus(false);
    key(SDL_SCANCODE_G, true);
    EXPECT_EQ(pollCalls(), SdlCalls{});
    EXPECT_EQ(pollCalls(), SdlCalls{}) << "acquiring fails in the background";
}

// No button listener is added and acquire() is not called, so the journal holds characters alone.
TEST_F(InputSdlTest, TypedCharactersAndControlKeysComeThroughTheWindowProcedure)
{
    cInputManager& input = make();
    input.addCharListener(sdlCharacter, nullptr);
    focus(true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = m_id;
    // The text is UTF-8 but is heard as UTF-16 units: é is the single unit 233, while 😀 (U+1F600)
    // becomes the surrogate pair 0xD83D, 0xDE00, that is 55357 and 56832.
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "é😀");
    push(text);
    key(SDL_SCANCODE_BACKSPACE, true);
    // Unlike the button codes, characters do follow a repeat, so Backspace is heard twice as 8.
    key(SDL_SCANCODE_BACKSPACE, true, true);
    key(SDL_SCANCODE_RETURN, true);
    key(SDL_SCANCODE_ESCAPE, true);
    key(SDL_SCANCODE_TAB, true);
    pumpMessages();
    // pollCalls empties the journal before it polls, so these entries show that the characters are
    // kept by the window procedure's path and handed out by poll().
    EXPECT_EQ(pollCalls(), (SdlCalls{"char 233", "char 55357", "char 56832", "char 8", "char 8", "char 13", "char 27",
                                  "char 9"}));
}

TEST_F(InputSdlTest, AJoystickGivesButtonsAsEventsAndItsPositionsEveryTick)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // Shuts the subsystem down on every way out of the test, a failed assertion included.
    struct Quit {
        ~Quit() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
    } quit;
    // Eight axes, 32 buttons and four hats. It is attached before make() because the manager is
    // asked for its joystick right after it is built.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 8, 32, 4);
    ASSERT_GE(index, 0) << SDL_GetError();
    cInputManager& input = make();
    ASSERT_TRUE(input.hasJoystick());
    listenToAllButtons();
    input.addJoystickListener(sdlValue, nullptr);
    focus(true);
    ASSERT_TRUE(input.acquire());
    // SDL finds only opened joysticks by instance id, so a non-null result also shows that the
    // manager opened the device.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickUpdate();
    // Takes away whatever the opening and the first state produced, so that the next poll starts
    // with the button set below.
    input.poll();

    SDL_JoystickSetVirtualButton(joystick, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, 0, 1000);
    SDL_JoystickSetVirtualAxis(joystick, 6, -32768);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHTUP);
    // The virtual values reach the joystick's state only with this update.
    SDL_JoystickUpdate();
    const SdlCalls calls = pollCalls();
    // The button takes entries 0 and 1, the eight axes 2 to 9 and the first hat 10. So axis 6 is
    // entry 2 + 6 with code 1088 + 6, and the hat has code 1088 + 8. Right and up is 45 degrees,
    // given in hundredths as 4500.
    ASSERT_GE(calls.size(), 11u);
    EXPECT_EQ(calls[0], code(1056 + 3));
    EXPECT_EQ(calls[1], "1100");
    EXPECT_EQ(calls[2], "1088 1000");
    EXPECT_EQ(calls[8], "1094 -32768");
    EXPECT_EQ(calls[10], "1096 4500");

    // The manager lets go of the joystick before it is detached and before the subsystem shuts
    // down.
    m_input.reset();
    SDL_JoystickDetachVirtual(index);
}

TEST_F(InputSdlTest, EveryKeyTheLayerMapsHasAName)
{
    cInputManager& input = make();
    int mapped = 0;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const uint8_t key = Engine::platform::keyCodeFromScancode(scancode);
        if (key == 0)
            continue;
        ++mapped;
        EXPECT_FALSE(input.getKeyName(key).empty()) << SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    }
    // Without this the loop would also pass if no scancode were mapped at all. The two checks
    // after it take the values just outside the range at either end, which must read as unmapped.
    EXPECT_GT(mapped, 100);
    EXPECT_EQ(Engine::platform::keyCodeFromScancode(-1), 0);
    EXPECT_EQ(Engine::platform::keyCodeFromScancode(SDL_NUM_SCANCODES), 0);
}

struct PictureCursorCase {
    const char* what;
    uint32_t width, height;
    size_t bytes;  // of pixels
    int hotX, hotY;
};

TEST_F(InputSdlTest, APictureThatCannotBeACursorIsRefusedBeforeSDLSeesIt)
{
    using Engine::platform::sImage;
    // Freeing no cursor has to be harmless; there is no result to check.
    Engine::platform::freeCursor(nullptr);
    // The limits are missed narrowly: one row of pixels short, one pixel too wide, one left of the
    // first column, and row 32 where the last one is 31.
    const PictureCursorCase refused[] = {
        {"no pixels", 0, 0, 0, 0, 0},
        {"fewer pixels than its size", 32, 32, 32 * 31 * 4, 16, 14},
        {"wider than a cursor", Engine::platform::MaxCursorSide + 1, 1, (Engine::platform::MaxCursorSide + 1) * 4, 0, 0},
        {"hot spot left of it", 32, 32, 32 * 32 * 4, -1, 14},
        {"hot spot below it", 32, 32, 32 * 32 * 4, 16, 32},
    };
    for (const PictureCursorCase& c : refused) {
        SCOPED_TRACE(c.what);
        const sImage picture{c.width, c.height, std::vector<uint8_t>(c.bytes, 0xFF)};
        EXPECT_EQ(Engine::platform::createPictureCursor(picture, c.hotX, c.hotY), nullptr);
    }
}

} // namespace
