#include "game/widgets/effectKeys.h"

#include "engine/core/timer.h"

float effectKeys::frameTime()
{
    const Engine::cTimer* timer = Engine::getTimer();
    return timer ? timer->getFrameTime() : 0.0f;
}
