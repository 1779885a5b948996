/*
 * Saves and loads through one loop, so both use the same order.
 */
#include "game/level/levelStatistics.h"

#include "engine/core/arch.h"

void sLevelStatistics::transfer(Engine::iArch& arch)
{
    for (int32_t& counter : counters)
        arch & counter;
}
