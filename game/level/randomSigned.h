// A random float from -1 to 1 over the game's one generator
// (game/common/random.h): r x 2 / 32767 - 1 for its next value r, so -1 and
// 1 themselves occur. A seed above 0 restarts the sequence first (cut
// toward zero to a whole number); callers pass 0 to go on.
#pragma once

float randomSigned(float seed);
