// The input devices: keyboard, mouse and joystick with their buffered and
// state reads, the system's mouse-button setting and the cursor.
//
// A device buffers what happens to it only while it is acquired, and it can
// be acquired only while its window is in the foreground, so that keys
// pressed for another program never reach the game: losing the foreground
// unacquires every device, and the read that finds a device not acquired
// says so and delivers nothing. Records and states: keys by their scan code
// (inputKeys.h), bit 0x80 of a record's data or a state byte meaning down,
// mouse axes relative (the wheel in 120 units a notch), joystick axes
// absolute in -32768..32767, point-of-view hats in hundredths of a degree.
#pragma once

#include "engine/platform/image.h"
#include "engine/platform/window.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::platform {

// DIDEVICEOBJECTDATA: what changed (the offset of the key, button or axis
// in the device's state) and its new data.
struct sInputRecord {
    uint32_t offset = 0;
    uint32_t data = 0;
};

// Records a device buffers between two reads; later ones are lost.
constexpr uint32_t inputBufferSize = 1024;
// A key record's or a button's data when it went down.
constexpr uint32_t inputDown = 0x80;

enum class eInputRead {
    ok,
    // Records were lost since the last read; those returned are valid.
    bufferOverflow,
    // Nothing was read; acquire the device first.
    notAcquired,
    // The device is gone (a joystick unplugged); nothing was read.
    inputLost,
};

// DIMOFS_*: offsets of the mouse's records.
enum eMouseOffset : uint32_t {
    mouseOffsetX = 0,
    mouseOffsetY = 4,
    mouseOffsetZ = 8,
    // Buttons 0 (left), 1 (right), 2 (middle), 3 to 7: offset + button.
    mouseOffsetButton0 = 12,
};
constexpr uint32_t mouseButtonCount = 8;

// DIJOFS_*: offsets of the joystick's records.
enum eJoystickOffset : uint32_t {
    // X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1: 4 apart.
    joystickOffsetAxis0 = 0,
    // Point-of-view hats 0 to 3: 4 apart.
    joystickOffsetPov0 = 32,
    // Buttons 0 to 31: offset + button.
    joystickOffsetButton0 = 48,
};
constexpr uint32_t joystickAxisCount = 8;
constexpr uint32_t joystickPovCount = 4;
constexpr uint32_t joystickButtonCount = 32;
// A hat in its rest position.
constexpr uint32_t joystickPovCentered = 0xFFFFFFFF;

// DIMOUSESTATE2: movement since the last state read, and the buttons.
struct sMouseState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    std::array<uint8_t, mouseButtonCount> buttons{};
};

// DIJOYSTATE.
struct sJoystickState {
    // X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1.
    std::array<int32_t, joystickAxisCount> axes{};
    std::array<uint32_t, joystickPovCount> pov{joystickPovCentered, joystickPovCentered, joystickPovCentered,
                                               joystickPovCentered};
    std::array<uint8_t, joystickButtonCount> buttons{};
};

using tKeyboardState = std::array<uint8_t, 256>;

class iInputDevice {
public:
    virtual ~iInputDevice() = default;
    // False when the window is not in the foreground (or the device is gone).
    virtual bool acquire() = 0;
    // Drops what is buffered. False when it failed.
    virtual bool unacquire() = 0;
    // The cooperative level: exclusive or shared, in the foreground both.
    // Takes effect at the next acquire.
    virtual void setExclusive(bool exclusive) = 0;
    // Takes what is buffered, oldest first, into `records` (cleared first).
    virtual eInputRead read(std::vector<sInputRecord>& records) = 0;
};

class iKeyboardDevice : public iInputDevice {
public:
    // One byte per scan code.
    virtual eInputRead getState(tKeyboardState& keys) = 0;
};

class iMouseDevice : public iInputDevice {
public:
    virtual eInputRead getState(sMouseState& state) = 0;
};

class iJoystickDevice : public iInputDevice {
public:
    virtual eInputRead getState(sJoystickState& state) = 0;
};

// A cursor; null is none.
using tCursorHandle = void*;

// The input system: the devices it creates for a window, the mouse settings
// of the system and its cursor.
class iInputSystem {
public:
    virtual ~iInputSystem() = default;
    // Null when the device cannot be created (for a joystick: none is
    // attached, and the first one attached is taken).
    virtual std::unique_ptr<iKeyboardDevice> createKeyboard(tWindowHandle window) = 0;
    virtual std::unique_ptr<iMouseDevice> createMouse(tWindowHandle window) = 0;
    virtual std::unique_ptr<iJoystickDevice> createJoystick(tWindowHandle window) = 0;
    // Whether the system swaps the left and right mouse buttons.
    virtual bool mouseButtonsSwapped() = 0;
    virtual tCursorHandle getCursor() = 0;
    virtual void setCursor(tCursorHandle cursor) = 0;
    // Where the cursor is, in screen coordinates.
    virtual void getCursorScreenPos(int& x, int& y) = 0;
};

// Over SDL2: the keyboard, the mouse and the joystick as SDL reports them
// to the program's windows.
std::unique_ptr<iInputSystem> createInputSystem();

// The cursors the system draws itself; the hand is the one shown while the
// player drags something across the screen.
enum class eSystemCursor : int32_t { Arrow = 0, Hand = 1 };
// Null when the video system is not up or has no such cursor. The handle
// is the caller's until freeCursor.
tCursorHandle createSystemCursor(eSystemCursor kind);

// The largest side of a picture a cursor is made of.
inline constexpr uint32_t MaxCursorSide = 256;
// A colour cursor drawn from a picture (pixels as sImage holds them, its
// alpha kept), with its hot spot at (hotX, hotY) from the top left. Null
// when the video system is not up, the picture is empty, damaged or larger
// than MaxCursorSide, or the hot spot lies outside it. The handle is the
// caller's until freeCursor.
tCursorHandle createPictureCursor(const sImage& picture, int hotX, int hotY);
// Frees a cursor of createSystemCursor or createPictureCursor; null is
// nothing.
void freeCursor(tCursorHandle cursor);

// The scan code of an SDL scan code, 0 for a key without one.
uint8_t keyCodeFromScancode(int scancode);

} // namespace Engine::platform
