// The exit bridge under the pointer: a road dragged onto it is announced
// with "btn_hovered", the road's price follows the pointer while the plan
// from the bridge's way point is shown, and the panel keeps up with what
// the bridge still needs while the pointer rests on it.
#include "game/buildings/bridge.h"

#include "game/common/gameSounds.h"
#include "game/common/vector2.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/levelTotals.h"

namespace {

bool sameRecord(const sTipInfo& a, const sTipInfo& b)
{
    return a.m_amounts == b.m_amounts && a.m_extraAmount == b.m_extraAmount && a.m_text == b.m_text
        && a.m_compareWithLevel == b.m_compareWithLevel && a.m_showOnlyIcons == b.m_showOnlyIcons
        && a.m_showWithPlus == b.m_showWithPlus && a.m_base == b.m_base && a.m_extAmounts == b.m_extAmounts
        && a.m_hasExtAmounts == b.m_hasExtAmounts;
}

} // namespace

cBridge::sShownPanel cBridge::currentPanel()
{
    sShownPanel shown;
    getCargoInfo(shown.cargo);
    getPriceInfo(shown.price);
    // The panel marks what the level lacks against its totals.
    if (const iLevelTotals* totals = getLevelTotals()) {
        shown.totals = totals->getGlobalResources();
        shown.men = totals->getMenCount();
    }
    return shown;
}

void cBridge::refreshHoverPanel()
{
    if (getButtonState() != Engine::eButtonState::Hover)
        return;
    sShownPanel now = currentPanel();
    if (sameRecord(now.cargo, m_shownPanel.cargo) && sameRecord(now.price, m_shownPanel.price)
        && now.totals == m_shownPanel.totals && now.men == m_shownPanel.men)
        return;
    m_shownPanel = std::move(now);
    updateTip();
}

bool cBridge::isFollowingMouse() const
{
    const iRoadGesture* gesture = levelRoadGesture();
    return gesture && gesture->isFollowing(*this);
}

void cBridge::onMouseEnter()
{
    cUpgradableBuilding::onMouseEnter();
    // The panel is filled from these once the entry is through.
    m_shownPanel = currentPanel();
    const iLevelView* screen = getLevelView();
    iRoadGesture* gesture = levelRoadGesture();
    if (!activeLevel() || !screen || screen->isCatapultAiming())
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

void cBridge::followPointer(const Vector2& pointer)
{
    iRoadGesture* gesture = levelRoadGesture();
    const auto* wayPoint = dynamic_cast<const iWayPoint*>(getWayPoint());
    if (!gesture || !gesture->isDraggingRoad() || !wayPoint)
        return;
    gesture->showPriceAt(wayPoint->getPointIndex(), pointer);
}
