// A worker for one road segment under construction: he walks to the end
// of the segment he reaches first and builds it to the other end. The
// segment is held as a checked handle: one removed meanwhile is never
// touched, and a goal whose segment is gone cancels itself at the man's
// next step.
#pragma once

#include "game/units/upgradeGoal.h"

class cBuildRoadGoal : public cUpgradeGoal {
public:
    // For a segment: its build reference becomes this goal, and the goal
    // goes from the segment's first end to its second.
    cBuildRoadGoal(int32_t dst, cLevelObject* unit);
    // Clears the segment's build reference when it is still this goal.
    ~cBuildRoadGoal() override;

    // Refused, and still queued, when no free man reaches either end.
    bool assign(iMan* man) override;
    bool checkTransaction(int32_t served) override;
    bool mustArrangeMan() const override { return false; }
    void doFinalWork() override;
    // The segment (fence, bridge road) winds up its construction and
    // releases its men itself; without one the man is freed.
    void cancel() override;

protected:
    // The man drops the goal and stands at his point.
    void freeMan();
};
