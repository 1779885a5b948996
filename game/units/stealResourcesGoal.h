// An enemy steals up to the goal's index of goods items from a building,
// Money first, then Food, Wood, Stone and Iron, and carries them home. The
// amounts taken fly up from the building, at x offsets 1, -51, 101, -151
// and 201 in turn.
#pragma once

#include "game/units/enemyGoal.h"

class cStealResourcesGoal : public cEnemyGoal {
public:
    cStealResourcesGoal(int32_t dst, int32_t items);

    void doFinalWork() override;
};
