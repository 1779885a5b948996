// Converters from attribute texts to numbers, vectors and colours.
//
// Each takes the output by reference and the text, and returns the output.
// The wide forms read wide text, the forms with the suffix A narrow text;
// both read it the way a string stream in the classic locale would:
//   - whitespace (space, tab, line feed, vertical tab, form feed, carriage
//     return) before a number is skipped; reading stops at the first
//     character that cannot continue the number ("0.5s" reads 0.5);
//   - integers are decimal with an optional sign; an unsigned target takes
//     "-n" as its two's complement, as the stream does;
//   - floats are decimal with an optional fraction and exponent; no hex
//     floats, no "inf" or "nan"; "1e" does not read;
//   - a component whose extraction fails is left unchanged, and so is every
//     component after it (the stream stays failed). The runtime stores 0 on
//     a failed extraction; these never do, except parseULong (below).
//   - a number that does not fit the target does not read either.
// The separator of the point and vector forms is exactly one character,
// whatever it is ("3,4", "3x4" and "3 4" all read as 3 and 4); whitespace is
// then skipped before the next number, but not before the separator.
#pragma once

#include "engine/core/mathTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

float& parseFloat(float& out, std::wstring_view text);
float& parseFloatA(float& out, std::string_view text);
double& parseDouble(double& out, std::wstring_view text);
double& parseDoubleA(double& out, std::string_view text);

int32_t& parseInt(int32_t& out, std::wstring_view text);
int32_t& parseIntA(int32_t& out, std::string_view text);
uint32_t& parseUInt(uint32_t& out, std::wstring_view text);
uint32_t& parseUIntA(uint32_t& out, std::string_view text);
// A "Long" of the data and the property files: signed 32-bit, the same as
// parseInt.
int32_t& parseLong(int32_t& out, std::wstring_view text);
int32_t& parseLongA(int32_t& out, std::string_view text);
int64_t& parseInt64(int64_t& out, std::wstring_view text);
int64_t& parseInt64A(int64_t& out, std::string_view text);
uint16_t& parseUShort(uint16_t& out, std::wstring_view text);
uint16_t& parseUShortA(uint16_t& out, std::string_view text);

// Only the numbers 0 and 1 (as integers: "01" and "+1" are 1); "true",
// "false" and "2" leave the output unchanged.
bool& parseBool(bool& out, std::wstring_view text);
bool& parseBoolA(bool& out, std::string_view text);

// Decimal; or, when the text begins with "0x" (lower-case x, no whitespace
// before it), the rest as hexadecimal. "0X1A" reads the 0 and stops at X.
// Empty text and a number too large leave the output unchanged; any other
// text that does not read stores 0.
uint32_t& parseULong(uint32_t& out, std::wstring_view text);
uint32_t& parseULongA(uint32_t& out, std::string_view text);

// Integer, one character, integer.
sPoint& parsePoint(sPoint& out, std::wstring_view text);
sPoint& parsePointA(sPoint& out, std::string_view text);
// Floats separated by single characters.
Vector2& parseVector2(Vector2& out, std::wstring_view text);
Vector2& parseVector2A(Vector2& out, std::string_view text);
Vector3& parseVector3(Vector3& out, std::wstring_view text);
Vector3& parseVector3A(Vector3& out, std::string_view text);
Vector4& parseVector4(Vector4& out, std::wstring_view text);
Vector4& parseVector4A(Vector4& out, std::string_view text);

// The whole text as one unsigned 32-bit hexadecimal number (a "0x" or "0X"
// prefix is accepted). A text of at most 6 characters is RRGGBB and keeps
// the alpha; a longer one is AARRGGBB. The prefix counts in the length, so
// "0xff0000" is AARRGGBB with alpha 0: write "ff0000" or "0xffff0000".
// Each channel is its byte / 255. Text that does not read, or a value above
// 32 bits, leaves the colour unchanged.
DXColor& parseColor(DXColor& out, std::wstring_view text);

// The text as UTF-8 (cStringW::toNarrow), then its first
// whitespace-separated word; no word leaves the output unchanged.
std::string& parseString(std::string& out, std::wstring_view text);

} // namespace Engine
