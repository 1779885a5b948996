/*
 * Couples a man's upgrade work on a fence to a plan of its line, which is started with the same
 * work time and advanced by the scaled frame time.
 */
#include "game/units/manBuildFence.h"

#include "engine/core/timer.h"
#include "engine/ui/view.h"
#include "game/units/fencePlan.h"
#include "game/units/playerFence.h"

cManBuildFence::cManBuildFence(cMan* man, cPlayerFence* fence)
    : cManUpgradeTask(man, fence), m_plan(fence ? std::make_unique<cFencePlan>(*fence) : nullptr)
{
}

cManBuildFence::~cManBuildFence() = default;

void cManBuildFence::onStart()
{
    cManUpgradeTask::onStart();
    cUpgradableUnit* unit = getUnit();
    if (!unit || !m_plan)
        return;
    m_plan->startBuilding(getWorkTime());
    if (Engine::cView* effect = unit->getUpgradeEffect())
        effect->hide();
}

bool cManBuildFence::update()
{
    // The plan moves first, so the frame that ends the work still counts.
    if (getUnit() && m_plan) {
        m_plan->updateBuilding(Engine::scaledFrameTime());
    }
    return cManUpgradeTask::update();
}
