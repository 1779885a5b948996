// The enemies' goals: the base and the five kinds an enemy's definition
// names.
#include "engine/ui/control.h"
#include "game/common/vector2.h"
#include "game/level/cargoStorage.h"
#include "game/level/levelQueries.h"
#include "game/level/level.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/units/destroyBuildingGoal.h"
#include "game/units/destroyRoadGoal.h"
#include "game/units/enemyBuildFence.h"
#include "game/units/enemyBuildFenceGoal.h"
#include "game/units/enemyDestroyRoad.h"
#include "game/units/enemyMan.h"
#include "game/units/enemySeam.h"
#include "game/units/prayGoal.h"
#include "game/units/stealResourcesGoal.h"
#include "game/units/unitLevel.h"
#include "game/widgets/flyingNumber.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The order of the ends does not matter: a fence from 3 to 7 also matches a search for 7 and 3.
bool sameEnds(const iFence& fence, int32_t a, int32_t b)
{
    return (fence.getPoint1() == a && fence.getPoint2() == b) || (fence.getPoint1() == b && fence.getPoint2() == a);
}

// The enemy's bridge road with exactly these ends.
cLevelObject* findEnemyBridgeRoad(const cLevel& level, int32_t a, int32_t b)
{
    for (cLevelObject* object : level.getObjectsOfType(eLevelObjectType::EnemyBridgeRoad))
        if (const auto* ends = dynamic_cast<const iFence*>(object); ends && sameEnds(*ends, a, b))
            return object;
    return nullptr;
}

} // namespace

// ---- the base ----------------------------------------------------------------

cEnemyGoal::cEnemyGoal(int32_t dst)
{
    setDstPoint(dst);
    // A new goal starts on its way out; cEnemyMan::goHome turns the flag later.
    setGoingToSrc(false);
}

void cEnemyGoal::setEnemy(cEnemyMan* enemy)
{
    m_enemy.reset(enemy);
}

bool cEnemyGoal::assign(iMan* man)
{
    auto* enemy = dynamic_cast<cEnemyMan*>(man);
    // The walk is tried before the goal takes hold of the man, so a failed walk leaves the goal
    // without one.
    if (!enemy || !enemy->walkTo(getDstPoint(), isGoingToSrc()))
        return false;
    setMan(enemy);
    setEnemy(enemy);
    return true;
}

void cEnemyGoal::cancel()
{
    if (cEnemyMan* enemy = getEnemy()) {
        // The canceled mark is taken off before goHome, because the goal lives on for the walk
        // back and ends through onSrc.
        setCanceled(false);
        enemy->goHome();
    }
}

void cEnemyGoal::onSrc()
{
    cEnemyMan* enemy = getEnemy();
    // The handle may be empty by the time he should arrive, and then there is nobody to take back.
    if (!enemy)
        return;
    if (iEnemyHome* home = enemy->getBunker())
        home->takeBackEnemy(enemy);
    else
        enemy->removeFromLevel();
}

// ---- destroy a road ------------------------------------------------------------

cDestroyRoadGoal::cDestroyRoadGoal(int32_t src, int32_t dst) : cEnemyGoal(dst)
{
    setType(static_cast<int32_t>(eGoalType::DestroyRoad));
    setSrcPoint(src);
}

bool cDestroyRoadGoal::assign(iMan* man)
{
    auto* enemy = dynamic_cast<cEnemyMan*>(man);
    if (!enemy)
        return false;
    // He starts at whichever end is closer to him; -1 means neither can be chosen, and the goal is
    // refused before anything is changed.
    const int32_t closer = getCloserPoint(enemy, getSrcPoint(), getDstPoint());
    if (closer == -1)
        return false;
    // Swaps the ends so that the source is always where he begins. For a goal from 4 to 9 with 9
    // closer, the source becomes 9 and the destination 4.
    if (closer == getDstPoint()) {
        const int32_t src = getSrcPoint();
        setSrcPoint(getDstPoint());
        setDstPoint(src);
    }
    // A standing road is given the ends in the opposite order to the goal: a goal from 9 to 4 sets
    // the road's points to 4 and 9.
    if (cLevel* level = activeLevel())
        if (auto* road = dynamic_cast<iRoad*>(level->getRoadBetween(getSrcPoint(), getDstPoint(), false)))
            road->setPoints(getDstPoint(), getSrcPoint());
    setMan(enemy);
    setEnemy(enemy);
    enemy->walkTo(getSrcPoint(), false);
    return true;
}

