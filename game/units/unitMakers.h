// The makers of the men's world for the object factory's table, which the
// composition root installs at start (nothing registers itself).
#pragma once

#include <cstdint>

// The friend man (type 19), the enemy man (20), the player's and the
// enemy's roads (1, 2), the road bed (26), the road segment (22), the
// dragged road, the player's and the enemy's fences (3, 4) and bridge roads
// (24, 25).
void registerUnitMakers();

// ---- The goals the buildings order for an upgrade, for the buildings'
// maker table (game/buildings/buildingGoals.h), which the composition root
// fills with these.
class iGoal;
// A delivery of one item, source and destination -1, cargo type -1.
iGoal* makeBuildingDeliveryGoal();
// A worker's upgrade goal (type 14) with no destination yet.
iGoal* makeBuildingUpgradeGoal();
// A miner's goal to the mill at `point`, and a carrier's goal from it, for
// the mill's product `kind`.
iGoal* makeMillMineGoal(int32_t point, int32_t kind);
iGoal* makeMillLoadGoal(int32_t point, int32_t kind);
// The miner's straight walk from where he stands into the mill, to his
// place inside.
class cLevelObject;
class iMan;
struct Vector2;
void startMoveInsideMill(cLevelObject* mill, iMan* man, const Vector2& target);
// The goals a road plan orders for a segment: its deliveries, and the
// worker who builds it towards `point`.
class cTransRoad;
iGoal* makeRoadDeliveryGoal(cTransRoad* segment);
iGoal* makeBuildRoadGoal(int32_t point, cTransRoad* segment);
