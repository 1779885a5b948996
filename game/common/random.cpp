#include "game/common/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

uint32_t g_state = 1;

} // namespace

void seedRandom(uint32_t seed)
{
    g_state = seed;
}

int32_t nextRandom()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int32_t>((g_state >> 16) & 0x7FFFu);
}

void applyRandomSeed(int32_t seed)
{
    if (seed > 0)
        seedRandom(static_cast<uint32_t>(seed));
}

void applyRandomSeed(float seed)
{
    if (!(seed > 0.0f))
        return;
    // Seeds beyond 32 bits (only a careless caller passes them) keep the
    // largest seed instead of an undefined conversion.
    const double whole = std::min(std::trunc(static_cast<double>(seed)),
                                  static_cast<double>(std::numeric_limits<uint32_t>::max()));
    seedRandom(static_cast<uint32_t>(whole));
}

float randFloat(float min, float max, float seed)
{
    applyRandomSeed(seed);
    const float r = static_cast<float>(nextRandom());
    return min + r * (max - min) / static_cast<float>(kRandomMax);
}

int32_t randInt(int32_t min, int32_t max, int32_t seed)
{
    applyRandomSeed(seed);
    const float q = static_cast<float>(nextRandom() / 32768.0);
    // The span in 64 bits: max - min of two far-apart ints overflows 32.
    const float span = static_cast<float>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(span * q));
}
