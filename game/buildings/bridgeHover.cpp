// The exit bridge under the pointer: a road dragged onto it is announced
// with "btn_hovered", and the road's price follows the pointer while the
// plan from the bridge's way point is shown.
#include "game/buildings/bridge.h"

#include "game/buildings/wayPoint.h"
#include "game/common/gameSounds.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"

bool cBridge::isFollowingMouse() const
{
    const cRoadGesture* gesture = getRoadGesture();
    return gesture && gesture->isFollowing(*this);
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
        followPointerWhile(*this, true);
}

void cBridge::onMouseLeave()
{
    cUpgradableBuilding::onMouseLeave();
    followPointerWhile(*this, false);
}

void cBridge::followPointer(const Vector2& pointer)
{
    const cRoadGesture* gesture = getRoadGesture();
    auto* wayPoint = dynamic_cast<cWayPoint*>(getWayPoint());
    if (!gesture || !gesture->isDraggingRoad() || !wayPoint || !wayPoint->getRoadPlan())
        return;
    wayPoint->refreshRoadPrice();
    wayPoint->showRoadCursor();
    wayPoint->moveRoadCursor(pointer);
}
