/*
 * Applies the seed before drawing, so a positive seed fixes the result.
 */
#include "game/level/randomSigned.h"

#include "game/common/random.h"

float randomSigned(float seed)
{
    applyRandomSeed(seed);
    return static_cast<float>(nextRandom() * 2.0 / kRandomMax - 1.0);
}
