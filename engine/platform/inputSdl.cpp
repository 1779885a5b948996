// The input system over SDL2: the keyboard, mouse and joystick devices, the
// mouse-button setting and the cursor.
//
// SDL has no buffered device reads. Each device watches SDL's events as they
// are queued (SDL_AddEventWatch, which leaves them in the queue for the
// window layer's pump) and keeps the records of input.h in its buffer. The
// watch may run on whichever thread queues an event, so a device's state is
// guarded by its mutex, and no SDL call is made while holding it (SDL may
// queue an event from inside the call, which would re-enter the watch).
#include "engine/platform/input.h"

#include "engine/platform/sdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

namespace Engine::platform {

namespace {

constexpr int32_t wheelNotch = 120;

// SDL's mouse buttons (1 left, 2 middle, 3 right, 4 and 5 the side
// buttons, more on mice that have them) to the mouse records' (0 left,
// 1 right, 2 middle, then the others in order); -1 for none.
int mouseButton(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return sdlButton >= SDL_BUTTON_X1 && sdlButton < SDL_BUTTON_X1 + mouseButtonCount - 3 ? sdlButton - 1 : -1;
    }
}

// SDL's hat positions to point-of-view angles in hundredths of a degree.
uint32_t povFromHat(Uint8 hat)
{
    struct sHatRow {
        Uint8 hat;
        uint32_t pov;
    };
    constexpr sHatRow table[] = {
        {SDL_HAT_UP, 0},        {SDL_HAT_RIGHTUP, 4500},  {SDL_HAT_RIGHT, 9000},  {SDL_HAT_RIGHTDOWN, 13500},
        {SDL_HAT_DOWN, 18000},  {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500},
    };
    for (const sHatRow& row : table)
        if (row.hat == hat)
            return row.pov;
    return joystickPovCentered;
}

// What the three devices share: acquisition in the foreground, the buffer of
// records, and the watch that feeds them. Derived classes handle their own
// events in onEvent with the mutex held; they start the watch when they are
// whole and stop it before they begin to go.
template <class tInterface>
class cSdlDevice : public tInterface {
public:
    explicit cSdlDevice(tWindowHandle window)
    {
        if (SDL_Window* sdlWindow = sdlWindowFromHandle(window)) {
            m_windowId = SDL_GetWindowID(sdlWindow);
            m_foreground = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
        }
    }

    bool acquire() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_lost || !m_foreground)
                return false;
            if (m_acquired)
                return true;
            m_acquired = true;
            m_overflow = false;
            m_buffer.clear();
        }
        afterAcquire();
        return true;
    }

    bool unacquire() override
    {
        {
            std::lock_guard lock(m_mutex);
            dropAcquisition();
        }
        afterUnacquire();
        return true;
    }

    void setExclusive(bool exclusive) override
    {
        std::lock_guard lock(m_mutex);
        m_exclusive = exclusive;
    }

    eInputRead read(std::vector<sInputRecord>& records) override
    {
        records.clear();
        std::lock_guard lock(m_mutex);
        if (m_lost)
            return eInputRead::inputLost;
        if (!m_acquired)
            return eInputRead::notAcquired;
        records.swap(m_buffer);
        const bool overflow = m_overflow;
        m_overflow = false;
        return overflow ? eInputRead::bufferOverflow : eInputRead::ok;
    }

protected:
    void startWatch() { SDL_AddEventWatch(&cSdlDevice::watch, this); }
    void stopWatch() { SDL_DelEventWatch(&cSdlDevice::watch, this); }

    // Buffers a record while acquired; beyond the buffer's size records are
    // lost and the next read reports the overflow.
    void push(uint32_t offset, uint32_t data)
    {
        if (!m_acquired)
            return;
        if (m_buffer.size() >= inputBufferSize) {
            m_overflow = true;
            return;
        }
        m_buffer.push_back({offset, data});
    }

    // With the mutex held.
    virtual void onEvent(const SDL_Event& event) = 0;
    virtual void onUnacquire() {}
    // Without it: SDL calls that go with (un)acquiring.
    virtual void afterAcquire() {}
    virtual void afterUnacquire() {}

    void setLost()
    {
        m_lost = true;
        dropAcquisition();
    }

    std::mutex m_mutex;
    bool m_acquired = false;
    bool m_exclusive = false;

private:
    void dropAcquisition()
    {
        m_acquired = false;
        m_overflow = false;
        m_buffer.clear();
        onUnacquire();
    }

    static int SDLCALL watch(void* self, SDL_Event* event)
    {
        static_cast<cSdlDevice*>(self)->dispatch(*event);
        return 0;
    }

    void dispatch(const SDL_Event& event)
    {
        std::lock_guard lock(m_mutex);
        if (event.type == SDL_WINDOWEVENT && (m_windowId == 0 || event.window.windowID == m_windowId)) {
            // A device is taken away when its window loses the foreground;
            // acquiring it again must wait for the window to come back.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                m_foreground = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                m_foreground = false;
                dropAcquisition();
            }
            return;
        }
        onEvent(event);
    }

    Uint32 m_windowId = 0;
    bool m_foreground = false;
    bool m_lost = false;
    bool m_overflow = false;
    std::vector<sInputRecord> m_buffer;
};

