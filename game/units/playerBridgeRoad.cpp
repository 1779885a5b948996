/*
 * Lets the player order, build and lose a bridge road, with a plan object standing for the group
 * of bridges ordered together. The plan is made on demand by updateView(), the end tiles or
 * showOwnPlan(), and is dropped when the pointer leaves. A click on a broken bridge builds from
 * the existing plan; an order that cannot be paid comes back as a thrown string and ends as a
 * message on the control panel. Arriving workers are counted, and the last one finishes the whole
 * plan at once.
 */
#include "game/units/playerBridgeRoad.h"

#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "game/level/buildingsSeam.h"
#include "game/level/interfaceSeam.h"
#include "game/level/progressFloatExt.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/roadGestureSeam.h"
#include "game/level/tutorialGate.h"
#include "game/units/bridgeRoadPlan.h"
#include "game/units/buildBridgeRoadGoal.h"
#include "game/units/deliveryBridgeGoal.h"
#include "game/widgets/newControlEffect.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kUpAvailEffect = "Effects/UpAvailEffect.xml";

// The range check comes first because it guards the index into the point array; a point outside
// the level counts as not connected.
bool pointConnected(const cLevel& level, int32_t point)
{
    return point >= 0 && point < level.getPointCount() && level.getPoints()[static_cast<std::size_t>(point)].playerConnected;
}

template <class tInterface>
tInterface* wayPointAt(const cLevel& level, int32_t point)
{
    return dynamic_cast<tInterface*>(level.getWayPointObject(point));
}

} // namespace

cPlayerBridgeRoad::cPlayerBridgeRoad(Engine::cView* parent)
    : cBridgeRoad(parent, -1, -1), m_marks(this)
{
}

// Defined here, where cBridgeRoadPlan is complete: the header only declares it, and unique_ptr
// needs the full type to delete the plan.
cPlayerBridgeRoad::~cPlayerBridgeRoad() = default;

void cPlayerBridgeRoad::load(const Engine::iXmlNode& node)
{
    cBridgeRoad::load(node);
    m_marks.load(node, getProgressBar());
}

void cPlayerBridgeRoad::update()
{
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = eTutorialStep::BridgeRoadBuild, .kind = eTipKind::Action, .target = this});
}

// Returns the same plan until dropPlan() is called, so the tiles, the click and the hover
// information work on one object.
cBridgeRoadPlan& cPlayerBridgeRoad::makePlan()
{
    if (!m_plan)
        m_plan = std::make_unique<cBridgeRoadPlan>(*this);
    return *m_plan;
}

void cPlayerBridgeRoad::dropPlan()
{
    m_plan.reset();
}

void cPlayerBridgeRoad::updateView(bool hideIt)
{
    cBridgeRoad::updateView(hideIt);
    bool clickable = false;
    // The plan comes last in the condition, so none is gathered here for a bridge that is built,
    // busy or out of the player's reach. The effect plays just on the change from not clickable to
    // clickable, not on each refresh.
    if (getLevel() == 0 && canUpgrade() && isIdle() && makePlan().isPlayerConnected()) {
        if (!isClickable() && isVisible())
            new cNewControlEffect(this, getBoundingRect(), getDeep() + 1.0f, kUpAvailEffect);
        clickable = true;
    }
    setClickable(clickable);
    cLevelObject::updateView(false);
}

cBridgeRoad::tTile* cPlayerBridgeRoad::withEndCallbacks(tTile* tile)
{
    if (tile && getLevel() == 0) {
        tile->setOnEnter(onEndTileEnter);
        tile->setOnLeave(onEndTileLeave);
    }
    return tile;
}

cBridgeRoad::tTile* cPlayerBridgeRoad::createLeftTile()
{
    return withEndCallbacks(cBridgeRoad::createLeftTile());
}

cBridgeRoad::tTile* cPlayerBridgeRoad::createRightTile()
{
    return withEndCallbacks(cBridgeRoad::createRightTile());
}

void cPlayerBridgeRoad::onEndTileEnter(Engine::cButtonPrototype* button)
{
    auto* owner = button ? dynamic_cast<cPlayerBridgeRoad*>(button->getParent()) : nullptr;
    if (owner)
        owner->makePlan().setTilesState(button->getButtonState());
}

void cPlayerBridgeRoad::onEndTileLeave(Engine::cButtonPrototype* button)
{
    // Entering and leaving can share one handler because the state passed on is read from the
    // button at the time of the call.
    onEndTileEnter(button);
}

void cPlayerBridgeRoad::onMouseEnter()
{
    cBridgeRoad::onMouseEnter();
    showRoadPlansOnHover();
}

void cPlayerBridgeRoad::onMouseLeave()
{
    cBridgeRoad::onMouseLeave();
    dropPlan();
    if (cLevel* level = activeLevel())
        if (auto* wayPoint = wayPointAt<iWayPoint>(*level, getPoint1()))
            wayPoint->cancelRoadPlan();
}

