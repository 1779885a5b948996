// A builder's share of a player fence line: the upgrade work on the fence
// that ordered the line, while the whole line (made into a plan when the
// task is made) rises over the work time. The end is the upgrade work's:
// the fence counts him, and the last builder completes the line.
#pragma once

#include "game/units/manUpgradeTask.h"

#include <memory>

class cFencePlan;
class cPlayerFence;

class cManBuildFence : public cManUpgradeTask {
public:
    cManBuildFence(cMan* man, cPlayerFence* fence);
    ~cManBuildFence() override;

    // The work starts; the line's way points are fenced and its tiles
    // start to rise over the work time.
    void onStart() override;
    // The line rises by the frame time, then the work goes on.
    bool update() override;

    cFencePlan* getPlan() const { return m_plan.get(); }

private:
    std::unique_ptr<cFencePlan> m_plan;
};
