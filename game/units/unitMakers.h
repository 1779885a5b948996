// The makers of the men's world for the object factory's table, which the
// composition root installs at start (nothing registers itself).
#pragma once

// The friend man (type 19), the player's and the enemy's roads (1, 2)
// the road bed (26) and the road segment (22).
void registerUnitMakers();
