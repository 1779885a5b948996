// Conversions between wide text (one UTF-32 code point per wchar_t on this
// platform), UTF-8 and UTF-16. Files keep wide text as UTF-16LE, so these are
// the only place where the width of wchar_t matters.
//
// Decoders never fail: each maximal invalid UTF-8 subpart becomes U+FFFD.
// UTF-16 keeps lone surrogates as they are in both directions, so wide text
// read from a file writes back byte for byte; they become U+FFFD (or the
// given replacement) only on the way to UTF-8, which cannot hold them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

std::string utf8FromWide(std::wstring_view text, char32_t replacement = 0xFFFD);
std::wstring wideFromUtf8(std::string_view bytes);

std::u16string utf16FromWide(std::wstring_view text);
std::wstring wideFromUtf16(std::u16string_view units);

// UTF-16LE bytes: two a unit, no byte-order mark, no terminator.
void appendUtf16Le(std::wstring_view text, std::string& bytes);
// An odd trailing byte is ignored.
std::wstring wideFromUtf16Le(const void* bytes, std::size_t byteCount);

// The engine's named conversions: the result replaces `out`.
void toUtf8(const std::wstring& text, std::string& out);
// Decodes up to the first NUL, as the text would be read as a C string.
void fromUtf8(const std::string& text, std::wstring& out);

} // namespace Engine