class cSdlKeyboard final : public cSdlDevice<iKeyboardDevice> {
public:
    explicit cSdlKeyboard(tWindowHandle window) : cSdlDevice(window) { startWatch(); }
    ~cSdlKeyboard() override { stopWatch(); }

    eInputRead getState(tKeyboardState& keys) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_acquired)
            return eInputRead::notAcquired;
        keys = m_keys;
        return eInputRead::ok;
    }

private:
    // The state follows every key event, acquired or not, as a device
    // state tells how the keys are when it is read.
    void onEvent(const SDL_Event& event) override
    {
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
            return;
        // A key going down is one record, however long it is held; the
        // repeats that the system makes of a held key are characters and
        // key-down messages only.
        if (event.key.repeat)
            return;
        const uint8_t key = keyCodeFromScancode(event.key.keysym.scancode);
        if (key == 0)
            return;
        const uint32_t data = event.type == SDL_KEYDOWN ? inputDown : 0;
        m_keys[key] = static_cast<uint8_t>(data);
        push(key, data);
    }

    tKeyboardState m_keys{};
};

class cSdlMouse final : public cSdlDevice<iMouseDevice> {
public:
    explicit cSdlMouse(tWindowHandle window) : cSdlDevice(window) { startWatch(); }
    ~cSdlMouse() override
    {
        stopWatch();
        afterUnacquire();
    }

    eInputRead getState(sMouseState& state) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_acquired)
            return eInputRead::notAcquired;
        state = m_state;
        m_state.x = m_state.y = m_state.z = 0;
        return eInputRead::ok;
    }

private:
    void onEvent(const SDL_Event& event) override
    {
        switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = mouseButton(event.button.button);
            if (button < 0)
                return;
            const uint32_t data = event.type == SDL_MOUSEBUTTONDOWN ? inputDown : 0;
            m_state.buttons[static_cast<std::size_t>(button)] = static_cast<uint8_t>(data);
            push(mouseOffsetButton0 + static_cast<uint32_t>(button), data);
            break;
        }
        case SDL_MOUSEMOTION:
            if (!m_acquired)
                return;
            m_state.x += event.motion.xrel;
            m_state.y += event.motion.yrel;
            if (event.motion.xrel)
                push(mouseOffsetX, static_cast<uint32_t>(event.motion.xrel));
            if (event.motion.yrel)
                push(mouseOffsetY, static_cast<uint32_t>(event.motion.yrel));
            break;
        case SDL_MOUSEWHEEL: {
            if (!m_acquired)
                return;
            // Away from the player is positive for both, unless the system
            // turned the wheel's direction round ("natural scrolling").
            int32_t notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            if (notches == 0)
                return;
            m_state.z += notches * wheelNotch;
            push(mouseOffsetZ, static_cast<uint32_t>(notches * wheelNotch));
            break;
        }
        default:
            break;
        }
    }

    void onUnacquire() override { m_state.x = m_state.y = m_state.z = 0; }

    // An exclusive mouse is a captured one: the cursor goes and the movement
    // is the program's alone.
    void afterAcquire() override
    {
        bool exclusive = false;
        {
            std::lock_guard lock(m_mutex);
            exclusive = m_exclusive;
        }
        if (exclusive && SDL_WasInit(SDL_INIT_VIDEO))
            m_relative = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    }

    void afterUnacquire() override
    {
        if (m_relative)
            SDL_SetRelativeMouseMode(SDL_FALSE);
        m_relative = false;
    }

    sMouseState m_state;
    // Set and read only by the thread that acquires.
    bool m_relative = false;
};

// Exclusive access to a joystick (for force feedback) has no counterpart in
// SDL; the level is kept and nothing else changes.
class cSdlJoystick final : public cSdlDevice<iJoystickDevice> {
public:
    cSdlJoystick(tWindowHandle window, SDL_Joystick* joystick)
        : cSdlDevice(window), m_joystick(joystick), m_instance(SDL_JoystickInstanceID(joystick))
    {
        startWatch();
    }
    ~cSdlJoystick() override
    {
        stopWatch();
        SDL_JoystickClose(m_joystick);
    }

