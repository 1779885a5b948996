// An enemy drawn to the idol walks to it, is placed on its curve and prays
// there with the others.
#pragma once

#include "game/units/enemyGoal.h"

class cPrayGoal : public cEnemyGoal {
public:
    explicit cPrayGoal(int32_t dst);

    // The idol has made its point his already; he walks there from where
    // he was drawn.
    bool assign(iMan* man) override;
    bool mustArrangeMan() const override { return true; }
    void doFinalWork() override;
};
