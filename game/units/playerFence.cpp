#include "game/units/playerFence.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelQueries.h"
#include "game/level/progressFloatExt.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/transactionManager.h"
#include "game/level/tutorialGate.h"
#include "game/units/buildFenceGoal.h"
#include "game/units/deliveryFenceGoal.h"
#include "game/units/fencePlan.h"
#include "game/widgets/flyingNumber.h"
#include "game/widgets/newControlEffect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kUpgradeWorkType = 14;

cPlayerFence* ownerOf(Engine::cButtonPrototype* tile)
{
    return tile ? dynamic_cast<cPlayerFence*>(tile->getParent()) : nullptr;
}

} // namespace

cPlayerFence::cPlayerFence(Engine::cView* parent, int32_t p1, int32_t p2)
    : cFence(parent, p1, p2), m_marks(this)
{
}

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
        if (getLevel() == 0)
            tutorial->tryStep({.step = eTutorialStep::FenceArrow, .kind = eTutorialTipKind::Arrow, .target = this});
        tutorial->tryStep({.step = eTutorialStep::FenceBuild, .kind = eTutorialTipKind::Action, .target = this});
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
    return m_plan ? m_plan->isPlayerConnected() : cFence::isPlayerConnected();
}

const char* cPlayerFence::whyUnreached() const
{
    return unreachedReason(m_plan ? m_plan->getPoints() : std::set<int32_t>{getPoint1(), getPoint2()});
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
        makePlan();
        if (m_plan->isPlayerConnected()) {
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
    tile->setFlag(canBuild());
    return tile;
}

void cPlayerFence::onPlaceTileEnter(Engine::cButtonPrototype* tile)
{
    if (cPlayerFence* fence = ownerOf(tile)) {
        fence->makePlan();
        fence->m_plan->setTilesState(static_cast<int32_t>(Engine::eButtonState::Hover));
    }
}

void cPlayerFence::onPlaceTileLeave(Engine::cButtonPrototype* tile)
{
    if (cPlayerFence* fence = ownerOf(tile)) {
        fence->makePlan();
        fence->m_plan->setTilesState(static_cast<int32_t>(Engine::eButtonState::Normal));
    }
}

void cPlayerFence::setTilesState(int32_t state)
{
    cFence::setTilesState(state);
    if (state != static_cast<int32_t>(Engine::eButtonState::Hover) || isClickable() || !isIdle())
        return;
    for (cTileButton* tile : getTiles())
        tile->setColor(getDisabledColor());
}

// ---- the pointer -----------------------------------------------------------

void cPlayerFence::onMouseEnter()
{
    cFence::onMouseEnter();
    cLevel* map = activeLevel();
    iLevelView* screen = getLevelView();
    if (!map || !screen || screen->isCatapultAiming())
        return;
    auto* planner = dynamic_cast<iRoadPlanner*>(map->getWayPointObject(getPoint1()));
    if (!screen->isDraggingRoad()) {
        if (getLevel() == 0 && isIdle())
            makePlan();
        if (!isPlayerConnected() && planner) {
            planner->startRoadPlan(-1);
            planner->hideRoadCursor();
        }
        return;
    }
    cLevelObject* dragged = screen->getDraggedRoad();
    const auto* road = dynamic_cast<const iRoad*>(dragged);
    if (dragged)
        dragged->hide();
    if (planner && road) {
        planner->startRoadPlan(road->getP1());
        planner->hideRoadCursor();
    }
}

void cPlayerFence::onMouseLeave()
{
    cFence::onMouseLeave();
    if (m_plan) {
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
        if (canBuild() && m_plan) {
            m_plan->build();
            m_plan->refreshViews();
        } else if (!canUpgrade() && getLevel() < static_cast<int32_t>(getLevels().size()) - 1) {
            const int32_t men = getMenNeeded(kUpgradeWorkType);
            if (iControlPanel* panel = getControlPanel())
                panel->showLack(getUpgradePrice(), men < 0 ? 0 : men);
        } else if (isIdle() && !isPlayerConnected()) {
            // Paid for, but no road of the player's reaches the line: the
            // panel says so, and the click must not pass in silence.
            if (const cGameSounds* sounds = getGameSounds())
                sounds->play("wrong_action");
        }
        return;
    }
    const cLevel* map = activeLevel();
    const int32_t p1 = getPoint1();
    if (map && p1 >= 0 && p1 < map->getPointCount() && !map->getPoints()[static_cast<std::size_t>(p1)].playerConnected)
        if (iWayPoint* wayPoint = wayPointAt(p1))
            wayPoint->buildRoadPlan();
}

// ---- hover information -----------------------------------------------------

void cPlayerFence::getCargoInfo(sTipInfo& info)
{
    if (!isVisible())
        return;
    if (!isIdle()) {
        info.clear();
        info.m_extraAmount = 0;
        info.m_text = gameString(getLevel() == 0 ? "in_progress_of_building" : "in_progress_of_improvement");
        return;
    }
    if (getLevel() == 0) {
        info.m_text = gameString("build");
        info.m_amounts = m_plan ? m_plan->getPrice() : m_price;
        info.m_extraAmount = 0;
        info.m_compareWithLevel = true;
    } else if (getLevel() == 1) {
        info.m_text = L" ";
    }
}

void cPlayerFence::getPriceInfo(sTipInfo& info)
{
    info.m_amounts = sResources{};
    info.m_extraAmount = 0;
    info.m_compareWithLevel = false;
    info.m_text = L" ";
    if (getLevel() == 0 && isIdle() && isVisible() && !isPlayerConnected()) {
        // The price above is all the panel would show, and a click does
        // nothing until a road reaches the line: say what is missing.
        info.m_text = gameString(whyUnreached());
        return;
    }
    if (getLevel() != 1 || isPlayerConnected())
        return;
    const cLevel* map = activeLevel();
    const auto* planner = map ? dynamic_cast<const iRoadPlanner*>(map->getWayPointObject(getPoint1())) : nullptr;
    sResources price;
    if (!planner || !planner->getRoadPlanPrice(price) || price.getTotal(true) <= 0)
        return;
    info.m_amounts = price;
    info.m_compareWithLevel = true;
    info.m_text = gameString("road");
}

// ---- target ----------------------------------------------------------------

void cPlayerFence::destroy()
{
    aTarget::destroy();
    damage(1);
}

// ---- the order -------------------------------------------------------------

sResources cPlayerFence::findLack(const std::vector<cLevelObject*>& storages) const
{
    return cSupplyCheck().take(m_price, storages, getPoint1());
}

void cPlayerFence::showSpent(const sResources& price)
{
    if (!Engine::getResourceManager())
        return;
    Vector2 position = getPosition();
    Vector2 offset{1.0f, 0.0f};
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        const int32_t amount = price.amounts[static_cast<std::size_t>(kind)];
        if (amount <= 0)
            continue;
        position.x += offset.x;
        position.y += offset.y;
        new cFlyingNumber(this, position, -amount, kind, false);
        offset.x = -(std::fabs(offset.x) + 50.0f) * (offset.x < 0.0f ? -1.0f : 1.0f);
    }
}

