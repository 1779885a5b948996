// An enemy carries a bomb to a building and plants it there; the building
// gets the bomb when the planting look is over.
#pragma once

#include "game/units/enemyGoal.h"

class cDestroyBuildingGoal : public cEnemyGoal {
public:
    explicit cDestroyBuildingGoal(int32_t dst);

    void doFinalWork() override;
};
