// The way point's side of the road plans: it reports its point to the
// level screen's road gesture, which holds the one plan for the point under
// the pointer and orders it on a click or on the drag's release. The way
// point the plan shows from fills the road cursor with the plan's price
// against the level's totals and keeps it beside the pointer. Buildings,
// fences and bridge roads report through the way point at their point.
#include "game/buildings/wayPoint.h"

#include "engine/core/xmlNode.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/widgets/upgradePrice.h"

namespace {

bool catapultAiming(const iLevelView* screen)
{
    return screen && screen->isCatapultAiming();
}

} // namespace

void cWayPoint::offerRoadCursor(const Engine::iXmlNode& node)
{
    iRoadGesture* gesture = levelRoadGesture();
    if (!gesture || gesture->getPriceCursor())
        return;
    // The road cursor follows the pointer over the whole screen, so it is
    // the map's child, not one of the way point's scrolled children.
    auto* cursor = new cUpgradePrice(getParent());
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("RoadPrice", child) && child)
        cursor->load(*child);
    cursor->hide();
    gesture->setPriceCursor(cursor);
}

bool cWayPoint::startRoadPlan(int32_t toPoint)
{
    iRoadGesture* gesture = levelRoadGesture();
    return gesture && gesture->showPlan(m_point, toPoint);
}

void cWayPoint::buildRoadPlan()
{
    if (iRoadGesture* gesture = levelRoadGesture())
        gesture->orderPlan(m_point);
}

void cWayPoint::cancelRoadPlan()
{
    iRoadGesture* gesture = levelRoadGesture();
    if (!gesture)
        return;
    gesture->cancelPlan(m_point);
    gesture->stopFollowing(*this);
}

void cWayPoint::updateRoadPlan()
{
    if (iRoadGesture* gesture = levelRoadGesture(); gesture && m_point >= 0)
        gesture->updatePlan(m_point);
}

bool cWayPoint::getRoadPlanPrice(sResources& price) const
{
    const iRoadPlan* plan = getRoadPlan();
    if (!plan)
        return false;
    plan->getTotalPrice(price);
    return true;
}

iRoadPlan* cWayPoint::getRoadPlan() const
{
    const iRoadGesture* gesture = levelRoadGesture();
    return gesture ? gesture->getPlanFrom(m_point) : nullptr;
}

cUpgradePrice* cWayPoint::getRoadCursor() const
{
    const iRoadGesture* gesture = levelRoadGesture();
    return gesture ? dynamic_cast<cUpgradePrice*>(gesture->getPriceCursor()) : nullptr;
}

void cWayPoint::showRoadCursor()
{
    iRoadGesture* gesture = levelRoadGesture();
    if (!gesture)
        return;
    refreshRoadPrice();
    gesture->setPriceShown(true);
    moveRoadCursor(cursorPosition());
}

void cWayPoint::hideRoadCursor()
{
    if (iRoadGesture* gesture = levelRoadGesture())
        gesture->hidePrice(m_point);
}

void cWayPoint::refreshRoadPrice()
{
    const cLevel* level = activeLevel();
    sResources price;
    if (level && getRoadPlanPrice(price))
        setRoadPrice(price, level->getGlobalResources());
}

void cWayPoint::setRoadPrice(const sResources& price, const sResources& available)
{
    cUpgradePrice* cursor = getRoadCursor();
    if (!cursor)
        return;
    for (int32_t k = 0; k < kCargoTypeCount; ++k) {
        cursor->setRequired(k, price.amounts[static_cast<std::size_t>(k)]);
        cursor->setAvailable(k, available.amounts[static_cast<std::size_t>(k)]);
    }
    cursor->refresh();
}

void cWayPoint::moveRoadCursor(const Vector2& at)
{
    if (cUpgradePrice* cursor = getRoadCursor())
        cursor->placeNearCursor(at);
}

void cWayPoint::followMouse()
{
    const iRoadGesture* gesture = levelRoadGesture();
    if (gesture && gesture->isPriceShown())
        moveRoadCursor(cursorPosition());
}

void cWayPoint::followPointer(const Vector2&)
{
    followMouse();
}

void cWayPoint::onMouseEnter()
{
    iLevelView* screen = getLevelView();
    if (catapultAiming(screen))
        return;
    iRoadGesture* gesture = levelRoadGesture();
    cLevelObject* draggedRoad = gesture && gesture->isDraggingRoad() ? gesture->getDraggedRoad() : nullptr;
    if (const auto* dragged = dynamic_cast<const iRoad*>(draggedRoad)) {
        if (dragged->getP1() != m_point) {
            draggedRoad->hide();
            startRoadPlan(dragged->getP1());
            gesture->follow(*this);
        }
    } else if (!isPlayerConnected()) {
        // Nothing to offer: no hover either.
        if (!startRoadPlan(-1))
            return;
        if (gesture)
            gesture->follow(*this);
    }
    cFieldObject<cLevelObject>::onMouseEnter();
}

void cWayPoint::onMouseLeave()
{
    cFieldObject<cLevelObject>::onMouseLeave();
    if (catapultAiming(getLevelView()))
        return;
    if (const iRoadGesture* gesture = levelRoadGesture(); gesture && gesture->isDraggingRoad())
        if (cLevelObject* dragged = gesture->getDraggedRoad())
            dragged->show();
    cancelRoadPlan();
    if (m_catapult && m_catapult->getTypeId() == eLevelObjectType::PlayerCatapult)
        if (auto* catapult = dynamic_cast<iPlayerCatapult*>(m_catapult))
            catapult->stopAiming();
}

void cWayPoint::onMouseDown()
{
    const iRoadGesture* gesture = levelRoadGesture();
    if (gesture && gesture->showsPlanFrom(m_point))
        cFieldObject<cLevelObject>::onMouseDown();
    if (iTutorialManager* tutorial = getTutorialManager(); tutorial && tutorial->isCurrentTipTarget(this))
        tutorial->closeCurrentTip();
    if (!(gesture && gesture->isDraggingRoad()))
        buildRoadPlan();
}
