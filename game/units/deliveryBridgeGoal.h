// A delivery for a player bridge road under construction.
#pragma once

#include "game/units/deliveryFenceGoal.h"

class cDeliveryBridgeGoal : public cDeliveryFenceGoal {
public:
    cDeliveryBridgeGoal(int32_t src, int32_t dst, int32_t cargoType, cLevelObject* unit);

    bool assign(iMan* man) override;
    void onSrc() override;
};
