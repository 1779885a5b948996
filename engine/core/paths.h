// The small path functions of the file system, the resource manager and the
// profiles. getFileExtension and getFileName return a text held in one
// function-level static that the next call of the same function overwrites:
// copy it before calling again.
#pragma once

#include <string>

namespace Engine {

// The text after the last ".", lower-cased (ASCII); empty when there is no ".".
const std::string& getFileExtension(const std::string& path);
const std::wstring& getFileExtension(const std::wstring& path);

// The text after the last "/"; the whole path when there is none.
const std::string& getFileName(const std::string& path);
const std::wstring& getFileName(const std::wstring& path);

// ASCII letters lower-cased, every other byte as it was: index keys,
// resource names and the folders the file system creates are all this.
std::string lowerAscii(std::string text);

} // namespace Engine
