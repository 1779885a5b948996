// A worker for a player fence under construction: he works at the fence's
// work point nearest to him.
#pragma once

#include "game/units/buildRoadGoal.h"

class cBuildFenceGoal : public cBuildRoadGoal {
public:
    cBuildFenceGoal(int32_t dst, cLevelObject* unit);

    bool assign(iMan* man) override;
    bool checkTransaction(int32_t served) override;
    void doFinalWork() override;

protected:
    // Walks to the line's nearest work point; false (and nothing changes)
    // when the target is not of the kind or he reaches no work point.
    bool assignToLine(iMan* man, bool bridge);
};
