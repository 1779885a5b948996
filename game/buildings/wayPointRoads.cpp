// The way point's side of the road plans: it reports its point to the
// level screen's road gesture, which shows the one plan for the point under
// the pointer with its price in the road cursor beside the pointer, and orders
// it on a click or on the drag's release. Buildings, fences and bridge
// roads report through the way point at their point.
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

// The price panel the road gesture shows beside the pointer.
class cRoadCursor final : public cUpgradePrice, public iRoadCursor {
public:
    using cUpgradePrice::cUpgradePrice;

    void setPrice(const sResources& price, const sResources& available) override
    {
        for (int32_t k = 0; k < kCargoTypeCount; ++k) {
            setRequired(k, price.amounts[static_cast<std::size_t>(k)]);
            setAvailable(k, available.amounts[static_cast<std::size_t>(k)]);
        }
        refresh();
    }
    void placeNear(const Vector2& pointer) override { placeNearCursor(pointer); }
};

} // namespace

void cWayPoint::offerRoadCursor(const Engine::iXmlNode& node)
{
    iRoadGesture* gesture = levelRoadGesture();
    if (!gesture || gesture->getPriceCursor())
        return;
    // The road cursor follows the pointer over the whole screen, so it is
    // the map's child, not one of the way point's scrolled children.
    auto* cursor = new cRoadCursor(getParent());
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
    if (iRoadGesture* gesture = levelRoadGesture())
        gesture->cancelPlan(m_point);
}

void cWayPoint::updateRoadPlan()
{
    if (iRoadGesture* gesture = levelRoadGesture(); gesture && m_point >= 0)
        gesture->updatePlan(m_point);
}

bool cWayPoint::getRoadPlanPrice(sResources& price) const
{
    const iRoadGesture* gesture = levelRoadGesture();
    return gesture && gesture->getPlanPrice(m_point, price);
}

void cWayPoint::hideRoadCursor()
{
    if (iRoadGesture* gesture = levelRoadGesture())
        gesture->hidePrice(m_point);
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
        }
    } else if (!isPlayerConnected()) {
        // Nothing to offer: no hover either.
        if (!startRoadPlan(-1))
            return;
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
