// The makers of the buildings for the object factory's table, which the
// composition root installs at start (nothing registers itself).
#pragma once

// The way point (type 0), the start point (8), the warehouse (9, one of the
// level's storages, with its panel) and the food, wood, stone and iron mills
// (13, 12, 11, 10, each with its panel).
void registerBuildingMakers();

// Every maker of the level's objects and of the goals the buildings and the
// road plans order: the men's layer's and the buildings' own. The program
// and the tests that play the game's own data install them through this,
// so that none of them is forgotten in one of the places.
void registerGameMakers();
