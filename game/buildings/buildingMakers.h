// The makers of the buildings' layer for the object factory's table, which
// the composition root installs at start (nothing registers itself).
#pragma once

// The way point (type 0) and the start point (8).
void registerBuildingMakers();
