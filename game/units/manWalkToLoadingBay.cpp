/*
 * Ends a man's walk to the bay by passing control to the goal he holds on arrival. A delivery goal
 * resumes at its source. A load goal takes cargo from the object at the man's point, turns from
 * its source to a storage, and starts his next walk.
 */
#include "game/units/manWalkToLoadingBay.h"

#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/levelObject.h"
#include "game/level/level.h"
#include "game/units/goal.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

namespace {

int32_t firstPointOf(cLevel& level, cLevelObject* object)
{
    if (const auto* building = dynamic_cast<const iBuilding*>(object))
        return building->getPoint();
    // An object that is no iBuilding gets the first point the level lists for it, or -1 for an
    // empty list.
    const std::vector<int32_t> points = level.getBuildingPoints(object);
    return points.empty() ? -1 : points.front();
}

} // namespace

void takeLoadAtSource(cMan& man, cGoal& goal)
{
    cLevel* level = activeLevel();
    const int32_t p = man.getPointIndex();
    cLevelObject* object = level ? level->getObjectAt(p) : nullptr;
    if (!object) {
        goal.cancel();
        return;
    }
    auto* mill = dynamic_cast<iMill*>(object);
    if (mill && mill->getLoadingMen() < 1) {
        goal.cancel();
        return;
    }
    cLevelObject* target = level->getNearestStorage(&man, p, true);
    if (!target) {
        goal.cancel();
        return;
    }
    goal.setDstPoint(firstPointOf(*level, target));
    auto* storage = dynamic_cast<cCargoStorage*>(object);
    if (!storage || man.loadCargoFrom(goal.getCargoType(), *storage) < 1) {
        goal.cancel();
        return;
    }
    // Only a load of at least 1 lowers the mill's count; the cancels above leave it unchanged.
    if (mill)
        mill->decLoadingMen();
    goal.setGoingToSrc(false);
    if (!man.walkToBuilding(dynamic_cast<const iBuilding*>(target), false))
        goal.cancel();
    // Reached even when the walk is refused, because the man has already loaded from this storage.
    storage->updateView(false);
}

void cManWalkToLoadingBay::onEnd()
{
    releaseSound();
    cMan* walker = getMan();
    iGoal* held = walker->getGlobalGoal();
    if (!held) {
        walker->waitTask(true);
        return;
    }
    auto* goal = dynamic_cast<cGoal*>(held);
    if (held->isDeliveryGoal()) {
        // Set before onSrc(), so the goal resumes with the man marked as at the bay.
        if (auto* bayGoal = dynamic_cast<iLoadingBayGoal*>(held))
            bayGoal->setOnLoadingBay(true);
        if (goal)
            goal->onSrc();
        return;
    }
    if (goal && goal->getType() == static_cast<int32_t>(eGoalType::Load))
        takeLoadAtSource(*walker, *goal);
}