    eInputRead getState(sJoystickState& state) override
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_acquired)
                return eInputRead::notAcquired;
        }
        if (!SDL_JoystickGetAttached(m_joystick))
            return eInputRead::inputLost;
        state = sJoystickState();
        const int axes = std::min(SDL_JoystickNumAxes(m_joystick), static_cast<int>(joystickAxisCount));
        for (int i = 0; i < axes; ++i)
            state.axes[static_cast<std::size_t>(i)] = SDL_JoystickGetAxis(m_joystick, i);
        const int hats = std::min(SDL_JoystickNumHats(m_joystick), static_cast<int>(joystickPovCount));
        for (int i = 0; i < hats; ++i)
            state.pov[static_cast<std::size_t>(i)] = povFromHat(SDL_JoystickGetHat(m_joystick, i));
        const int buttons = std::min(SDL_JoystickNumButtons(m_joystick), static_cast<int>(joystickButtonCount));
        for (int i = 0; i < buttons; ++i)
            state.buttons[static_cast<std::size_t>(i)] = SDL_JoystickGetButton(m_joystick, i) ? inputDown : 0;
        return eInputRead::ok;
    }

private:
    void onEvent(const SDL_Event& event) override
    {
        switch (event.type) {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (event.jbutton.which == m_instance && event.jbutton.button < joystickButtonCount)
                push(joystickOffsetButton0 + event.jbutton.button, event.jbutton.state ? inputDown : 0);
            break;
        case SDL_JOYAXISMOTION:
            if (event.jaxis.which == m_instance && event.jaxis.axis < joystickAxisCount)
                push(joystickOffsetAxis0 + 4u * event.jaxis.axis, static_cast<uint32_t>(int32_t{event.jaxis.value}));
            break;
        case SDL_JOYHATMOTION:
            if (event.jhat.which == m_instance && event.jhat.hat < joystickPovCount)
                push(joystickOffsetPov0 + 4u * event.jhat.hat, povFromHat(event.jhat.value));
            break;
        case SDL_JOYDEVICEREMOVED:
            if (event.jdevice.which == m_instance)
                setLost();
            break;
        default:
            break;
        }
    }

    SDL_Joystick* m_joystick;
    SDL_JoystickID m_instance;
};

class cSdlInputSystem final : public iInputSystem {
public:
    cSdlInputSystem()
    {
        // Whether input counts is the devices' business (they are acquired
        // only in the foreground), so SDL must not drop a joystick's events
        // by its own idea of the foreground.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        m_events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        m_joysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    ~cSdlInputSystem() override
    {
        if (m_joysticks)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        if (m_events)
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    std::unique_ptr<iKeyboardDevice> createKeyboard(tWindowHandle window) override
    {
        if (!m_events)
            return nullptr;
        return std::make_unique<cSdlKeyboard>(window);
    }

    std::unique_ptr<iMouseDevice> createMouse(tWindowHandle window) override
    {
        if (!m_events)
            return nullptr;
        return std::make_unique<cSdlMouse>(window);
    }

    std::unique_ptr<iJoystickDevice> createJoystick(tWindowHandle window) override
    {
        if (!m_joysticks || SDL_NumJoysticks() < 1)
            return nullptr;
        SDL_Joystick* joystick = SDL_JoystickOpen(0);
        if (!joystick)
            return nullptr;
        return std::make_unique<cSdlJoystick>(window, joystick);
    }

    // The window system hands SDL the buttons as the player set them up, so
    // they are never swapped here.
    bool mouseButtonsSwapped() override { return false; }

    tCursorHandle getCursor() override { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCursor() : nullptr; }

    void setCursor(tCursorHandle cursor) override
    {
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
    }

    void getCursorScreenPos(int& x, int& y) override { platform::getCursorScreenPos(x, y); }

private:
    bool m_events = false;
    bool m_joysticks = false;
};

} // namespace

std::unique_ptr<iInputSystem> createInputSystem()
{
    return std::make_unique<cSdlInputSystem>();
}

tCursorHandle createSystemCursor(eSystemCursor kind)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    return SDL_CreateSystemCursor(kind == eSystemCursor::Hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
}

tCursorHandle createPictureCursor(const sImage& picture, int hotX, int hotY)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || picture.width == 0 || picture.height == 0 || picture.width > MaxCursorSide
        || picture.height > MaxCursorSide || picture.pixels.size() != size_t(picture.width) * picture.height * 4)
        return nullptr;
    if (hotX < 0 || hotY < 0 || hotX >= static_cast<int>(picture.width) || hotY >= static_cast<int>(picture.height))
        return nullptr;
    // SDL copies the pixels into the cursor.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(picture.pixels.data()), static_cast<int>(picture.width),
        static_cast<int>(picture.height), 32, static_cast<int>(picture.width * 4), SDL_PIXELFORMAT_BGRA32);
    if (!surface)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

void freeCursor(tCursorHandle cursor)
{
    if (cursor && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

} // namespace Engine::platform
