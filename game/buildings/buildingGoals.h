// The goals a building orders for an upgrade (a delivery of one item, a
// worker's upgrade goal) are classes of the men's layer (game/units). The
// buildings make them through makers that registerGameMakers
// (buildingMakers.cpp) sets at start, so that a test can put recording
// goals in their place; an order with no maker for its goal throws and,
// checked before the order commits, changes nothing.
#pragma once

#include <cstdint>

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

// ---- Mill orders ------------------------------------------------------------
// A mill calls mining men and carriers with goals of the men's layer, and
// walks an arrived miner into itself with a task of that layer;
// registerGameMakers gives it the makers. Without them a click orders
// nothing and an arrived miner is counted in where he stands.

class cLevelObject;
class iMan;
struct Vector2;

// A goal for one man at the mill's point with the mill's product kind.
using tMillGoalMaker = iGoal* (*)(int32_t point, int32_t kind);
// The man's task becomes a straight walk into the mill to the target; at
// its end the man is hidden and the mill's onMiningManArrived runs.
using tMoveInsideMillStarter = void (*)(cLevelObject* mill, iMan* man, const Vector2& target);

void setMineGoalMaker(tMillGoalMaker maker);
void setLoadGoalMaker(tMillGoalMaker maker);
void setMoveInsideMillStarter(tMoveInsideMillStarter starter);
// Null without a maker.
tMillGoalMaker getMineGoalMaker();
tMillGoalMaker getLoadGoalMaker();
tMoveInsideMillStarter getMoveInsideMillStarter();
