// A worker who reached an upgrade before the others waits at the unit until
// it has as many men on the goal's order as it needs; then the unit hires
// them all, which turns every waiter's task, this one included, into work.
// A unit that vanished from the point or has nothing to do any more ends
// the wait with the man's goal cancelled.
#pragma once

#include "game/level/taskDealer.h"

#include <cstdint>

class cMan;
class cUpgradableUnit;

class cManWaitForUpgrade : public cTaskDealer::cTask {
public:
    cManWaitForUpgrade(cMan* man, cUpgradableUnit* unit);

    bool update() override;
    void onEnd() override;

    int32_t getPoint() const { return m_point; }

private:
    // The unit standing on the point now, looked up every frame.
    cUpgradableUnit* unitAtPoint() const;

    cMan* m_man;
    int32_t m_point;
    bool m_unitGone = false;
};
