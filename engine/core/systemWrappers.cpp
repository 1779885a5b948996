#include "engine/core/systemWrappers.h"

#include "engine/core/format.h"
#include "engine/core/utf.h"
#include "engine/platform/clock.h"
#include "engine/platform/system.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace Engine {

std::size_t formatWideToNarrow(char* buffer, std::size_t bufferSize, std::wstring_view text)
{
    if (!buffer || bufferSize == 0)
        return 0;
    // The text ends at its first NUL, as a C string would.
    text = text.substr(0, text.find(L'\0'));
    const std::string narrow = format("%S", text);
    std::size_t length = std::min(narrow.size(), bufferSize - 1);
    // Never leave half a character behind.
    while (length < narrow.size() && length > 0 && (static_cast<unsigned char>(narrow[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, narrow.data(), length);
    buffer[length] = '\0';
    return length;
}

void sleepMs(uint32_t ms)
{
    platform::systemClock().sleepMs(ms);
}

std::wstring getCommonAppDataFolder()
{
    namespace fs = std::filesystem;
    const std::string folder = platform::commonAppDataFolder();
    // Created folder by folder so that only the ones made here lose write
    // access for others; existing folders keep what their owner chose.
    fs::path path;
    for (const fs::path& part : fs::path(folder)) {
        path /= part;
        std::error_code ec;
        if (fs::create_directory(path, ec))
            fs::permissions(path, fs::perms::others_write, fs::perm_options::remove, ec);
    }
    return wideFromUtf8(folder);
}

std::wstring getCurrentFolderText()
{
    return L".";
}

} // namespace Engine
