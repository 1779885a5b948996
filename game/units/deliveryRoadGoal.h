// A delivery for a road segment, a fence or a bridge road under
// construction: the object's upgrade part receives the cargo and the man
// waits there. The goal holds its target as a checked handle: a segment
// removed meanwhile is never touched, and a man who arrives for one gives
// his load back to the provider.
#pragma once

#include "game/units/deliveryGoal.h"

class cDeliveryRoadGoal : public cDeliveryGoal {
public:
    // For a segment, the segment's delivery reference becomes this goal.
    cDeliveryRoadGoal(int32_t src, int32_t dst, int32_t cargoType, cLevelObject* unit);
    // Clears the segment's reference when it is still this goal.
    ~cDeliveryRoadGoal() override;

    bool assign(iMan* man) override;
    // Waits while its segment is not the first of its plan; a target that
    // is no segment waits always.
    bool checkTransaction(int32_t served) override;
    void doFinalWork() override;
};
