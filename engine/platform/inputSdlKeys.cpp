// The keyboard's key codes: SDL's scan codes (USB usages, by position on the
// keyboard) to the PC scan codes by which the engine names the same keys
// (inputKeys.h).
#include "engine/platform/input.h"
#include "engine/platform/inputKeys.h"

#include <SDL.h>

#include <array>

namespace Engine::platform {

namespace {

// Turns an SDL scan code into the engine's one-byte key code. The pairs in keyTable are spread at
// compile time over scancodeLookup, an array with one slot for each possible SDL scan code, and
// keyCodeFromScancode only reads that array. A lookup therefore costs one range check and one
// index, however long the table grows. Nothing here changes at run time, so no set-up call has to
// come first. A new key needs only a new row.
struct sKeyRow {
    // Index of the slot that buildLookup fills, so it must lie below SDL_NUM_SCANCODES. Give a
    // scan code one row only: of two, the later would win silently.
    SDL_Scancode scancode;
    // Ends up in a uint8_t, so the value must fit in 0 to 255; a larger one would be cut without
    // an error, 0x101 becoming 0x01. Several rows may share a key, as the two mute scan codes do,
    // so a key does not lead back to a single scan code.
    eKeyCode key;
};

// Keys that have a code and a name but no SDL scan code (the NEC PC-98 keys,
// Wake) are left out; so are SDL keys that a PC keyboard lacks.
constexpr sKeyRow keyTable[] = {
    {SDL_SCANCODE_ESCAPE, keyEscape},
    {SDL_SCANCODE_1, key1},
    {SDL_SCANCODE_2, key2},
    {SDL_SCANCODE_3, key3},
    {SDL_SCANCODE_4, key4},
    {SDL_SCANCODE_5, key5},
    {SDL_SCANCODE_6, key6},
    {SDL_SCANCODE_7, key7},
    {SDL_SCANCODE_8, key8},
    {SDL_SCANCODE_9, key9},
    {SDL_SCANCODE_0, key0},
    {SDL_SCANCODE_MINUS, keyMinus},
    {SDL_SCANCODE_EQUALS, keyEquals},
    {SDL_SCANCODE_BACKSPACE, keyBack},
    {SDL_SCANCODE_TAB, keyTab},
    {SDL_SCANCODE_Q, keyQ},
    {SDL_SCANCODE_W, keyW},
    {SDL_SCANCODE_E, keyE},
    {SDL_SCANCODE_R, keyR},
    {SDL_SCANCODE_T, keyT},
    {SDL_SCANCODE_Y, keyY},
    {SDL_SCANCODE_U, keyU},
    {SDL_SCANCODE_I, keyI},
    {SDL_SCANCODE_O, keyO},
    {SDL_SCANCODE_P, keyP},
    {SDL_SCANCODE_LEFTBRACKET, keyLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, keyRightBracket},
    {SDL_SCANCODE_RETURN, keyReturn},
    {SDL_SCANCODE_LCTRL, keyLeftControl},
    {SDL_SCANCODE_A, keyA},
    {SDL_SCANCODE_S, keyS},
    {SDL_SCANCODE_D, keyD},
    {SDL_SCANCODE_F, keyF},
    {SDL_SCANCODE_G, keyG},
    {SDL_SCANCODE_H, keyH},
    {SDL_SCANCODE_J, keyJ},
    {SDL_SCANCODE_K, keyK},
    {SDL_SCANCODE_L, keyL},
    {SDL_SCANCODE_SEMICOLON, keySemicolon},
    {SDL_SCANCODE_APOSTROPHE, keyApostrophe},
    {SDL_SCANCODE_GRAVE, keyGrave},
    {SDL_SCANCODE_LSHIFT, keyLeftShift},
    {SDL_SCANCODE_BACKSLASH, keyBackslash},
    // The key left of Return on ISO keyboards sends the same scan code as
    // the backslash key of ANSI ones.
    {SDL_SCANCODE_NONUSHASH, keyBackslash},
    {SDL_SCANCODE_Z, keyZ},
    {SDL_SCANCODE_X, keyX},
    {SDL_SCANCODE_C, keyC},
    {SDL_SCANCODE_V, keyV},
    {SDL_SCANCODE_B, keyB},
    {SDL_SCANCODE_N, keyN},
    {SDL_SCANCODE_M, keyM},
    {SDL_SCANCODE_COMMA, keyComma},
    {SDL_SCANCODE_PERIOD, keyPeriod},
    {SDL_SCANCODE_SLASH, keySlash},
    {SDL_SCANCODE_RSHIFT, keyRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, keyMultiply},
    {SDL_SCANCODE_LALT, keyLeftAlt},
    {SDL_SCANCODE_SPACE, keySpace},
    {SDL_SCANCODE_CAPSLOCK, keyCapital},
    {SDL_SCANCODE_F1, keyF1},
    {SDL_SCANCODE_F2, keyF2},
    {SDL_SCANCODE_F3, keyF3},
    {SDL_SCANCODE_F4, keyF4},
    {SDL_SCANCODE_F5, keyF5},
    {SDL_SCANCODE_F6, keyF6},
    {SDL_SCANCODE_F7, keyF7},
    {SDL_SCANCODE_F8, keyF8},
    {SDL_SCANCODE_F9, keyF9},
    {SDL_SCANCODE_F10, keyF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, keyNumLock},
    {SDL_SCANCODE_SCROLLLOCK, keyScroll},
    {SDL_SCANCODE_KP_7, keyNumpad7},
    {SDL_SCANCODE_KP_8, keyNumpad8},
    {SDL_SCANCODE_KP_9, keyNumpad9},
    {SDL_SCANCODE_KP_MINUS, keySubtract},
    {SDL_SCANCODE_KP_4, keyNumpad4},
    {SDL_SCANCODE_KP_5, keyNumpad5},
    {SDL_SCANCODE_KP_6, keyNumpad6},
    {SDL_SCANCODE_KP_PLUS, keyAdd},
    {SDL_SCANCODE_KP_1, keyNumpad1},
    {SDL_SCANCODE_KP_2, keyNumpad2},
    {SDL_SCANCODE_KP_3, keyNumpad3},
    {SDL_SCANCODE_KP_0, keyNumpad0},
    {SDL_SCANCODE_KP_PERIOD, keyDecimal},
    {SDL_SCANCODE_NONUSBACKSLASH, keyOem102},
    {SDL_SCANCODE_F11, keyF11},
    {SDL_SCANCODE_F12, keyF12},
    {SDL_SCANCODE_F13, keyF13},
    {SDL_SCANCODE_F14, keyF14},
    {SDL_SCANCODE_F15, keyF15},
    // The Japanese and Brazilian keys.
    {SDL_SCANCODE_INTERNATIONAL2, keyKana},
    {SDL_SCANCODE_INTERNATIONAL1, keyAbntC1},
    {SDL_SCANCODE_INTERNATIONAL4, keyConvert},
    {SDL_SCANCODE_INTERNATIONAL5, keyNoConvert},
    {SDL_SCANCODE_INTERNATIONAL3, keyYen},
    {SDL_SCANCODE_KP_COMMA, keyNumpadComma},
    {SDL_SCANCODE_KP_EQUALS, keyNumpadEquals},
    {SDL_SCANCODE_AUDIOPREV, keyPrevTrack},
    {SDL_SCANCODE_AUDIONEXT, keyNextTrack},
    {SDL_SCANCODE_KP_ENTER, keyNumpadEnter},
    {SDL_SCANCODE_RCTRL, keyRightControl},
    {SDL_SCANCODE_MUTE, keyMute},
    {SDL_SCANCODE_AUDIOMUTE, keyMute},
    {SDL_SCANCODE_CALCULATOR, keyCalculator},
    {SDL_SCANCODE_AUDIOPLAY, keyPlayPause},
    {SDL_SCANCODE_AUDIOSTOP, keyMediaStop},
    {SDL_SCANCODE_VOLUMEDOWN, keyVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, keyVolumeUp},
    {SDL_SCANCODE_AC_HOME, keyWebHome},
    {SDL_SCANCODE_KP_DIVIDE, keyDivide},
    {SDL_SCANCODE_PRINTSCREEN, keySysRq},
    {SDL_SCANCODE_RALT, keyRightAlt},
    {SDL_SCANCODE_PAUSE, keyPause},
    {SDL_SCANCODE_HOME, keyHome},
    {SDL_SCANCODE_UP, keyUp},
    {SDL_SCANCODE_PAGEUP, keyPrior},
    {SDL_SCANCODE_LEFT, keyLeft},
    {SDL_SCANCODE_RIGHT, keyRight},
    {SDL_SCANCODE_END, keyEnd},
    {SDL_SCANCODE_DOWN, keyDown},
    {SDL_SCANCODE_PAGEDOWN, keyNext},
    {SDL_SCANCODE_INSERT, keyInsert},
    {SDL_SCANCODE_DELETE, keyDelete},
    {SDL_SCANCODE_LGUI, keyLeftWin},
    {SDL_SCANCODE_RGUI, keyRightWin},
    {SDL_SCANCODE_APPLICATION, keyApps},
    {SDL_SCANCODE_POWER, keyPower},
    {SDL_SCANCODE_SLEEP, keySleep},
    {SDL_SCANCODE_AC_SEARCH, keyWebSearch},
    {SDL_SCANCODE_AC_BOOKMARKS, keyWebFavorites},
    {SDL_SCANCODE_AC_REFRESH, keyWebRefresh},
    {SDL_SCANCODE_AC_STOP, keyWebStop},
    {SDL_SCANCODE_AC_FORWARD, keyWebForward},
    {SDL_SCANCODE_AC_BACK, keyWebBack},
    {SDL_SCANCODE_COMPUTER, keyMyComputer},
    {SDL_SCANCODE_MAIL, keyMail},
    {SDL_SCANCODE_MEDIASELECT, keyMediaSelect},
};

// Evaluated by the compiler, because the result initialises a constexpr variable. A row whose scan
// code lay outside the array would therefore stop the build instead of writing past the end at run
// time.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> buildLookup()
{
    // The braces set every slot to 0, which is the answer for scan codes without a row.
    std::array<uint8_t, SDL_NUM_SCANCODES> lookup{};
    // For example, SDL_SCANCODE_ESCAPE is 41, so slot 41 receives keyEscape, while slot 0
    // (SDL_SCANCODE_UNKNOWN) has no row and keeps its 0.
    for (const sKeyRow& row : keyTable)
        lookup[row.scancode] = row.key;
    return lookup;
}

// Holds one byte per scan code, gaps included, which spares a search through keyTable on each key
// event.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> scancodeLookup = buildLookup();

} // namespace

// Gives 0 both for a number outside SDL's range and for a scan code without a row, so callers
// cannot tell the two apart. The result follows the key's position, not the letter printed on it:
// the key right of Tab on a French keyboard arrives as SDL_SCANCODE_Q and gives keyQ.
uint8_t keyCodeFromScancode(int scancode)
{
    // Must come before the cast below: -1 would turn into a huge index, and the array's operator[]
    // does not promise a range check. SDL_NUM_SCANCODES is itself a count, so it is refused too.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return scancodeLookup[static_cast<std::size_t>(scancode)];
}

} // namespace Engine::platform
