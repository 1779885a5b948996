// The game's one random generator and the range functions over it.
//
// Every random draw of the game goes through nextRandom(): a 15-bit linear
// congruential sequence (x = x * 214013 + 2531011, the value bits 16 to 30
// of x), values 0 to 32767: the sequence starts as if seeded with 1, and
// seeding with s makes the following values those that follow s. glibc's
// rand() is never used: its values run to 2^31 - 1, and every range below
// counts on 32767 as the largest value. One sequence means a level plays
// the same way for the same seed and the same input.
//
// The range functions take a seed that restarts the sequence first when it
// is above 0; callers pass 0 to go on with the current sequence.
#pragma once

#include <cstdint>

constexpr int32_t kRandomMax = 32767;

// Restarts the sequence at that seed.
void seedRandom(uint32_t seed);
// The next value of the sequence, 0 to kRandomMax.
int32_t nextRandom();

// Restarts the sequence at the seed when it is above 0; a float seed is cut
// toward zero to a whole number first.
void applyRandomSeed(int32_t seed);
void applyRandomSeed(float seed);

// min + r x (max - min) / 32767 for the next value r: from min to max with
// both ends possible (max < min gives the same range walked backwards); the
// float rounding of the terms can carry an end a hair beyond the range.
float randFloat(float min, float max, float seed);
// min + (max - min) x r / 32768 cut toward zero, the factor kept as a float:
// from min up to max excluded when max > min; min when they are equal; from
// max + 1 up to min when max < min.
int32_t randInt(int32_t min, int32_t max, int32_t seed);
