/*
 * Lets the player order and build a fence by whole lines, with a plan object standing for the line
 * a segment belongs to. The plan is made on demand by updateView(), the place tiles or
 * showOwnPlan(), and is dropped when the pointer leaves; while it exists, it answers connection
 * and price questions for the line instead of the single segment. A click orders through the plan
 * or shows what is lacking. Arriving workers are counted, and the last one finishes the line
 * through a freshly gathered plan.
 */
#include "game/units/playerFence.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "game/level/buildingsSeam.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelQueries.h"
#include "game/level/progressFloatExt.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/units/buildFenceGoal.h"
#include "game/units/deliveryFenceGoal.h"
#include "game/units/fencePlan.h"
#include "game/widgets/newControlEffect.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Gives null both for no tile and for a tile whose parent is not a player fence, so the tile
// callbacks need one check only.
cPlayerFence* ownerOf(Engine::cButtonPrototype* tile)
{
    return tile ? dynamic_cast<cPlayerFence*>(tile->getParent()) : nullptr;
}

} // namespace

cPlayerFence::cPlayerFence(Engine::cView* parent, int32_t p1, int32_t p2)
    : cFence(parent, p1, p2), m_marks(this)
{
}

// Defined here, where cFencePlan is complete, because unique_ptr needs the full type to delete the
// plan.
cPlayerFence::~cPlayerFence() = default;

void cPlayerFence::load(const Engine::iXmlNode& node)
{
    cFence::load(node);
    m_marks.load(node, getProgressBar());
}

void cPlayerFence::update()
{
    cLevelObject::update();
    if (iTutorialManager* tutorial = getTutorialManager()) {
        // The arrow step is offered only while the fence is unbuilt; the action step is tried at
        // any level.
        if (getLevel() == 0)
            tutorial->tryStep({.step = eTutorialStep::FenceArrow, .kind = eTipKind::Arrow, .target = this});
        tutorial->tryStep({.step = eTutorialStep::FenceBuild, .kind = eTipKind::Action, .target = this});
    }
}

// ---- the plan --------------------------------------------------------------

void cPlayerFence::makePlan()
{
    if (!m_plan)
        m_plan = std::make_unique<cFencePlan>(*this);
}

void cPlayerFence::dropPlan()
{
    m_plan.reset();
}

std::vector<int32_t> cPlayerFence::getWorkPoints()
{
    const cFencePlan line(*this);
    std::vector<int32_t> points(line.getPoints().begin(), line.getPoints().end());
    // A fence outside any planned line (built, or between two built ones)
    // is worked at from its own ends.
    return points.empty() ? cFence::getWorkPoints() : points;
}

bool cPlayerFence::isPlayerConnected() const
{
    // The answer depends on whether a plan exists: with one, it is the plan's; without one, the
    // fence's own. Making or dropping the plan can therefore change the result, and with it
    // canBuild().
    return m_plan ? m_plan->isPlayerConnected() : cFence::isPlayerConnected();
}

bool cPlayerFence::canBuild()
{
    return isIdle() && canUpgrade() && isPlayerConnected();
}

// ---- view ------------------------------------------------------------------

void cPlayerFence::updateView(bool hideIt)
{
    cFence::updateView(hideIt);
    bool clickable = false;
    if (getLevel() == 0 && canUpgrade() && isIdle()) {
        // The plan is made before the connection is asked, so the clickable flag follows the
        // plan's answer rather than this one segment's.
        makePlan();
        if (m_plan->isPlayerConnected()) {
            // The effect marks the change to clickable, so a fence that is clickable already does
            // not start it again. It is also left out when there is no resource manager.
            if (!isClickable() && isVisible() && Engine::getResourceManager())
                new cNewControlEffect(this, getBoundingRect(), getDeep() + 1.0f, kUpAvailEffect);
            clickable = true;
        }
    }
    setClickable(clickable);
    // The look follows the new clickable flag; the visibility stays as the
    // fence's view left it.
    cLevelObject::updateView(!isVisible());
}

cTileButton* cPlayerFence::createPlaceTile()
{
    cTileButton* tile = cFence::createPlaceTile();
    tile->setOnEnter(onPlaceTileEnter);
    tile->setOnLeave(onPlaceTileLeave);
    // This flag is worked out once, as the tile is made, and this method does not follow later
    // changes.
    tile->setFlag(canBuild());
    return tile;
}

void cPlayerFence::onPlaceTileEnter(Engine::cButtonPrototype* tile)
{
    if (cPlayerFence* fence = ownerOf(tile)) {
        // The plan may not exist yet when the pointer reaches a tile, so it is made first. The
        // hover look then goes through the plan rather than to this fence alone.
        fence->makePlan();
        fence->m_plan->setTilesState(static_cast<int32_t>(Engine::eButtonState::Hover));
    }
}

void cPlayerFence::onPlaceTileLeave(Engine::cButtonPrototype* tile)
{
    if (cPlayerFence* fence = ownerOf(tile)) {
        // The plan is made again if it has been dropped by now; without that, the next line would
        // go through a null pointer.
        fence->makePlan();
        fence->m_plan->setTilesState(static_cast<int32_t>(Engine::eButtonState::Normal));
    }
}

