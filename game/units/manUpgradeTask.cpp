/*
 * Runs one worker's shift on an upgrade: frame time is summed, shown on the unit's bar and
 * compared with the work time. The unit is fetched through its handle in each step, since it may
 * vanish between frames.
 */
#include "game/units/manUpgradeTask.h"

#include "engine/core/timer.h"
#include "engine/media/soundChannel.h"
#include "engine/ui/view.h"
#include "game/common/gameSounds.h"
#include "game/units/man.h"

cManUpgradeTask::cManUpgradeTask(cMan* man, cUpgradableUnit* unit) : m_man(man), m_unit(unit) {}

void cManUpgradeTask::onStart()
{
    cUpgradableUnit* unit = m_unit.get();
    if (!unit)
        return;
    m_workTime = unit->getUpgradeTime();
    m_elapsed = 0.0f;
    unit->showProgress(0.0f, m_workTime);
    if (Engine::cView* effect = unit->getUpgradeEffect())
        effect->show();
    if (const cGameSounds* sounds = cGameSounds::getInstance())
        setSound(sounds->playChannel("building_upgrade"));
}

bool cManUpgradeTask::update()
{
    cUpgradableUnit* unit = m_unit.get();
    if (!unit)
        return true;
    m_elapsed += Engine::scaledFrameTime();
    unit->setProgressValue(m_elapsed);
    return m_elapsed >= m_workTime;
}

void cManUpgradeTask::onEnd()
{
    cTask::onEnd();
    // A unit that is gone is skipped, but the man is still freed below: his goal is cleared before
    // onWalkFinished() and arrange() run.
    if (cUpgradableUnit* unit = m_unit.get()) {
        unit->hideProgress();
        unit->onWorkerArrived();
    }
    m_man->setGlobalGoal(nullptr);
    m_man->onWalkFinished();
    m_man->arrange();
}
