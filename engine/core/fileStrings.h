// Raw bytes and length-prefixed strings on file streams. Lengths are
// unsigned 32-bit little-endian; wide characters travel as UTF-16LE units
// (a character above U+FFFF as a surrogate pair, so as two units).
// Every function returns the number of bytes moved.
//
// The readers never trust a length from the file: a length larger than what
// is left in the stream (its size less its position) throws an engine error
// naming the length and what was left, and the target keeps its old content.
// A stream too short to hold the length itself throws the same way.
#pragma once

#include "engine/core/file.h"

#include <cstdint>
#include <string>

namespace Engine {

uint32_t writeBytes(iFile& file, const void* data, uint32_t size);
uint32_t readBytes(iFile& file, void* data, uint32_t size);
// The first `count` characters of `text` as UTF-16LE: 2 bytes each, 4 for a
// character above U+FFFF.
uint32_t writeWideChars(iFile& file, const wchar_t* text, uint32_t count);
// Reads `count` UTF-16 units (2 bytes each) and stores the characters they
// decode to at `text`; the rest of the `count` characters, left over where
// pairs joined or the stream ended early, is filled with NUL.
uint32_t readWideChars(iFile& file, wchar_t* text, uint32_t count);

uint32_t writeString(iFile& file, const std::string& text);
// Length in UTF-16 units, then the units.
uint32_t writeWString(iFile& file, const std::wstring& text);
// A zero length leaves the target as it was.
uint32_t readString(iFile& file, std::string& text);
// The text is taken up to its first NUL unit (a zero length gives "").
uint32_t readWString(iFile& file, std::wstring& text);

// Writes the file at `path` through the file system (so into the common
// folder): the bytes FF FE, then the text as UTF-16LE, nothing after it.
// The file is replaced whole or not at all; a failure raises an engine
// error and leaves the old file.
void writeTextFile(const std::string& path, const std::wstring& text);

} // namespace Engine
