// An enemy builds the planned enemy fence, or the planned enemy bridge
// road, between two points: he walks to the nearer end as for a road, and
// builds it when it is still unbuilt there; otherwise he goes home.
#pragma once

#include "game/units/destroyRoadGoal.h"

class cEnemyBuildFenceGoal : public cDestroyRoadGoal {
public:
    cEnemyBuildFenceGoal(int32_t src, int32_t dst);

    void doFinalWork() override;
};