void cPlayerBridgeRoad::onMouseDown()
{
    cBridgeRoad::onMouseDown();
    cLevel* level = activeLevel();
    if (!level)
        return;
    // A built bridge takes no order. Its click asks the way point at point 1 for a road plan
    // instead, provided that point is not yet connected to the player.
    if (getLevel() > 0) {
        if (!pointConnected(*level, getPoint1()))
            if (auto* wayPoint = wayPointAt<iWayPoint>(*level, getPoint1()))
                wayPoint->buildRoadPlan();
        return;
    }
    if (!isIdle() || !canUpgrade() || !m_plan)
        return;
    // refuseOrder() throws through the order code, so the steps after the refusal are skipped. The
    // plan itself stays, and its price is still there for the message.
    try {
        m_plan->build();
    } catch (const std::string&) {
        // Nothing was ordered: the player sees what the level lacks.
        if (iControlPanel* panel = getControlPanel()) {
            // getPoint() gives -1 when neither end is connected; point 1 then stands in, so the
            // lack is still worked out for an end of this bridge.
            const int32_t point = getPoint();
            panel->showLack(level->getMissing(m_plan->getPrice(), point < 0 ? getPoint1() : point),
                            getMenNeeded(kUpgradeWorkType));
        }
    }
    level->updateGlobalResources(true);
}

int32_t cPlayerBridgeRoad::getPoint()
{
    const cLevel* level = activeLevel();
    if (!level)
        return -1;
    if (pointConnected(*level, getPoint1()))
        return getPoint1();
    if (pointConnected(*level, getPoint2()))
        return getPoint2();
    return -1;
}

bool cPlayerBridgeRoad::canUpgrade()
{
    return getPoint() != -1 && cUpgradableUnit::canUpgrade();
}

int32_t cPlayerBridgeRoad::getNeededAmount(int32_t kind)
{
    return kind >= 0 && kind < kCargoTypeCount ? m_price.amounts[static_cast<std::size_t>(kind)] : 0;
}

bool cPlayerBridgeRoad::createUpgradeGoals()
{
    // The tick appears only for an order that was made: both a false result and the exception from
    // refuseOrder() leave before it.
    if (!orderBuild(m_price))
        return false;
    m_marks.showTick();
    return true;
}

void cPlayerBridgeRoad::refuseOrder(const sResources&)
{
    // The click that placed the order shows what the plan lacks.
    throw std::string(kNotEnoughResources);
}

float cPlayerBridgeRoad::spentNumberOffset(int32_t nth) const
{
    return -50.0f * static_cast<float>(nth);
}

iGoal* cPlayerBridgeRoad::createBuildGoal(int32_t point)
{
    return new cBuildBridgeRoadGoal(point, this);
}

void cPlayerBridgeRoad::onWorkerArrived()
{
    // The count must match exactly. With three men needed, the first two calls return here and the
    // third goes on to build.
    if (++getWorkCount() != getMenNeeded(kUpgradeWorkType))
        return;
    {
        // A fresh plan is gathered because m_plan may have been dropped since the order. The inner
        // block destroys it before the level is told that its barriers changed.
        cBridgeRoadPlan plan(*this);
        plan.finishBuilding();
    }
    if (cLevel* level = activeLevel())
        level->onBarriersChanged();
}

bool cPlayerBridgeRoad::damage(int32_t amount)
{
    return damageTo(amount, static_cast<int32_t>(eArcType::PlayerBridgePlan));
}

void cPlayerBridgeRoad::finishUpgrade()
{
    m_marks.hideTick();
    cBridgeRoad::finishUpgrade();
}

std::vector<iMan*>::iterator cPlayerBridgeRoad::findMan(iMan* man)
{
    // Looking a man up also moves the progress bar, even when he is not in the list and the end
    // iterator is returned.
    const auto found = cUpgradableUnit::findMan(man);
    m_marks.placeBar(getProgressBar(), man);
    return found;
}

iGoal* cPlayerBridgeRoad::createDeliveryGoal()
{
    return new cDeliveryBridgeGoal(-1, getPoint1(), -1, this);
}

void cPlayerBridgeRoad::getCargoInfo(sTipInfo& info)
{
    fillBuildInfo(info, m_plan ? m_plan->getPrice() : m_price, false);
}

void cPlayerBridgeRoad::getPriceInfo(sTipInfo& info)
{
    fillReachInfo(info, false);
}

std::vector<int32_t> cPlayerBridgeRoad::getWorkPoints()
{
    // The points are copied into a local set, since the temporary plan is destroyed at the end of
    // this statement.
    const std::set<int32_t> points = cBridgeRoadPlan(*this).getPoints();
    return {points.begin(), points.end()};
}
