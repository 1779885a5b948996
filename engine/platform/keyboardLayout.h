// The language id of the keyboard layout in use (0x409 US English, 0x40D
// Hebrew, ...).
//
// SDL does not tell which layout is active, so the language of the user's
// locale (LC_ALL, then LC_MESSAGES, then LANG) is taken for it, read once;
// setKeyboardLayout replaces it for the rest of the run.
#pragma once

#include <cstdint>

namespace Engine::platform {

inline constexpr uint32_t keyboardLayoutEnglish = 0x409;
inline constexpr uint32_t keyboardLayoutHebrew = 0x40D;

uint32_t getKeyboardLayout();
void setKeyboardLayout(uint32_t layout);

} // namespace Engine::platform
