// The input manager: reads the keyboard, the mouse and an optional joystick
// and hands what happened to listener functions once per core tick (poll),
// together with the characters and key-downs that the window procedure
// queued since the last tick.
//
// Every consumer registers a plain function with a context (the object
// that registered). Each kind of listener is a set (inputListeners.h): a
// pair is in it at most once, calls go in the set's fixed order, and no
// listener can stop the others. Event, mouse-move and joystick listeners
// are called from copies, so they may add or remove any listener; the
// changes count from the next poll, and the contexts must live until the
// end of the tick. Character and key-down listeners are called while their
// set is walked: one that leaves the set meanwhile is not called any more.
// The devices deliver only while acquired, which the window's activation
// decides.
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/serviceHooks.h"
#include "engine/core/singleton.h"
#include "engine/media/inputListeners.h"
#include "engine/platform/input.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Event codes. Keys by their scan code (engine/platform/inputKeys.h).
enum eInputEvent : uint32_t {
    // + scan code.
    inputKeyReleased = 0,
    inputKeyPressed = 256,
    // + button: 0 left, 1 right, 2 middle, 3 to 7.
    inputMouseReleased = 512,
    inputMousePressed = 520,
    // Mouse-move listeners; value = movement (for the wheel 120 a notch).
    // The wheel's code with 0 also tells that the cursor moved.
    inputMouseX = 528,
    inputMouseY = 529,
    inputMouseWheel = 530,
    // + button 0 to 31.
    inputJoystickReleased = 1024,
    inputJoystickPressed = 1056,
    // Joystick listeners: + axis 0 to 7 (X, Y, Z, X rotation, Y rotation, Z
    // rotation, slider 0, slider 1) with its position; + hat 0 to 3 with its
    // direction in hundredths of a degree.
    inputJoystickAxis = 1088,
    inputJoystickPov = 1096,
    // Any key, mouse button or joystick button, pressed or released.
    inputAnyButton = 1100,
    inputEventCount = 1101,
};

class cInputManager : public cSingleton<cInputManager>, public iCoreInput {
public:
    // Called with (UTF-16 unit, context).
    using tCharListener = void (*)(uint32_t character, void* context);
    // Called with (virtual-key code, as platform/window.h names it, context).
    using tKeyDownListener = void (*)(uint32_t virtualKey, void* context);
    // Mouse-move and joystick listeners: (event code, value, context).
    using tValueListener = void (*)(uint32_t code, int32_t value, void* context);

    // Over the platform's input (SDL). The instance handle is unused.
    cInputManager(platform::tWindowHandle window, void* instance);
    // Over the given input system; tests give a scripted one.
    cInputManager(platform::tWindowHandle window, std::unique_ptr<platform::iInputSystem> system);
    // Releases the devices and sets the default cursor again.
    ~cInputManager() override;

    // Codes outside 0 to 1100 are ignored, as are null functions.
    void addEventListener(uint32_t code, tInputListener listener, void* context) override;
    void removeEventListener(uint32_t code, tInputListener listener, void* context) override;
    virtual void clearEventListeners(uint32_t code);
    virtual void clearAllEventListeners();
    virtual void addCharListener(tCharListener listener, void* context);
    virtual void clearCharListeners();
    virtual void removeCharListener(tCharListener listener, void* context);
    virtual void addMouseMoveListener(tValueListener listener, void* context);
    virtual void removeMouseMoveListener(tValueListener listener, void* context);
    virtual void addKeyDownListener(tKeyDownListener listener, void* context);
    virtual void removeKeyDownListener(tKeyDownListener listener, void* context);
    virtual void clearKeyDownListeners();
    virtual void addJoystickListener(tValueListener listener, void* context);
    virtual void removeJoystickListener(tValueListener listener, void* context);
    // A character beyond U+FFFF takes two units. Up to 1024 units and 1024
    // key-downs wait for a poll; more are dropped.
    void queueChar(wchar_t character) override;
    void queueKeyDown(uint32_t virtualKey) override;
    void getCursorScreenPos(int& x, int& y) override { m_system->getCursorScreenPos(x, y); }
    // The next poll calls the listeners of 520, then those of 512.
    virtual void notifyLeftButtonDown();
    // The next poll calls every mouse-move listener with (530, 0).
    virtual void notifyMouseMove();
    void poll() override;
    // Read from the keyboard at most once a tick, at the first question;
    // false for codes above 255.
    virtual bool isKeyDown(uint32_t code);
    // The key's name; a code without one gets an empty name.
    virtual const std::string& getKeyName(uint32_t code);
    virtual bool isMouseExclusive() const { return m_mouseExclusive; }
    virtual void setMouseExclusive(bool exclusive);
    virtual bool hasJoystick() const { return m_joystick != nullptr; }
    virtual void setCursor(platform::tCursorHandle cursor);
    virtual void restoreCursor();
    virtual platform::tCursorHandle getCursor() const { return m_cursor; }
    // The cursor restoreCursor sets: the one shown when the manager was made.
    platform::tCursorHandle getDefaultCursor() const { return m_defaultCursor; }
    virtual bool isJoystickExclusive() const { return m_joystickExclusive; }
    virtual void setJoystickExclusive(bool exclusive);

    // Every device that exists; true when none failed.
    bool acquire() override;
    bool unacquire() override;

    // The factory that the program installs for the application.
    static cOwnedService createService(cApplicationDesc& desc);

private:
    using tEventSet = cListenerSet<tInputListener>;
    using tPending = std::vector<tEventSet::sListener>;

    void buildKeyNames();
    // Keyboard, mouse and joystick; null for one that does not exist.
    std::array<platform::iInputDevice*, 3> devices() const;
    // Appends the listeners of the code, then those of 1100.
    void appendButton(tPending& pending, uint32_t code) const;
    void readKeyboard(tPending& pending);
    void readMouse(tPending& pending);
    void readJoystick(tPending& pending);
    void sendMouseState();
    void sendJoystickState();
    template <class tSet, class tValue>
    void callLive(tSet& set, tValue value);

    platform::tWindowHandle m_window;
    std::unique_ptr<platform::iInputSystem> m_system;
    // Null when it could not be created; a missing device is never used.
    std::unique_ptr<platform::iKeyboardDevice> m_keyboard;
    std::unique_ptr<platform::iMouseDevice> m_mouse;
    std::unique_ptr<platform::iJoystickDevice> m_joystick;
    std::vector<platform::sInputRecord> m_records;
    tPending m_pending;
    std::vector<uint16_t> m_chars;
    std::vector<uint32_t> m_keyDowns;
    cContextSerials m_contexts;
    std::array<tEventSet, inputEventCount> m_eventListeners;
    cListenerSet<tValueListener> m_mouseMoveListeners;
    cListenerSet<tCharListener> m_charListeners;
    cListenerSet<tKeyDownListener> m_keyDownListeners;
    cListenerSet<tValueListener> m_joystickListeners;
    platform::tKeyboardState m_keys{};
    bool m_keysValid = false;
    std::map<uint32_t, std::string> m_keyNames;
    bool m_mouseExclusive = false;
    bool m_joystickExclusive = false;
    platform::tCursorHandle m_cursor = nullptr;
    platform::tCursorHandle m_defaultCursor = nullptr;
    bool m_pendingLeftClick = false;
    bool m_pendingMouseMove = false;
};

// Null outside the manager's lifetime.
inline cInputManager* getInputManager() { return cInputManager::getInstance(); }

} // namespace Engine
