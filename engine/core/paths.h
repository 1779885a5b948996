// The small path functions of the file system, the resource manager and the
// profiles. getFileExtension and getFileName return a text held in one
// function-level static that the next call of the same function overwrites:
// copy it before calling again.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace Engine {

// The text after the last ".", lower-cased (ASCII); empty when there is no ".".
const std::string& getFileExtension(const std::string& path);
const std::wstring& getFileExtension(const std::wstring& path);

// The text after the last "/"; the whole path when there is none.
const std::string& getFileName(const std::string& path);
const std::wstring& getFileName(const std::wstring& path);

// The one ASCII lower-casing: an ASCII letter lower-cased, every other
// unit (bytes of UTF-8 sequences, wide characters) as it was. Index keys,
// resource names, extensions, the folders the file system creates and the
// engine strings' toLower are all this; the locale never enters.
template <std::integral C>
constexpr C lowerAsciiChar(C c)
{
    return c >= C('A') && c <= C('Z') ? static_cast<C>(c - C('A') + C('a')) : c;
}

std::string lowerAscii(std::string text);
// The same into `out`, whose storage is reused: lookups make no allocation.
void lowerAsciiInto(std::string_view text, std::string& out);

} // namespace Engine
