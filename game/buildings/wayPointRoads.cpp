// The way point's road plans: the road shown while the pointer is over an
// unconnected way point or while a road is dragged onto one, its price in
// the road cursor beside the pointer, and the click that builds it.
#include "game/buildings/wayPoint.h"

#include "game/buildings/building.h"
#include "game/level/interfaceSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/units/roadPlan.h"
#include "game/widgets/upgradePrice.h"

namespace {

bool catapultAiming(const iLevelView* screen)
{
    return screen && screen->isCatapultAiming();
}

} // namespace

cUpgradePrice* cWayPoint::getRoadCursor() const
{
    return m_roadCursor.get();
}

bool cWayPoint::startRoadPlan(int32_t toPoint)
{
    if (m_roadPlan)
        return true;
    if (toPoint == m_point)
        return false;
    cLevel* map = activeLevel();
    if (!map || m_point < 0)
        return false;
    m_roadPlan.reset(map->createRoadPlan(m_point, toPoint));
    if (!m_roadPlan)
        return false;
    sResources total;
    m_roadPlan->getTotalPrice(total);
    m_roadPlan->setAffordable(map->getGlobalResources() >= total);
    m_roadPlan->show();
    showRoadCursor();
    return true;
}

void cWayPoint::buildRoadPlan()
{
    if (!m_roadPlan)
        return;
    if (m_roadPlan->isAffordable()) {
        // The storages the segments reach may hold less than the level's
        // totals: then nothing is ordered, the lack is shown and the plan
        // stays for another try.
        if (!m_roadPlan->createBuildGoals())
            return;
        m_roadPlan.reset();
        hideRoadCursor();
        followPointerWhile(*this, false);
        return;
    }
    if (m_roadBuilding || m_fenceBuilding)
        return;
    ++m_failedRoadAttempts;
    const cLevel* map = activeLevel();
    if (m_failedRoadAttempts >= 2 && map && m_point >= 0 && m_point < map->getPointCount())
        if (dynamic_cast<cBuilding*>(map->getPoints()[static_cast<std::size_t>(m_point)].getObject()))
            if (iTutorialManager* tutorial = getTutorialManager())
                tutorial->tryStep({.step = eTutorialStep::RoadLacks, .kind = eTutorialTipKind::Arrow, .target = this});
    sResources total;
    m_roadPlan->getTotalPrice(total);
    if (iControlPanel* panel = getControlPanel())
        panel->showLack(total, 0);
}

void cWayPoint::cancelRoadPlan()
{
    if (m_roadPlan) {
        m_roadPlan->destroyRoads();
        m_roadPlan.reset();
    }
    hideRoadCursor();
    followPointerWhile(*this, false);
}

void cWayPoint::updateRoadPlan()
{
    if (!m_roadPlan)
        return;
    refreshRoadPrice();
    m_roadPlan->setAffordable(m_roadPlan->isStarted() ? true : m_roadPlan->isAffordable());
}

bool cWayPoint::getRoadPlanPrice(sResources& price) const
{
    if (!m_roadPlan)
        return false;
    m_roadPlan->getTotalPrice(price);
    return true;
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

void cWayPoint::refreshRoadPrice()
{
    const cLevel* map = activeLevel();
    if (!m_roadPlan || !map)
        return;
    sResources total;
    m_roadPlan->getTotalPrice(total);
    setRoadPrice(total, map->getGlobalResources());
}

void cWayPoint::showRoadCursor()
{
    refreshRoadPrice();
    m_roadCursorShown = true;
    if (cUpgradePrice* cursor = getRoadCursor()) {
        cursor->placeNearCursor(pointerPosition());
        cursor->show();
    }
}

void cWayPoint::hideRoadCursor()
{
    m_roadCursorShown = false;
    if (cUpgradePrice* cursor = getRoadCursor())
        cursor->hide();
}

void cWayPoint::moveRoadCursor(const Vector2& point)
{
    if (cUpgradePrice* cursor = getRoadCursor())
        cursor->placeNearCursor(point);
}

void cWayPoint::followPointer(const Vector2& pointer)
{
    if (m_roadCursorShown)
        moveRoadCursor(pointer);
}

void cWayPoint::onMouseEnter()
{
    iLevelView* screen = getLevelView();
    if (catapultAiming(screen))
        return;
    const iRoad* dragged =
        screen && screen->isDraggingRoad() ? dynamic_cast<const iRoad*>(screen->getDraggedRoad()) : nullptr;
    if (dragged) {
        if (dragged->getP1() != m_point) {
            screen->getDraggedRoad()->hide();
            startRoadPlan(dragged->getP1());
            followPointerWhile(*this, true);
        }
    } else if (!isPlayerConnected()) {
        // Nothing to offer: no hover either.
        if (!startRoadPlan(-1))
            return;
        followPointerWhile(*this, true);
    }
    cFieldObject<cLevelObject>::onMouseEnter();
}

void cWayPoint::onMouseLeave()
{
    cFieldObject<cLevelObject>::onMouseLeave();
    const iLevelView* screen = getLevelView();
    if (catapultAiming(screen))
        return;
    if (screen && screen->isDraggingRoad())
        if (cLevelObject* dragged = screen->getDraggedRoad())
            dragged->show();
    cancelRoadPlan();
    if (m_catapult && m_catapult->getTypeId() == eLevelObjectType::PlayerCatapult)
        if (auto* catapult = dynamic_cast<iPlayerCatapult*>(m_catapult))
            catapult->stopAiming();
}

void cWayPoint::onMouseDown()
{
    if (m_roadPlan)
        cFieldObject<cLevelObject>::onMouseDown();
    if (iTutorialManager* tutorial = getTutorialManager(); tutorial && tutorial->isCurrentTipTarget(this))
        tutorial->closeCurrentTip();
    const iLevelView* screen = getLevelView();
    if (!(screen && screen->isDraggingRoad()))
        buildRoadPlan();
}
