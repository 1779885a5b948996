// Where the running program's file is.
#pragma once

#include <string>

namespace Engine::platform {

// The absolute path of the running executable (symbolic links resolved), or
// empty when the system does not say.
std::string executablePath();

} // namespace Engine::platform
