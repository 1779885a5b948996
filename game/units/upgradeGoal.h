// A worker for a building's upgrade: he walks to the building, is arranged
// around it and joins its working men; the upgrade starts when as many as
// it needs are there. Workers are offered only once every delivery of the
// upgrade has arrived, and only for the upgrade the level serves now.
#pragma once

#include "game/units/goal.h"

class cUpgradableUnit;

class cUpgradeGoal : public cGoal {
public:
    explicit cUpgradeGoal(int32_t dst = -1);

    // A man who cannot walk there is refused, and the goal stays queued as
    // it was (the unit's upgrade goes on).
    bool assign(iMan* man) override;
    bool checkTransaction(int32_t served) override;
    bool ownsTransaction() const override { return false; }
    bool mustArrangeMan() const override { return true; }
    void doFinalWork() override;
    // The unit's upgrade is wound up, then the man freed.
    void cancel() override;

protected:
    // The man joins the unit's working men (once) and waits there; when
    // they are enough, every one of them starts working.
    void joinWork(cUpgradableUnit& unit);
};
