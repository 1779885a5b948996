// A worker for a market operation (a market task or a ship): he walks to
// the market and works on the task at once, without being arranged.
#pragma once

#include "game/units/upgradeGoal.h"

class cMarketGoal : public cUpgradeGoal {
public:
    cMarketGoal(int32_t dst, cLevelObject* marketTask);

    bool assign(iMan* man) override;
    // Waits while the task's deliveries run, while its transaction is not
    // the first of the task's queue, and for a ship not yet in port.
    bool checkTransaction(int32_t served) override;
    bool mustArrangeMan() const override { return false; }
    void doFinalWork() override;
    void cancel() override;
};
