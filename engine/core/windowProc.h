// The engine's window procedure: what each window message does to the
// engine services. Every call on the core, the input manager and the sound
// manager is skipped when that service does not exist.
#pragma once

#include "engine/platform/window.h"

namespace Engine {

void windowProc(const platform::sWindowMessage& message);

} // namespace Engine
