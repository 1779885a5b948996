// The exit bridge under the pointer: a road dragged onto it is announced
// with "btn_hovered", and the road's price follows the pointer while the
// plan from the bridge's way point is shown.
#include "game/buildings/bridge.h"

#include "game/common/gameSounds.h"
#include "game/common/vector2.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"

bool cBridge::isFollowingMouse() const
{
    const iRoadGesture* gesture = levelRoadGesture();
    return gesture && gesture->isFollowing(*this);
}

void cBridge::onMouseEnter()
{
    // The building's own steps stand still while a catapult aims; the
    // bridge's do not.
    cUpgradableBuilding::onMouseEnter();
    iRoadGesture* gesture = levelRoadGesture();
    if (!activeLevel())
        return;
    const auto* wayPoint = dynamic_cast<const iWayPoint*>(getWayPoint());
    if (gesture && gesture->isDraggingRoad() && wayPoint && gesture->showsPlanFrom(wayPoint->getPointIndex()))
        playGameSound("btn_hovered");
    if (isPlayerConnected() && gesture)
        gesture->follow(*this);
}

void cBridge::onMouseLeave()
{
    cUpgradableBuilding::onMouseLeave();
    if (iRoadGesture* gesture = levelRoadGesture())
        gesture->stopFollowing(*this);
}

void cBridge::reset()
{
    if (iRoadGesture* gesture = levelRoadGesture())
        gesture->stopFollowing(*this);
    cUpgradableBuilding::reset();
}

void cBridge::followPointer(const Vector2& pointer)
{
    iRoadGesture* gesture = levelRoadGesture();
    const auto* wayPoint = dynamic_cast<const iWayPoint*>(getWayPoint());
    if (!gesture || !gesture->isDraggingRoad() || !wayPoint)
        return;
    gesture->showPriceAt(wayPoint->getPointIndex(), pointer);
}
