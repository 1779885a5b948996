// A worker's share of an upgrade: he works at the unit for its upgrade
// time, driving the unit's progress bar, with the looping
// "building_upgrade" sound; when the time is up the unit counts him as a
// finished worker (the last one completes the upgrade) and he is free.
//
// A unit removed while he works ends the work on the next frame: the unit
// is not touched again, and he is free.
#pragma once

#include "game/level/taskDealer.h"
#include "game/units/unitHandle.h"

class cMan;

class cManUpgradeTask : public cTaskDealer::cTask {
public:
    cManUpgradeTask(cMan* man, cUpgradableUnit* unit);

    // The work time is the unit's upgrade time; its bar shows from 0.
    void onStart() override;
    // True once the work time is worked (or the unit is gone).
    bool update() override;
    // The sound stops, the bar goes, the unit counts him; he is free.
    void onEnd() override;

    cUpgradableUnit* getUnit() const { return m_unit.get(); }
    float getWorkTime() const { return m_workTime; }
    float getElapsed() const { return m_elapsed; }

protected:
    cMan* getMan() const { return m_man; }

private:
    cMan* m_man;
    cUnitHandle m_unit;
    float m_workTime = 0.0f;
    float m_elapsed = 0.0f;
};
