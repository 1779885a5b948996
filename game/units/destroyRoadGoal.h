// An enemy breaks the player's road between two points. He walks to the
// end he reaches by the shorter way (the goal's points are swapped when
// that is the destination), and the road is turned so that its second end
// is where he starts. There he breaks it, unless the road is already gone
// (he goes home without a success) or a built idol at his point draws him
// to pray.
#pragma once

#include "game/units/enemyGoal.h"

class cDestroyRoadGoal : public cEnemyGoal {
public:
    cDestroyRoadGoal(int32_t src, int32_t dst);

    bool assign(iMan* man) override;
    void doFinalWork() override;
};