void cDestroyRoadGoal::doFinalWork()
{
    cEnemyMan* enemy = getEnemy();
    cLevel* level = activeLevel();
    if (!enemy || !level)
        return;
    // The road may have gone while he was walking, which leaves him nothing to break.
    if (!level->isRoadBetween(getSrcPoint(), getDstPoint(), true)) {
        enemy->goHome();
        return;
    }
    cLevelObject* wayPoint = nullptr;
    // The point index is checked first because it is used to look up the level's points. The idol
    // is looked for where he stands, not at the goal's far end.
    cLevelObject* here = enemy->getPointIndex() >= 0 && enemy->getPointIndex() < level->getPointCount()
                           ? level->getPointObjects(enemy->getPointIndex(), wayPoint)
                           : nullptr;
    if (here && here->getTypeId() == eLevelObjectType::Idol) {
        auto* idol = dynamic_cast<iEnemyIdol*>(here);
        auto* unit = dynamic_cast<cUpgradableUnit*>(here);
        if (idol && unit && unit->getLevel() > 0 && idol->isAttracting()) {
            enemy->setSortDistance(0.0f);
            // A built, attracting idol can take him over. If it does, the road is left alone and
            // neither the goal nor the statistic counts as a success; if it refuses him, he goes
            // on to the road.
            if (idol->attractEnemy(enemy, idol->getArrangementRadius()))
                return;
        }
    }
    enemy->setTask(std::make_unique<cEnemyDestroyRoad>(enemy, getSrcPoint(), getDstPoint()));
    enemy->setGoalDone(true);
    // The success is counted when the breaking begins, not when the road is gone.
    level->countStatistic(eLevelStatistic::EnemySuccesses);
}

// ---- build an enemy fence ------------------------------------------------------

cEnemyBuildFenceGoal::cEnemyBuildFenceGoal(int32_t src, int32_t dst) : cDestroyRoadGoal(src, dst)
{
    // Runs after the base constructor and replaces the road type it set. Choosing the closer end
    // is inherited, so the source is again the end he walks to.
    setType(static_cast<int32_t>(eGoalType::EnemyBuildFence));
}

void cEnemyBuildFenceGoal::doFinalWork()
{
    cEnemyMan* enemy = getEnemy();
    cLevel* level = activeLevel();
    if (!enemy || !level)
        return;
    cLevelObject* object = nullptr;
    // The present arc type decides what to look for. Any type other than the two open ones leaves
    // the object null, which fails the cast below and sends him home.
    switch (static_cast<eArcType>(arcTypeBetween(*level, getSrcPoint(), getDstPoint()))) {
    case eArcType::EnemyFenceOpen:
        object = level->getFenceBetween(getSrcPoint(), getDstPoint(), true);
        break;
    case eArcType::EnemyBridgeOpen:
        object = findEnemyBridgeRoad(*level, getSrcPoint(), getDstPoint());
        break;
    default:
        break;
    }
    auto* unit = dynamic_cast<cUpgradableUnit*>(object);
    // Level 0 is the unbuilt state; a unit that has risen since the goal was made is not built a
    // second time.
    if (unit && unit->getLevel() == 0) {
        enemy->setTask(std::make_unique<cEnemyBuildFence>(enemy, object));
        enemy->setGoalDone(true);
        return;
    }
    enemy->goHome();
}

// ---- plant a bomb ----------------------------------------------------------------

cDestroyBuildingGoal::cDestroyBuildingGoal(int32_t dst) : cEnemyGoal(dst)
{
    setType(static_cast<int32_t>(eGoalType::DestroyBuilding));
}

