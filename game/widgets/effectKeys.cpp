/*
 * Gives the effects one shared source of frame time, the engine's scaled one.
 */
#include "game/widgets/effectKeys.h"

#include "engine/core/timer.h"

float effectKeys::frameTime()
{
    return Engine::scaledFrameTime();
}
