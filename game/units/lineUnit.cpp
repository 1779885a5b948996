/*
 * Implements an object stretched between two way points, whose state is shared between its upgrade
 * level and the type of the arc joining its ends. orderBuild checks the supplies, then creates the
 * delivery and building goals; finishUpgrade and damageTo refresh the level's connections when the
 * line is completed or broken. Changes that make the drawn tiles stale clear m_tilesBuilt. The
 * panel methods fill a tip from the same level and idle state, and geometry questions are passed
 * on to arcEnds.
 */
#include "game/units/lineUnit.h"

#include "engine/core/resourceManager.h"
#include "engine/ui/picture.h"
#include "game/common/gameStrings.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/savedRecord.h"
#include "game/level/transactionManager.h"
#include "game/level/roadGestureSeam.h"
#include "game/units/arcEnds.h"
#include "game/units/lineUpgrade.h"
#include "game/widgets/flyingNumber.h"

#include <algorithm>

cLineUnit::cLineUnit(Engine::cView* parent, int32_t p1, int32_t p2) : cLevelObject(parent), m_p1(p1), m_p2(p2)
{
    createProgressBar(this);
}

// The tiles and prototypes are children: they go with the view.
cLineUnit::~cLineUnit() = default;

// ---- settings, ends and record ---------------------------------------------

void cLineUnit::load(const Engine::iXmlNode& node)
{
    cLevelObject::load(node);
    loadProgress(node);
    aTarget::load();
    loadUpgrades<cLineUpgrade>(node, getLevels());
}

// The base part is written first and the ends after it. restore reads in the same order, so the
// two must change together.
void cLineUnit::save(Engine::iArch& arch)
{
    cLevelObject::save(arch);
    savedRecord::sEndsRecord record{m_p1, m_p2};
    savedRecord::transfer(arch, record);
}

void cLineUnit::restore(Engine::iArch& arch)
{
    cLevelObject::restore(arch);
    // Both ends read before either changes: a short record leaves the line
    // as it was. Ends outside the level are never used (the line stays
    // hidden).
    savedRecord::sEndsRecord record;
    savedRecord::transfer(arch, record);
    m_p1 = record.p1;
    m_p2 = record.p2;
}

void cLineUnit::setPoints(int32_t p1, int32_t p2)
{
    m_p1 = p1;
    m_p2 = p2;
    m_tilesBuilt = false;
}

// Valid ends are two different indexes below the point count: with 10 points, 0 and 9 pass, while
// 3 and 3 or 9 and 10 do not.
bool cLineUnit::hasValidEnds() const
{
    const cLevel* level = activeLevel();
    return level && m_p1 >= 0 && m_p2 >= 0 && m_p1 != m_p2 && m_p1 < level->getPointCount()
        && m_p2 < level->getPointCount();
}

void cLineUnit::setArcType(int32_t type)
{
    // Only ends outside the level are passed over: there is no arc to set.
    arcEnds::setArcType(m_p1, m_p2, type);
}

bool cLineUnit::isPlayerConnected() const
{
    // The plain test of the ends has its own name, so it stays available where isPlayerConnected
    // is overridden.
    return areEndsReached();
}

bool cLineUnit::areEndsReached() const
{
    // An end outside the level is no point the roads reach.
    return arcEnds::isPlayerConnected(m_p1, m_p2);
}

std::vector<int32_t> cLineUnit::getWorkPoints()
{
    return {m_p1, m_p2};
}

void cLineUnit::refreshEndWayPoints()
{
    arcEnds::refreshWayPoints(m_p1, m_p2);
}

// ---- view ------------------------------------------------------------------

void cLineUnit::applyButtonState(Engine::eButtonState state)
{
    arcEnds::applyClickableLook(*this, state);
}

void cLineUnit::placeOverSegment(const Vector2& centre, const Vector2& size, float angleDegrees)
{
    setPosition(centre);
    setSize(size);
    setAngle(angleDegrees);
    if (Engine::cPicture* overlay = getOverlay()) {
        overlay->setSize(size);
        overlay->setAngle(angleDegrees);
    }
}

// ---- target and damage -----------------------------------------------------