void cDestroyBuildingGoal::doFinalWork()
{
    cEnemyMan* enemy = getEnemy();
    if (!enemy)
        return;
    // The building may have disappeared while he walked; he then goes home without planting.
    if (!getLevelObject(getDstPoint())) {
        cancel();
        return;
    }
    if (iEnemyHome* home = enemy->getBunker())
        home->markEnemyTarget(enemy, false);
    // This only starts the planting animation. cEnemyMan::update places the bomb and sends him
    // home when the animation has run out.
    enemy->plantBomb();
    enemy->setGoalDone(true);
}

// ---- steal goods ---------------------------------------------------------------

cStealResourcesGoal::cStealResourcesGoal(int32_t dst, int32_t items) : cEnemyGoal(dst)
{
    setType(static_cast<int32_t>(eGoalType::StealResources));
    // The goal's index carries the number of items to take; doFinalWork passes it to the storage
    // and then sets it to 0.
    setIndex(items);
}

void cStealResourcesGoal::doFinalWork()
{
    cEnemyMan* enemy = getEnemy();
    if (!enemy)
        return;
    cLevelObject* building = getLevelObject(getDstPoint());
    auto* storage = dynamic_cast<cCargoStorage*>(building);
    if (!storage) {
        cancel();
        return;
    }
    const sResources stolen = storage->takeMixedCargo(getIndex());
    cLevel* level = activeLevel();
    if (stolen.getTotal(true) > 0) {
        if (level)
            level->countStatistic(eLevelStatistic::EnemySuccesses);
        Vector2 offset{1.0f, 0.0f};
        for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
            const int32_t n = stolen.get(static_cast<eCargoType>(kind));
            // Kinds that were not taken show no number and leave the offset as it is, so the
            // numbers shown stay evenly spread.
            if (n <= 0)
                continue;
            new cFlyingNumber(building, building->getPosition() + offset, -n, kind, false);
            // Moves the next number to the other side and 50 further out: x runs 1, -51, 101,
            // -151.
            offset.x = -(offset.x < 0.0f ? -1.0f : 1.0f) * (std::fabs(offset.x) + 50.0f);
        }
    }
    setIndex(0);
    // The cargo is handed over before goHome, which starts the walk and refreshes his look, or
    // takes him off the level if he has no bunker. An empty haul goes the same way.
    enemy->setCargo(stolen);
    enemy->goHome();
    building->updateView(false);
    if (level)
        level->updateGlobalResources(true);
}

// ---- pray ------------------------------------------------------------------------

cPrayGoal::cPrayGoal(int32_t dst) : cEnemyGoal(dst)
{
    setType(static_cast<int32_t>(eGoalType::Pray));
}

bool cPrayGoal::assign(iMan* man)
{
    auto* enemy = dynamic_cast<cEnemyMan*>(man);
    // Differs from the base goal in starting the walk at his present position.
    if (!enemy || !enemy->walkFromWhereHeStands(getDstPoint(), isGoingToSrc()))
        return false;
    setMan(enemy);
    setEnemy(enemy);
    return true;
}

void cPrayGoal::doFinalWork()
{
    cEnemyMan* enemy = getEnemy();
    if (!enemy)
        return;
    cLevelObject* idol = getLevelObject(getDstPoint());
    auto* unit = dynamic_cast<cUpgradableUnit*>(idol);
    // Only a standing idol takes a prayer. One that is planned or still
    // being built has no place for him: his prayer there would never end
    // while its builders work (he would stand among them, knocking them
    // down, until it stood), and an idle one would be carried off at once.
    // He goes home as from an empty place.
    if (!unit || unit->getLevel() < 1) {
        cancel();
        return;
    }
    // He is entered among the idol's working men once, even if he is already there.
    // cEnemyMan::kill takes him out again if he dies while this is his goal.
    if (unit->findMan(enemy) == unit->getWorkingMen().end())
        unit->getWorkingMen().push_back(enemy);
    idol->updateView(false);
    enemy->startPraying(idol);
}
