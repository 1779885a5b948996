// The road's price on the control panel, and a shortcut through a level:
// the plans of its shop given and its exit bridges finished at once.
#include "game/screen/tacticMap.h"

#include "game/level/buildingsSeam.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObject.h"

void cTacticMap::updateRoadCostLack()
{
    iControlPanel* panel = ::getControlPanel();
    const sResources& totals = m_level.getGlobalResourcesRef();
    const sResources& price = m_level.getRoadCost();
    if (!m_roadCostLackShown && totals.anyLess(price)) {
        if (panel)
            panel->clearButtonPrice(price);
        m_roadCostLackShown = true;
    } else if (m_roadCostLackShown && totals >= price) {
        if (panel)
            panel->hideWheel();
        m_roadCostLackShown = false;
    }
}

void cTacticMap::cheatCompleteBridges()
{
    if (!m_level.getTransactionManager() || m_paused)
        return;
    m_level.grantShopProducts();
    for (cLevelObject* object : m_level.getBridgesByNumber())
        if (auto* bridge = dynamic_cast<iExitBridge*>(object))
            bridge->finishUpgradeNow();
}
