// A mining man for a mill: he walks to the mill and works inside it. One
// transaction holds every mining man a mill calls; cancelling one with a
// man cancels the mill's other pending mine goals and stops the mining.
#pragma once

#include "game/units/goal.h"

class cMineGoal : public cGoal {
public:
    cMineGoal(int32_t dst = -1, int32_t cargoType = -1);

    // A man who cannot walk there is refused and the goal stays queued.
    bool assign(iMan* man) override;
    // Waits while the mill's storage has no room.
    bool checkTransaction(int32_t served) override;
    void doFinalWork() override;
    // A mill that is gone ends the goal quietly.
    void cancel() override;
};
