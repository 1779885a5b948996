// Thin wrappers over the system services that the core asks for by name:
// text conversion into a caller's buffer, sleeping, the common data folder
// and the working folder. The cursor wrappers belong to the window layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// Writes the wide text as UTF-8 into `buffer` of `bufferSize` bytes, always
// NUL-terminated; text that does not fit is cut at a character boundary.
// Returns the number of bytes written before the NUL. A buffer meant to hold
// any text needs up to four bytes per character, plus one.
std::size_t formatWideToNarrow(char* buffer, std::size_t bufferSize, std::wstring_view text);

void sleepMs(uint32_t ms);

// The per-user data folder (see platform::commonAppDataFolder), created when
// missing, never world-writable.
std::wstring getCommonAppDataFolder();

// The working folder as a path prefix: ".".
std::wstring getCurrentFolderText();

} // namespace Engine
