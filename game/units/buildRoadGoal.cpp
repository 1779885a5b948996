/*
 * Takes a worker through a construction job on a road segment, a fence or a bridge road. Assigning
 * picks a point and sends him walking, the transaction check tells whether the job still stands,
 * and the final work enters him among the unit's working men and starts the building task. Road
 * goals choose between the two ends of a segment, while fence and bridge goals share one search
 * for the nearest work point. A road segment and its goal refer to each other, so both sides of
 * that link must be kept in step.
 */
#include "game/units/buildRoadGoal.h"

#include "game/level/level.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/units/buildBridgeRoadGoal.h"
#include "game/units/buildFenceGoal.h"
#include "game/units/friendMan.h"
#include "game/units/man.h"
#include "game/units/playerFence.h"
#include "game/units/unitLevel.h"

#include <memory>
#include <utility>
#include <vector>


cBuildRoadGoal::cBuildRoadGoal(int32_t dst, cLevelObject* unit) : cUpgradeGoal(dst)
{
    setType(static_cast<int32_t>(eGoalType::BuildRoad));
    setTargetObject(unit);
    auto* segment = dynamic_cast<iRoadSegment*>(unit);
    const auto* road = dynamic_cast<const iRoad*>(unit);
    // A unit that is not both a segment and a road gets no build reference, and the goal's ends
    // are not taken from it.
    if (segment && road) {
        segment->setBuildGoal(this);
        setSrcPoint(road->getP1());
        setDstPoint(road->getP2());
    }
}

cBuildRoadGoal::~cBuildRoadGoal()
{
    // Another goal made for the same segment overwrites the reference, and this goal's end must
    // not clear that newer one.
    if (auto* segment = dynamic_cast<iRoadSegment*>(getTargetObject()))
        if (segment->getBuildGoal() == this)
            segment->setBuildGoal(nullptr);
}

bool cBuildRoadGoal::assign(iMan* iman)
{
    unitTrace(L"cBuildRoadGoal::assign()");
    cGoal::assign(iman);
    auto* man = dynamic_cast<cMan*>(iman);
    cLevel* level = activeLevel();
    if (!man || !level)
        return false;
    std::vector<int32_t> toSrc;
    std::vector<int32_t> toDst;
    // A path that is found but empty counts as not reached.
    const bool srcReached =
        level->findPathFor(man, man->getPointIndex(), getSrcPoint(), toSrc, true, false, false) && !toSrc.empty();
    const bool dstReached =
        level->findPathFor(man, man->getPointIndex(), getDstPoint(), toDst, true, false, false) && !toDst.empty();
    if (srcReached) {
        // The segment is built from the end he reaches first; a tie starts
        // it from the far end of the plan.
        if (dstReached && level->getPathLength(toDst) <= level->getPathLength(toSrc)) {
            // With 120 to the source and 80 to the destination the ends swap, so the source is
            // where he starts; 80 and 80 swap too. The road's own points are turned the same way
            // to agree with the goal.
            const int32_t src = getSrcPoint();
            setSrcPoint(getDstPoint());
            setDstPoint(src);
            if (auto* road = dynamic_cast<iRoad*>(getTargetObject()))
                road->setPoints(getSrcPoint(), getDstPoint());
        }
        setMan(man);
        man->walkTo(getSrcPoint(), false);
        return true;
    }
    // Only the destination is reachable: he walks there and the ends keep their order.
    if (dstReached) {
        setMan(man);
        man->walkTo(getDstPoint(), false);
        return true;
    }
    return false;
}

bool cBuildRoadGoal::checkTransaction(int32_t)
{
    cLevelObject* target = getTargetObject();
    if (!target) {
        setCanceled(true);
        return false;
    }
    // Segments after the first pass without a delivery check; only the first one's delivery
    // decides.
    if (const auto* segment = dynamic_cast<const iRoadSegment*>(target); segment && !segment->isFirstSegment())
        return true;
    const auto* unit = dynamic_cast<const cUpgradableUnit*>(target);
    return unit && unit->isDelivering();
}

void cBuildRoadGoal::freeMan()
{
    cMan* man = getMan();
    if (!man)
        return;
    man->setGlobalGoal(nullptr);
    man->onWalkFinished();
    man->arrange();
}

void cBuildRoadGoal::doFinalWork()
{
    cLevelObject* target = getTargetObject();
    auto* segment = dynamic_cast<iRoadSegment*>(target);
    auto* unit = dynamic_cast<cUpgradableUnit*>(target);
    // Only the player's workers build roads.
    auto* builder = dynamic_cast<cFriendMan*>(getMan());
    if (!segment || !unit || !builder) {
        freeMan();
        return;
    }
    // He is listed once even if this runs again, and before the check below, so finishUpgrade
    // already finds him among the working men.
    if (unit->findMan(builder) == unit->getWorkingMen().end())
        unit->getWorkingMen().push_back(builder);
    const cLevel* level = activeLevel();
    // The road between the ends already exists, so the upgrade is closed without starting a
    // building task.
    if (level && level->isRoadBetween(getSrcPoint(), getDstPoint(), true)) {
        unit->finishUpgrade();
        freeMan();
        return;
    }
    builder->startBuildRoad(target);
}

