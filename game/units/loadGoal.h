// A man carries produced cargo (a mill's, a market's) to the nearest
// storage with room. At a mill he takes the cargo at its loading bay; a
// port's or a shop's cargo with no room anywhere goes to the start point,
// which takes it whatever its room.
#pragma once

#include "game/units/goal.h"

class cCargoStorage;

class cLoadGoal : public cGoal {
public:
    cLoadGoal(int32_t src = -1, int32_t cargoType = -1);

    // A man who cannot walk there is refused and the goal stays queued.
    bool assign(iMan* man) override;
    // Waits while a market task it serves still holds its transaction.
    bool checkTransaction(int32_t served) override;
    void onSrc() override;
    // Unloads into the storage at the destination, or walks on to another
    // one when that is full.
    void doFinalWork() override;
    // Cargo taken goes back into its source, whatever its room; a mill's
    // bay call not yet answered is given up.
    void cancel() override;

private:
    // Takes up to his capacity from the storage and walks to the target;
    // false when the goal was cancelled.
    bool carryTo(cCargoStorage& from, cLevelObject* target);

    bool m_toStartPoint = false;
};
