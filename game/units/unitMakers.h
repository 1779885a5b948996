// The makers of the men's world for the object factory's table, which the
// composition root installs at start (nothing registers itself).
#pragma once

// The friend man (type 19).
void registerUnitMakers();

// ---- The goals the buildings order for an upgrade, for the buildings'
// maker table (game/buildings/buildingGoals.h), which the composition root
// fills with these.
class iGoal;
// A delivery of one item, source and destination -1, cargo type -1.
iGoal* makeBuildingDeliveryGoal();
// A worker's upgrade goal (type 14) with no destination yet.
iGoal* makeBuildingUpgradeGoal();
