// The running program's file from /proc/self/exe.
#include "engine/platform/executable.h"

#include <filesystem>
#include <system_error>

namespace Engine::platform {

std::string executablePath()
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

} // namespace Engine::platform