Vector2 cLineUnit::getTargetPosition(bool onScreen)
{
    return toTargetSpace(arcEnds::midpoint(m_p1, m_p2), onScreen);
}

Vector2 cLineUnit::getTargetPoint(const Vector2& reference, float radius, bool onScreen)
{
    return toTargetSpace(arcEnds::hitPoint(m_p1, m_p2, reference, radius), onScreen);
}

bool cLineUnit::isInDamageArea(const Vector2& point, float radius)
{
    // At level 0 nothing is standing, so no blast reaches the line.
    return getLevel() != 0 && arcEnds::isInBlast(m_p1, m_p2, point, radius);
}

void cLineUnit::destroy()
{
    aTarget::destroy();
    damage(1);
}

// A line being worked on takes no damage and answers false. At level 2, an amount of 1 leaves
// level 1 and the arc untouched. At level 1, an amount of 3 gives -2, which is set to 0, and the
// line breaks down. Both answer true.
bool cLineUnit::damageTo(int32_t amount, int32_t brokenType)
{
    if (!isIdle())
        return false;
    setLevel(getLevel() - amount);
    if (getLevel() > 0)
        return true;
    setLevel(0);
    // The arc type changes before updateConnections, so the refresh works from the broken line.
    setArcType(brokenType);
    m_tilesBuilt = false;
    onBrokenDown();
    if (cLevel* level = activeLevel()) {
        level->updateConnections(false);
        level->onBarriersChanged();
    }
    return true;
}

void cLineUnit::finishUpgrade()
{
    // Cleared before the base finishes the upgrade, so a view update from there on finds the tiles
    // out of date.
    m_tilesBuilt = false;
    cUpgradableUnit::finishUpgrade();
    if (cLevel* level = activeLevel())
        level->updateConnections(false);
}

// ---- the player's line: its panel ------------------------------------------

void cLineUnit::fillBuildInfo(sTipInfo& info, const sResources& linePrice, bool namesTheWork)
{
    // A hidden line leaves the tip exactly as the caller passed it.
    if (!isVisible())
        return;
    if (!isIdle() && !namesTheWork) {
        info.m_text = L" ";
        return;
    }
    if (!isIdle()) {
        info.clear();
        info.m_extraAmount = 0;
        // Work at level 0 is a first build; from level 1 on it is an improvement.
        info.m_text = gameString(getLevel() == 0 ? "in_progress_of_building" : "in_progress_of_improvement");
        return;
    }
    if (getLevel() == 0) {
        info.m_text = gameString("build");
        info.m_amounts = linePrice;
        info.m_extraAmount = 0;
        info.m_compareWithLevel = true;
    } else if (getLevel() == 1) {
        // Just the text is blanked; amounts already in the tip stay. Higher levels change nothing
        // at all.
        info.m_text = L" ";
    }
}

// The tip is blanked first, so each early return leaves an empty one. A price appears just for a
// line at level 1 that the roads do not reach and whose first end has a road plan.
void cLineUnit::fillReachInfo(sTipInfo& info, bool roadOnlyAtAPrice)
{
    info.m_amounts = sResources{};
    info.m_extraAmount = 0;
    info.m_compareWithLevel = false;
    info.m_text = L" ";
    // Reached as the line says it is: a fence holding the plan of the line
    // it was built with is reached when that line is.
    if (getLevel() != 1 || isPlayerConnected())
        return;
    const cLevel* level = activeLevel();
    const auto* planner = level ? dynamic_cast<const iRoadPlanner*>(level->getWayPointObject(m_p1)) : nullptr;
    sResources price;
    if (!planner || !planner->getRoadPlanPrice(price))
        return;
    // A plan that costs nothing more is a road already ordered: a fence
    // then shows no price at all, a bridge road its road with the price.
    if (roadOnlyAtAPrice && price.getTotal(true) <= 0)
        return;
    info.m_amounts = price;
    info.m_compareWithLevel = true;
    info.m_text = gameString("road");
}

// ---- the player's line: its order ------------------------------------------

