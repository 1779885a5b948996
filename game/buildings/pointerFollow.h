// What a building needs to follow the pointer while it is over it (the
// exit bridge and the way point move a road's price along with it): where
// the pointer is, and a mouse-move listener that is added once and removed
// once, whatever the number of enters and leaves.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/media/inputManager.h"

namespace pointerFollow {

// The pointer on the screen; the origin without a core.
Vector2 cursorPosition();

// Adds (on) or removes (off) the listener with its context, unless
// `listening` already says so; `listening` follows what was done. Without
// an input manager nothing changes.
void listen(bool on, bool& listening, Engine::cInputManager::tValueListener listener, void* context);

} // namespace pointerFollow