bool cPlayerFence::createUpgradeGoals()
{
    cLevel* map = activeLevel();
    if (!map)
        return false;
    clearDelivered();
    resetDeliveryCapacity();
    std::vector<cLevelObject*> storages;
    map->getStoragesByDistance(storages, getPoint1());
    if (storages.empty())
        return false;

    // The check before anything is taken: a line the level cannot pay is
    // not ordered at all, and the player is shown what is lacking.
    const sResources lack = findLack(storages);
    if (lack.getTotal(true) > 0) {
        if (iControlPanel* panel = getControlPanel())
            panel->showLack(lack, 0);
        return false;
    }

    const int32_t transaction = nextTransactionId();
    showSpent(m_price);
    bool delivered = false;
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        int32_t needed = getNeededAmount(kind);
        if (needed <= 0)
            continue;
        for (cLevelObject* storage : storages) {
            if (needed <= 0)
                break;
            const auto* cargo = dynamic_cast<const cCargoStorage*>(storage);
            if (!cargo || cargo->getCargo().amounts[static_cast<std::size_t>(kind)] <= 0)
                continue;
            const int32_t given = createDeliveryGoalForBuilding(storage, kind, needed, transaction);
            delivered = delivered || given > 0;
            needed -= given;
        }
        if (needed > 0)
            createDeliveryGoalsForLoadingMen(kind, transaction, needed);
    }
    if (delivered)
        setDelivering();
    else
        setUpgrading();
    cUpgradableUnit::createUpgradeGoals();
    const int32_t builders = getMenNeeded(kUpgradeWorkType);
    for (int32_t i = 0; i < builders; ++i) {
        auto* goal = new cBuildFenceGoal(getPoint1(), this);
        goal->setTransactionId(transaction);
        map->getTransactionManager()->addGoal(goal);
    }
    m_marks.showTick();
    return true;
}

int32_t cPlayerFence::getNeededAmount(int32_t kind)
{
    return kind >= 0 && kind < kCargoTypeCount ? m_price.amounts[static_cast<std::size_t>(kind)] : 0;
}

iGoal* cPlayerFence::createDeliveryGoal()
{
    return new cDeliveryFenceGoal(-1, getPoint1(), -1, this);
}

std::vector<iMan*>::iterator cPlayerFence::findMan(iMan* man)
{
    auto found = cUpgradableUnit::findMan(man);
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
    if (getWorkCount() != getMenNeeded(kUpgradeWorkType))
        return;
    {
        cFencePlan plan(*this);
        plan.finishBuilding();
    }
    if (cLevel* map = activeLevel())
        map->onBarriersChanged();
}

void cPlayerFence::finishUpgrade()
{
    m_marks.hideTick();
    cFence::finishUpgrade();
}

bool cPlayerFence::damage(int32_t amount)
{
    if (!isIdle())
        return false;
    setLevel(getLevel() - amount);
    if (getLevel() > 0)
        return true;
    setLevel(0);
    setArcTypes(static_cast<int32_t>(eArcType::PlayerFencePlan));
    resetPlayerFenceFlags();
    if (cLevel* map = activeLevel()) {
        map->updateConnections(false);
        map->onBarriersChanged();
    }
    return true;
}
