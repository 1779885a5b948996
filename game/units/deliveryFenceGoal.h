// A delivery for a player fence under construction: the man takes the
// fence's nearest work point as his destination once he holds the cargo.
#pragma once

#include "game/units/deliveryRoadGoal.h"

class cDeliveryFenceGoal : public cDeliveryRoadGoal {
public:
    cDeliveryFenceGoal(int32_t src, int32_t dst, int32_t cargoType, cLevelObject* unit);

    bool assign(iMan* man) override;
    bool checkTransaction(int32_t) override { return false; }
    void onSrc() override;

protected:
    // The pick-up with the class's name, then the walk to the work point.
    void pickUpForLine(const wchar_t* owner, bool bridge);
};
