// A worker for a player bridge road under construction.
#pragma once

#include "game/units/buildFenceGoal.h"

class cBuildBridgeRoadGoal : public cBuildFenceGoal {
public:
    cBuildBridgeRoadGoal(int32_t dst, cLevelObject* unit);

    bool assign(iMan* man) override;
    void doFinalWork() override;
};