bool cLineUnit::orderBuild(const sResources& price)
{
    // What was delivered before is cleared ahead of the checks, so a refused order clears it too.
    clearDelivered();
    resetDeliveryCapacity();
    const int32_t point = getPoint();
    cLevel* level = activeLevel();
    if (point == -1 || !level || !level->getTransactionManager())
        return false;
    std::vector<cLevelObject*> storages;
    level->getStoragesByDistance(storages, point);
    if (storages.empty())
        return false;

    // The check, before anything changes: the storages reached and the
    // loading men who can bring their goods here cover every kind.
    sResources needed;
    for (int32_t k = 0; k < kCargoTypeCount; ++k)
        needed.amounts[static_cast<std::size_t>(k)] = std::max(0, price.amounts[static_cast<std::size_t>(k)]);
    // If a kind needs 5 and 3 can be brought, the lack is 2 and the order is refused with that
    // number. No goal has been created by then.
    const sResources lack = cSupplyCheck().take(needed, storages, point);
    if (lack.getTotal(true) > 0) {
        refuseOrder(lack);
        return false;
    }

    // The commit.
    const int32_t transaction = nextTransactionId();
    const Vector2 position = getPosition();
    int32_t spent = 0;
    bool delivered = false;
    for (int32_t k = 0; k < kCargoTypeCount; ++k) {
        int32_t left = needed.amounts[static_cast<std::size_t>(k)];
        if (left <= 0)
            continue;
        if (Engine::getResourceManager())
            new cFlyingNumber(this, Vector2{position.x + spentNumberOffset(spent), position.y}, -left, k, false);
        // Counts the kinds shown so far, so that each flying number gets its own sideways offset.
        ++spent;
        for (cLevelObject* storage : storages) {
            if (left <= 0)
                break;
            const auto* cargo = dynamic_cast<const cCargoStorage*>(storage);
            if (!cargo || cargo->getCargo().amounts[static_cast<std::size_t>(k)] <= 0)
                continue;
            // Each storage covers what it can. With 5 needed, a first storage giving 3 leaves 2
            // for the next; once nothing is left the loop stops. Whatever the storages do not
            // cover is asked of the loading men below.
            const int32_t given = createDeliveryGoalForBuilding(storage, k, left, transaction);
            delivered = delivered || given > 0;
            left -= given;
        }
        if (left > 0)
            createDeliveryGoalsForLoadingMen(k, transaction, left);
    }
    // Goods from a storage put the line into the delivering state first. A line that costs nothing
    // draws on no storage and goes straight to upgrading.
    if (delivered)
        setDelivering();
    else
        setUpgrading();
    cUpgradableUnit::createUpgradeGoals();
    cTransactionManager& queue = *level->getTransactionManager();
    // One goal is queued for each builder needed. If a goal cannot be made the loop stops, but the
    // order stands and the answer is still true.
    const int32_t builders = getMenNeeded(kUpgradeWorkType);
    for (int32_t i = 0; i < builders; ++i) {
        iGoal* goal = createBuildGoal(point);
        if (!goal)
            break;
        goal->setTransactionId(transaction);
        queue.addGoal(goal);
    }
    return true;
}

void cLineUnit::showRoadPlansOnHover()
{
    cLevel* level = activeLevel();
    iLevelView* screen = getLevelView();
    if (!level || !screen || screen->isCatapultAiming())
        return;
    auto* planner = dynamic_cast<iRoadPlanner*>(level->getWayPointObject(m_p1));
    const iRoadGesture* gesture = levelRoadGesture();
    // With no road being dragged, an idle unbuilt line shows its own plan, and a line the roads do
    // not reach also starts the road plan of its first end. The -1 stands where the dragging case
    // below passes the road's first point.
    if (!gesture || !gesture->isDraggingRoad()) {
        if (getLevel() == 0 && isIdle())
            showOwnPlan();
        if (!isReachedForPlans() && planner) {
            planner->startRoadPlan(-1);
            planner->hideRoadCursor();
        }
        return;
    }
    cLevelObject* dragged = gesture->getDraggedRoad();
    if (!dragged)
        return;
    // The dragged road is hidden even when no planner stands at the first end; the plan from its
    // first point then takes its place if there is one.
    dragged->hide();
    if (const auto* road = dynamic_cast<const iRoad*>(dragged); road && planner) {
        planner->startRoadPlan(road->getP1());
        planner->hideRoadCursor();
    }
}
