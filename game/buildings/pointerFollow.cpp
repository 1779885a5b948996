/*
 * Reads the pointer from the core and keeps one mouse-move subscription per caller, whose own flag
 * remembers whether it is registered.
 */
#include "game/buildings/pointerFollow.h"

#include "engine/core/core.h"

namespace pointerFollow {

Vector2 cursorPosition()
{
    const Engine::cCore* core = Engine::getCore();
    return core ? *core->getCursorPosition() : Vector2{0.0f, 0.0f};
}

void listen(bool on, bool& listening, Engine::cInputManager::tValueListener listener, void* context)
{
    if (on == listening)
        return;
    Engine::cInputManager* input = Engine::getInputManager();
    if (!input)
        return;
    if (on)
        input->addMouseMoveListener(listener, context);
    else
        input->removeMouseMoveListener(listener, context);
    // Reached only when the manager was called, so a refused attempt can be repeated later.
    listening = on;
}

} // namespace pointerFollow
