// A delivery for a market task (or a ship): it waits for the task's turn
// and puts the task into its delivering state once a man takes it.
#pragma once

#include "game/units/deliveryGoal.h"

class cDeliveryMarketGoal : public cDeliveryGoal {
public:
    cDeliveryMarketGoal(int32_t src, int32_t dst, int32_t cargoType, cLevelObject* marketTask);

    bool assign(iMan* man) override;
    // Waits while its transaction is not the first of the task's queue.
    bool checkTransaction(int32_t served) override;
    void doFinalWork() override;
};
