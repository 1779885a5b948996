// The exit bridge under the pointer: a road dragged onto it is announced
// with "btn_hovered", and the road's price follows the pointer while the
// plan from the bridge's way point is shown.
#include "game/buildings/bridge.h"

#include "game/buildings/pointerFollow.h"
#include "game/buildings/wayPoint.h"
#include "game/common/gameSounds.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"

void cBridge::listenToMouse(bool on)
{
    pointerFollow::listen(on, m_followingMouse, followMouse, this);
}

void cBridge::onMouseEnter()
{
    cUpgradableBuilding::onMouseEnter();
    const iLevelView* screen = getLevelView();
    if (!::getLevel() || !screen || screen->isCatapultAiming())
        return;
    const auto* wayPoint = dynamic_cast<const cWayPoint*>(getWayPoint());
    if (screen->isDraggingRoad() && wayPoint && wayPoint->getRoadPlan())
        if (const cGameSounds* sounds = getGameSounds())
            sounds->play("btn_hovered");
    if (isPlayerConnected())
        listenToMouse(true);
}

void cBridge::onMouseLeave()
{
    cUpgradableBuilding::onMouseLeave();
    listenToMouse(false);
}

void cBridge::followMouse(uint32_t, int32_t, void* context)
{
    auto* bridge = static_cast<cBridge*>(context);
    const iLevelView* screen = ::getLevel() ? getLevelView() : nullptr;
    auto* wayPoint = dynamic_cast<cWayPoint*>(bridge->getWayPoint());
    if (!screen || !screen->isDraggingRoad() || !wayPoint || !wayPoint->getRoadPlan())
        return;
    wayPoint->refreshRoadPrice();
    wayPoint->showRoadCursor();
    wayPoint->moveRoadCursor(pointerFollow::cursorPosition());
}