void cBuildRoadGoal::cancel()
{
    // Fence and bridge goals inherit this; the base cancel runs only when the target is no
    // upgradable unit.
    if (auto* unit = dynamic_cast<cUpgradableUnit*>(getTargetObject())) {
        unit->finishUpgrade();
        return;
    }
    cGoal::cancel();
}

// ---- fence and bridge road -----------------------------------------------

cBuildFenceGoal::cBuildFenceGoal(int32_t dst, cLevelObject* unit) : cBuildRoadGoal(dst, unit)
{
    // The base constructor has already set the road type, and the ends too for a road segment.
    // These calls must come after it to replace them.
    setType(static_cast<int32_t>(eGoalType::BuildFence));
    setSrcPoint(-1);
    setDstPoint(dst);
}

bool cBuildFenceGoal::assignToLine(iMan* iman, bool bridge)
{
    cGoal::assign(iman);
    auto* man = dynamic_cast<cMan*>(iman);
    cLevelObject* target = getTargetObject();
    auto* line = dynamic_cast<iWorkLine*>(target);
    // The type id is needed besides the cast, because fences and bridge roads can both be work
    // lines.
    if (!man || !line || !(bridge ? isBridgeRoadType(target->getTypeId()) : isFenceType(target->getTypeId())))
        return false;
    cLevel* level = activeLevel();
    if (!level)
        return false;
    const int32_t from = man->getPointIndex();
    const int32_t point = bridge ? level->getNearestBridgeRoadPoint(man, from, *line)
                                 : level->getNearestFencePoint(man, from, *line, true);
    // A negative point means none was found, and the test stops before walkTo is called with it.
    // If the goal holds 12 and the nearest point is 7, it becomes 7 only once the walk is
    // accepted.
    if (point < 0 || !man->walkTo(point, false))
        return false;
    // Only a man who walks changes the goal's point.
    setDstPoint(point);
    setMan(man);
    return true;
}

bool cBuildFenceGoal::assign(iMan* man)
{
    unitTrace(L"cBuildFenceGoal::assign()");
    return assignToLine(man, false);
}

bool cBuildFenceGoal::checkTransaction(int32_t)
{
    const auto* unit = dynamic_cast<const cUpgradableUnit*>(getTargetObject());
    // A vanished target cancels the goal; one that is merely not delivering gives false and leaves
    // the cancel flag alone.
    if (!getTargetObject()) {
        setCanceled(true);
        return false;
    }
    return unit && unit->isDelivering();
}

void cBuildFenceGoal::doFinalWork()
{
    cLevelObject* target = getTargetObject();
    auto* unit = dynamic_cast<cUpgradableUnit*>(target);
    cMan* man = getMan();
    if (!man)
        return;
    auto* fence = dynamic_cast<cPlayerFence*>(target);
    if (!target || !unit || !isFenceType(target->getTypeId()) || !fence) {
        // Unlike the road goal, which frees the man, a wrong target here leaves him waiting.
        man->waitTask(true);
        return;
    }
    // Only the player's workers build fences.
    auto* builder = dynamic_cast<cFriendMan*>(man);
    if (!builder) {
        man->waitTask(true);
        return;
    }
    if (unit->findMan(man) == unit->getWorkingMen().end())
        unit->getWorkingMen().push_back(man);
    // The builder grows the whole line while he works on the fence.
    builder->startBuildFence(fence);
}

cBuildBridgeRoadGoal::cBuildBridgeRoadGoal(int32_t dst, cLevelObject* unit) : cBuildFenceGoal(dst, unit)
{
    // Set last, over the road and fence types that the two base constructors gave.
    setType(static_cast<int32_t>(eGoalType::BuildBridgeRoad));
}

bool cBuildBridgeRoadGoal::assign(iMan* man)
{
    unitTrace(L"cBuildBridgeRoadGoal::assign()");
    return assignToLine(man, true);
}

void cBuildBridgeRoadGoal::doFinalWork()
{
    cLevelObject* target = getTargetObject();
    auto* unit = dynamic_cast<cUpgradableUnit*>(target);
    cMan* man = getMan();
    if (!man)
        return;
    if (!target || !unit || !isBridgeRoadType(target->getTypeId())) {
        man->waitTask(true);
        return;
    }
    if (unit->findMan(man) == unit->getWorkingMen().end())
        unit->getWorkingMen().push_back(man);
    // Bridges use the ordinary upgrade task, so no cast to the player's worker class is needed as
    // it is for roads and fences.
    man->startUpgradeTask(unit);
}
