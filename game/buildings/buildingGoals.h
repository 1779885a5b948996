// The goals a building orders for an upgrade (a delivery of one item, a
// worker's upgrade goal) are classes of the men's layer above the level.
// The composition root gives the buildings their makers here, at start;
// an order with no maker for its goal throws and, checked before the
// order commits, changes nothing.
#pragma once

class iGoal;

using tBuildingGoalMaker = iGoal* (*)();

// A delivery goal: source and destination -1, cargo type -1, amount 1.
void setDeliveryGoalMaker(tBuildingGoalMaker maker);
// An upgrade goal (type 14) with no destination yet.
void setUpgradeGoalMaker(tBuildingGoalMaker maker);
bool hasBuildingGoalMakers();
// A new goal, owned by the caller; throws without a maker.
iGoal* makeDeliveryGoal();
iGoal* makeUpgradeGoal();