void cPlayerFence::setTilesState(int32_t state)
{
    cFence::setTilesState(state);
    // The disabled colour is laid over the hover look only. A clickable fence, or one that is not
    // idle, keeps the colours the base class gave it.
    if (state != static_cast<int32_t>(Engine::eButtonState::Hover) || isClickable() || !isIdle())
        return;
    for (cTileButton* tile : getTiles())
        tile->setColor(getDisabledColor());
}

// ---- the pointer -----------------------------------------------------------

void cPlayerFence::onMouseEnter()
{
    cFence::onMouseEnter();
    showRoadPlansOnHover();
}

void cPlayerFence::onMouseLeave()
{
    cFence::onMouseLeave();
    if (m_plan) {
        // The state must be passed on before the plan is dropped, because the plan is the way to
        // the tiles it covers.
        m_plan->setTilesState(static_cast<int32_t>(getButtonState()));
        dropPlan();
    }
    if (iWayPoint* wayPoint = wayPointAt(getPoint1()))
        wayPoint->cancelRoadPlan();
}

void cPlayerFence::onMouseDown()
{
    cFence::onMouseDown();
    if (getLevel() == 0) {
        // An unbuilt fence has two answers to a click. If it can be built and a plan exists, the
        // plan is ordered and its views refreshed. If it cannot be upgraded although a higher
        // level exists, the lack is shown: with two levels, level 0 is below 2 - 1 = 1, so the
        // panel appears. A fence that can be upgraded but is busy or not connected does neither.
        if (canBuild() && m_plan) {
            m_plan->build();
            m_plan->refreshViews();
        } else if (!canUpgrade() && getLevel() < static_cast<int32_t>(getLevels().size()) - 1) {
            // A negative number of men is shown as 0.
            const int32_t men = getMenNeeded(kUpgradeWorkType);
            if (iControlPanel* panel = getControlPanel())
                panel->showLack(getUpgradePrice(), men < 0 ? 0 : men);
        }
        return;
    }
    const cLevel* level = activeLevel();
    const int32_t p1 = getPoint1();
    // The range test guards the index into the points. The road plan is asked for only when point
    // 1 is not yet connected to the player.
    if (level && p1 >= 0 && p1 < level->getPointCount()
        && !level->getPoints()[static_cast<std::size_t>(p1)].playerConnected)
        if (iWayPoint* wayPoint = wayPointAt(p1))
            wayPoint->buildRoadPlan();
}

// ---- hover information -----------------------------------------------------

void cPlayerFence::getCargoInfo(sTipInfo& info)
{
    fillBuildInfo(info, m_plan ? m_plan->getPrice() : m_price, true);
}

void cPlayerFence::getPriceInfo(sTipInfo& info)
{
    fillReachInfo(info, true);
}

// ---- the order -------------------------------------------------------------

bool cPlayerFence::createUpgradeGoals()
{
    // A refused order returns before the tick is shown, so the tick stands for an order that was
    // really placed.
    if (!orderBuild(m_price))
        return false;
    m_marks.showTick();
    return true;
}

void cPlayerFence::refuseOrder(const sResources& lack)
{
    // A line the level cannot pay is not ordered at all, and the player is
    // shown what is lacking.
    if (iControlPanel* panel = getControlPanel())
        panel->showLack(lack, 0);
}

float cPlayerFence::spentNumberOffset(int32_t nth) const
{
    // +1, -50, +51, -100, +101 ...: each kind on the other side, 50 further.
    return nth % 2 == 0 ? 1.0f + 50.0f * static_cast<float>(nth / 2) : -50.0f * static_cast<float>((nth + 1) / 2);
}

iGoal* cPlayerFence::createBuildGoal(int32_t point)
{
    return new cBuildFenceGoal(point, this);
}

int32_t cPlayerFence::getNeededAmount(int32_t kind)
{
    // A kind outside the cargo table needs nothing, which also keeps the index within the array.
    return kind >= 0 && kind < kCargoTypeCount ? m_price.amounts[static_cast<std::size_t>(kind)] : 0;
}

iGoal* cPlayerFence::createDeliveryGoal()
{
    return new cDeliveryFenceGoal(-1, getPoint1(), -1, this);
}

std::vector<iMan*>::iterator cPlayerFence::findMan(iMan* man)
{
    auto found = cUpgradableUnit::findMan(man);
    // An unknown man is added to the workers, so this lookup changes the list and does not return
    // its end. The iterator is taken again after push_back(), which may move the vector's storage
    // and leave the old one invalid.
    if (found == getWorkingMen().end()) {
        getWorkingMen().push_back(man);
        found = getWorkingMen().end() - 1;
    }
    m_marks.placeBar(getProgressBar(), man);
    return found;
}

void cPlayerFence::onWorkerArrived()
{
    ++getWorkCount();
    // The exact match lets the line be finished once, by the last man: with two needed, the first
    // call returns here and the second builds.
    if (getWorkCount() != getMenNeeded(kUpgradeWorkType))
        return;
    {
        // The plan lives in its own block so that it is destroyed before the level reacts to the
        // changed barriers.
        cFencePlan plan(*this);
        plan.finishBuilding();
    }
    if (cLevel* level = activeLevel())
        level->onBarriersChanged();
}

void cPlayerFence::finishUpgrade()
{
    m_marks.hideTick();
    cFence::finishUpgrade();
}

bool cPlayerFence::damage(int32_t amount)
{
    return damageTo(amount, static_cast<int32_t>(eArcType::PlayerFencePlan));
}

void cPlayerFence::onBrokenDown()
{
    resetPlayerFenceFlags();
}
