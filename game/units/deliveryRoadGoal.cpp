/*
 * Serves road segments, fences and bridge roads with three classes that share one unload: the
 * cargo goes to the target object, and the man is then told to wait instead of being arranged
 * anew. A segment's delivery uses the plain pick-up and the destination given at creation. Fences
 * and bridge roads go through pickUpForLine(), which settles the destination only after the man
 * has loaded.
 */
#include "game/units/deliveryRoadGoal.h"

#include "game/level/level.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/units/deliveryBridgeGoal.h"
#include "game/units/deliveryFenceGoal.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

#include <string>

cDeliveryRoadGoal::cDeliveryRoadGoal(int32_t src, int32_t dst, int32_t cargoType, cLevelObject* unit)
    : cDeliveryGoal(src, dst, cargoType)
{
    setType(static_cast<int32_t>(eGoalType::DeliveryRoad));
    setTargetObject(unit);
    // The cast fails for a null unit and for a fence or bridge road that is no segment; those get
    // no reference back to the goal.
    if (auto* segment = dynamic_cast<iRoadSegment*>(unit))
        segment->setDeliveryGoal(this);
}

cDeliveryRoadGoal::~cDeliveryRoadGoal()
{
    if (auto* segment = dynamic_cast<iRoadSegment*>(getTargetObject()))
        if (segment->getDeliveryGoal() == this)
            segment->setDeliveryGoal(nullptr);
}

bool cDeliveryRoadGoal::assign(iMan* man)
{
    unitTrace(L"cDeliveryRoadGoal::assign()");
    return cDeliveryGoal::assign(man);
}

bool cDeliveryRoadGoal::checkTransaction(int32_t)
{
    const auto* segment = dynamic_cast<const iRoadSegment*>(getTargetObject());
    // True means wait, so a target that has gone keeps the goal waiting as well.
    return !segment || !segment->isFirstSegment();
}

void cDeliveryRoadGoal::doFinalWork()
{
    cUpgradableUnit* unit = unitOf(getTargetObject());
    cMan* man = getMan();
    if (!unit || !man) {
        // The segment went while he carried its cargo: the load goes back.
        cancel();
        return;
    }
    unloadInto(*man, *unit);
    man->waitTask(true);
}

// ---- fence and bridge road ---------------------------------------------

cDeliveryFenceGoal::cDeliveryFenceGoal(int32_t src, int32_t dst, int32_t cargoType, cLevelObject* unit)
    : cDeliveryRoadGoal(src, dst, cargoType, unit)
{
    setType(static_cast<int32_t>(eGoalType::DeliveryFence));
}

bool cDeliveryFenceGoal::assign(iMan* man)
{
    unitTrace(L"cDeliveryFenceGoal::assign()");
    return cDeliveryRoadGoal::assign(man);
}

void cDeliveryFenceGoal::onSrc()
{
    pickUpForLine(L"cDeliveryFenceGoal", false);
}

void cDeliveryFenceGoal::pickUpForLine(const wchar_t* owner, bool bridge)
{
    cGoal::onSrc();
    cLevelObject* provider = getLevelObject(getSrcPoint());
    if (!provider) {
        cancel();
        return;
    }
    if (goToLoadingBay(provider))
        return;
    if (pickUpLocked(owner) < 0)
        return;
    cLevelObject* target = getTargetObject();
    const eLevelObjectType type = target ? target->getTypeId() : eLevelObjectType::Unused;
    const bool rightKind = bridge ? isBridgeRoadType(type) : isFenceType(type);
    auto* line = dynamic_cast<iWorkLine*>(target);
    cMan* man = getMan();
    if (!rightKind || !line) {
        cancel();
        return;
    }
    cLevel* level = activeLevel();
    // A missing level gives the same negative result as a line without a usable point, so one test
    // covers both.
    const int32_t point = !level ? -1
        : bridge               ? level->getNearestBridgeRoadPoint(man, getSrcPoint(), *line)
                               : level->getNearestFencePoint(man, getSrcPoint(), *line, true);
    if (point < 0) {
        cancel();
        return;
    }
    // The point was measured from the source, where the man stands now, and replaces the
    // destination given at creation.
    setDstPoint(point);
    setGoingToSrc(false);
    if (!man->walkTo(point, false))
        cancel();
}

cDeliveryBridgeGoal::cDeliveryBridgeGoal(int32_t src, int32_t dst, int32_t cargoType, cLevelObject* unit)
    : cDeliveryFenceGoal(src, dst, cargoType, unit)
{
    // The base constructors run first and each sets its own type, so the type set here, in the
    // outermost class, is the one that remains.
    setType(static_cast<int32_t>(eGoalType::DeliveryBridge));
}

bool cDeliveryBridgeGoal::assign(iMan* man)
{
    unitTrace(L"cDeliveryBridgeGoal::assign()");
    // Passes over the fence class's assign(), which keeps its trace line out of a bridge
    // delivery's trace.
    return cDeliveryRoadGoal::assign(man);
}

void cDeliveryBridgeGoal::onSrc()
{
    pickUpForLine(L"cDeliveryBridgeGoal", true);
}
