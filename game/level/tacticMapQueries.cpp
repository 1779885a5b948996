// What stands where on the level, which object joins two points, the small
// path operations the men build on, and the level queries the objects
// share.
#include "game/level/levelQueries.h"
#include "game/level/tacticMap.h"

#include "engine/ui/viewManager.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/levelObject.h"
#include "game/level/target.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace {

// The order of the ends does not matter, so 3 and 7 match 7 and 3. Here -1 is an ordinary value
// and stands for no open end.
bool sameEnds(int32_t a1, int32_t a2, int32_t p1, int32_t p2)
{
    return (a1 == p1 && a2 == p2) || (a1 == p2 && a2 == p1);
}

// The road rule: the ends in either order, or -1 as p1 for a road whose
// second end is p2, or -1 as p2 for one whose first end is p1.
bool endsJoin(int32_t first, int32_t second, int32_t p1, int32_t p2)
{
    // For a road from 3 to 7, the pairs (-1, 7) and (3, -1) match, but (-1, 3) and (7, -1) do not:
    // an open end keeps the road's direction.
    return sameEnds(first, second, p1, p2) || (p1 == -1 && second == p2) || (p2 == -1 && first == p1);
}

bool roadJoins(const iRoad& road, int32_t p1, int32_t p2)
{
    return endsJoin(road.getP1(), road.getP2(), p1, p2);
}

// Casts across to a face the object may also implement. A null object gives null, so callers pass
// lookup results straight in and test only the outcome.
template <class tFace>
tFace* as(cLevelObject* object)
{
    return dynamic_cast<tFace*>(object);
}

// Returns the first match in the order of the type's list, or null. With withOpenEnds a -1 follows
// the rule of endsJoin; without it both ends must be named.
cLevelObject* findRoad(const cTacticMap& map, eLevelObjectType type, int32_t p1, int32_t p2, bool withOpenEnds)
{
    for (cLevelObject* object : map.getObjectsOfType(type)) {
        const iRoad* road = as<iRoad>(object);
        if (road && (withOpenEnds ? roadJoins(*road, p1, p2) : sameEnds(road->getP1(), road->getP2(), p1, p2)))
            return object;
    }
    return nullptr;
}

// Looks at the arc stored at `from` only. The two directions are separate records, so the callers
// below ask both ways. No level, a bad point or no arc gives false.
bool hasArcOfType(int32_t from, int32_t to, eArcType type)
{
    const cTacticMap* map = getTacticMap();
    if (!map || from < 0 || from >= map->getPointCount())
        return false;
    const sArcInfo* arc = map->getPoints()[static_cast<std::size_t>(from)].findArc(to);
    return arc && arc->type == static_cast<int32_t>(type);
}

void pulseTypes(std::initializer_list<eLevelObjectType> types)
{
    const cTacticMap* map = getTacticMap();
    if (!map)
        return;
    for (cLevelObject* building : map->getBuildings())
        if (std::find(types.begin(), types.end(), building->getTypeId()) != types.end())
            building->startOscillation();
}

// Of the points, the one the mover reaches by the shortest path from
// `from`, fences respected; a later one wins only when strictly nearer.
int32_t nearestWorkPoint(cTacticMap& map, const iMan* mover, int32_t from, const std::vector<int32_t>& points,
                         bool friendSide)
{
    if (from < 0 || from >= map.getPointCount())
        return -1;
    int32_t best = -1;
    float bestLength = kNoPathDistance;
    for (const int32_t point : points) {
        std::vector<int32_t> path;
        // The range is checked before the search, and an empty path counts as unreachable, so such
        // a point never becomes the best.
        if (point < 0 || point >= map.getPointCount()
            || !map.findPathFor(mover, from, point, path, friendSide, true, false) || path.empty())
            continue;
        // The length is read from the record of the path's last point, so it has to be taken
        // before the next search in this loop.
        const float length = map.getPathLength(path);
        // With lengths 12, 9 and 9 the second point wins. The test for -1 lets the first reachable
        // point in whatever its length.
        if (best == -1 || length < bestLength) {
            best = point;
            bestLength = length;
        }
    }
    return best;
}

void resetFenceFlags(eLevelObjectType type)
{
    if (const cTacticMap* map = getTacticMap())
        for (cLevelObject* object : map->getObjectsOfType(type))
            if (iFence* fence = as<iFence>(object))
                fence->setTilesBuilt(false);
}

} // namespace

// ---- Objects at points.

cLevelObject* cTacticMap::getPointObjects(int32_t point, cLevelObject*& wayPoint) const
{
    // Set before the range check, so the caller's pointer is written on every way out, including
    // the one for a bad point.
    wayPoint = getWayPointObject(point);
    if (point < 0 || point >= getPointCount())
        return nullptr;
    return m_points[static_cast<std::size_t>(point)].getObject();
}

// What really stands on the point goes before what is only planned there. Null means neither an
// object nor a planned catapult or idol.
cLevelObject* cTacticMap::getObjectAt(int32_t point) const
{
    cLevelObject* wayPointObject = nullptr;
    if (cLevelObject* object = getPointObjects(point, wayPointObject))
        return object;
    const iWayPoint* wayPoint = as<iWayPoint>(wayPointObject);
    if (!wayPoint)
        return nullptr;
    // A planned catapult goes before a planned idol.
    if (wayPoint->isCatapultPlanned())
        return wayPoint->getCatapult();
    if (wayPoint->isIdolPlanned())
        return wayPoint->getIdol();
    return nullptr;
}

cArrangementUnit* cTacticMap::getArrangementUnit(int32_t point) const
{
    cLevelObject* wayPoint = nullptr;
    cLevelObject* object = getPointObjects(point, wayPoint);
    if (point < 0 || point >= getPointCount())
        return nullptr;
    // The object on the point is preferred; the way point itself is the answer only when that
    // object is missing or is no arrangement unit.
    if (auto* unit = dynamic_cast<cArrangementUnit*>(object))
        return unit;
    return dynamic_cast<cArrangementUnit*>(wayPoint);
}

cLevelObject* cTacticMap::findBridge() const
{
    for (cLevelObject* building : getBuildings())
        if (building->getTypeId() == eLevelObjectType::Bridge)
            return building;
    return nullptr;
}

// Appends to the caller's list without clearing it, friends before enemies, so several points can
// be gathered into one list.
void cTacticMap::getMenAtPoint(std::vector<iMan*>& men, int32_t point) const
{
    for (const bool friends : {true, false})
        for (iMan* man : getLevelMen(friends))
            if (man->getPointIndex() == point)
                men.push_back(man);
}

// ---- Arc objects between two points.

bool cTacticMap::isRoadBetween(int32_t p1, int32_t p2, bool playerOnly) const
{
    if (p1 >= 0 && p2 >= 0 && p1 < getPointCount() && p2 < getPointCount()) {
        // Two points covered by one and the same object count as joined, whoever owns it, even
        // with playerOnly. The null test keeps two empty points from passing as a shared object.
        const cLevelObject* object = m_points[static_cast<std::size_t>(p1)].getObject();
        if (object && object == m_points[static_cast<std::size_t>(p2)].getObject())
            return true;
    }
    // Open ends are allowed here, so -1 for one point asks whether a road starts or ends at the
    // other.
    if (findRoad(*this, eLevelObjectType::Road, p1, p2, true))
        return true;
    return !playerOnly && findRoad(*this, eLevelObjectType::RoadEnemy, p1, p2, true);
}

bool cTacticMap::isFenceBetween(int32_t p1, int32_t p2, bool playerOnly) const
{
    for (const eLevelObjectType type : {eLevelObjectType::PlayerFence, eLevelObjectType::EnemyFence}) {
        // The player's type comes first in the list, so leaving the loop here skips nothing but
        // the enemy's fences.
        if (playerOnly && type == eLevelObjectType::EnemyFence)
            break;
        for (cLevelObject* object : getObjectsOfType(type))
            if (const iFence* fence = as<iFence>(object); fence && sameEnds(fence->getPoint1(), fence->getPoint2(), p1, p2))
                return true;
    }
    return false;
}

// Unlike isRoadBetween, this wants both ends exactly, in either order, and takes no account of an
// object that covers both points.
cLevelObject* cTacticMap::getRoadBetween(int32_t p1, int32_t p2, bool enemy) const
{
    return findRoad(*this, enemy ? eLevelObjectType::RoadEnemy : eLevelObjectType::Road, p1, p2, false);
}

cLevelObject* cTacticMap::getDamagedRoadBetween(int32_t p1, int32_t p2) const
{
    return findRoad(*this, eLevelObjectType::DamagedRoad, p1, p2, false);
}

cLevelObject* cTacticMap::getFenceBetween(int32_t p1, int32_t p2, bool enemy) const
{
    for (cLevelObject* object : getObjectsOfType(enemy ? eLevelObjectType::EnemyFence : eLevelObjectType::PlayerFence)) {
        const iFence* fence = as<iFence>(object);
        if (!fence)
            continue;
        if (sameEnds(fence->getPoint1(), fence->getPoint2(), p1, p2))
            return object;
        // For the player's fences only, -1 as p2 accepts a fence touching p1 at either end: fence
        // 4 to 9 answers both (4, -1) and (9, -1). The list's order decides among several.
        if (!enemy && p2 == -1 && (fence->getPoint1() == p1 || fence->getPoint2() == p1))
            return object;
    }
    return nullptr;
}

void cTacticMap::destroyRoad(int32_t p1, int32_t p2, bool enemy, bool fullUpdate)
{
    cLevelObject* object = findRoad(*this, enemy ? eLevelObjectType::RoadEnemy : eLevelObjectType::Road, p1, p2, true);
    // A failed lookup gives null here too, so without a road nothing is removed and no connections
    // are rebuilt, though the previews below are still refreshed.
    if (iRoad* road = as<iRoad>(object)) {
        // Out of every lookup at once; out of its registry when deleted.
        road->removeFromLevel();
        // The road is taken out before this, since the connections are worked out from what
        // remains on the level.
        if (fullUpdate)
            updateConnections(false);
        else
            generateConnectionMap();
    }
    // The previews of the placement modes follow the changed network.
    if (m_idolPlacement) {
        // Switched off and on again so that the mode is entered anew on the changed network; the
        // mode itself ends as it was.
        setIdolPlacementMode(false);
        setIdolPlacementMode(true);
    }
    if (m_catapultPlacement) {
        setCatapultPlacementMode(false);
        setCatapultPlacementMode(true);
    }
}

void cTacticMap::removeFence(int32_t p1, int32_t p2, bool enemy)
{
    for (cLevelObject* object : getObjectsOfType(enemy ? eLevelObjectType::EnemyFence : eLevelObjectType::PlayerFence)) {
        const iFence* fence = as<iFence>(object);
        // Open ends follow the same directed rule as roads, which differs from getFenceBetween,
        // where -1 matches either end of a player's fence.
        if (!fence || !endsJoin(fence->getPoint1(), fence->getPoint2(), p1, p2))
            continue;
        // The ends are taken from the fence, because p1 or p2 may be -1 and could not name a
        // point.
        const int32_t a = fence->getPoint1();
        const int32_t b = fence->getPoint2();
        if (a >= 0 && b >= 0 && a < getPointCount() && b < getPointCount()) {
            const int32_t bed = static_cast<int32_t>(eArcType::DamagedRoad);
            // An arc is stored at both of its points, so both records change. Altering one alone
            // would make the link depend on the direction it is read in.
            getPoint(a).setArcType(b, bed);
            getPoint(b).setArcType(a, bed);
        }
        cCenteredScrollBack::removeScrolledView(object);
        // Out of every lookup at once; out of its registry when deleted.
        Engine::cViewManager::queueDestroy(object);
        generateConnectionMap();
        // One call removes one fence. Leaving at once also means the loop does not go on over a
        // list the removal may have changed.
        return;
    }
}

void cTacticMap::sortByDistance(std::vector<cLevelObject*>& objects, const Vector2& position, bool descending) const
{
    std::vector<std::pair<float, cLevelObject*>> keyed;
    keyed.reserve(objects.size());
    for (cLevelObject* object : objects) {
        Vector2 at = object->getPosition();
        // The scroll offset turns the object's x into a level coordinate, so `position` must be
        // one as well: x 100 under an offset of 300 is compared as 400.
        at.x += getScrollOffset();
        const float distance = std::hypot(at.x - position.x, at.y - position.y);
        // A side effect the callers can use: each man keeps the distance he was sorted by.
        if (iMan* man = as<iMan>(object))
            man->setSortDistance(distance);
        keyed.emplace_back(distance, object);
    }
    // Equally distant objects keep their order, so that equal levels give
    // equal orders.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        // Descending swaps the operands and does not negate the comparison. A negated one would be
        // true for equal distances, which std::stable_sort does not allow.
        return descending ? b.first < a.first : a.first < b.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].second;
}

// ---- Path operations.

void cTacticMap::getAllPoints(std::vector<sPointInfo*>& points)
{
    // The list is replaced, not extended. Its pointers lead into m_points itself, so a write
    // through them changes the level's graph.
    points.clear();
    for (sPointInfo& point : m_points)
        points.push_back(&point);
}

void cTacticMap::resetPathSearch(int32_t start)
{
    cPathSearch::resetPathSearch(m_points, start);
}

// Links a point into the chain of parents that makes up a path. The record is returned so that the
// caller can go on filling it in.
sPointInfo& cTacticMap::setPointParent(int32_t point, int32_t parent)
{
    sPointInfo& record = getPoint(point);
    record.parent = parent;
    return record;
}

bool cTacticMap::buildPath(int32_t start, const sPointInfo& end, std::vector<int32_t>& path) const
{
    return cPathSearch::buildPath(m_points, start, end.index, path);
}

// Nothing is summed: the result is the distance stored in the last point's record. It therefore
// belongs to the latest search, and an older path measured after another search may give a wrong
// length. An empty path gives kNoPathDistance.
float cTacticMap::getPathLength(const std::vector<int32_t>& path) const
{
    if (path.empty() || path.back() < 0 || path.back() >= getPointCount())
        return kNoPathDistance;
    return m_points[static_cast<std::size_t>(path.back())].distance;
}

float cTacticMap::measurePath(int32_t from, int32_t to, bool roadSpeed)
{
    // The search runs on the current level's map, not on this object, and gives kNoPathDistance
    // when there is no level. It searches for the friendly side with fences checked and idols not.
    cTacticMap* map = getTacticMap();
    if (!map)
        return kNoPathDistance;
    std::vector<int32_t> path;
    if (!map->findPath(from, to, path, roadSpeed ? 1.0f : 0.0f, true, true, false))
        return kNoPathDistance;
    return map->getPathLength(path);
}

// Follows water arcs from point to point until none leads on, appends each point to `route` and
// returns the last one. Arcs 2 to 5 and 5 to 8 give 2, 5, 8 when nothing else leaves 8.
int32_t cTacticMap::getShipRoute(int32_t start, std::vector<int32_t>& route)
{
    if (start < 0 || start >= getPointCount())
        return -1;
    resetPathSearch(start);
    int32_t at = start;
    for (;;) {
        route.push_back(at);
        int32_t next = -1;
        for (const auto& [other, arc] : getPoint(at).arcs) {
            // A parent of -1 marks a point not yet visited. Each step gives one such point a
            // parent, so the walk ends even where the route forms a ring.
            if (arc.type == static_cast<int32_t>(eArcType::WaterRoute) && other >= 0 && other < getPointCount()
                && getPoint(other).parent == -1) {
                next = other;
                // The first fitting arc is taken and never reconsidered, so at a fork only one
                // branch is followed.
                break;
            }
        }
        if (next == -1)
            return at;
        getPoint(next).parent = at;
        at = next;
    }
}

int32_t cTacticMap::getNearestFencePoint(const iMan* mover, int32_t from, iWorkLine& fence, bool friendSide)
{
    return nearestWorkPoint(*this, mover, from, fence.getWorkPoints(), friendSide);
}

int32_t cTacticMap::getNearestBridgeRoadPoint(const iMan* mover, int32_t from, iWorkLine& bridgeRoad)
{
    // Bridge roads are always searched for as the friendly side; fences leave that choice to the
    // caller.
    return nearestWorkPoint(*this, mover, from, bridgeRoad.getWorkPoints(), true);
}

bool cTacticMap::hasIdolPlace() const
{
    // One way point that allows an idol is enough; this does not say which one it is.
    for (cLevelObject* object : getObjectsOfType(eLevelObjectType::WayPoint))
        if (const iWayPoint* wayPoint = as<iWayPoint>(object); wayPoint && wayPoint->isIdolAllowed())
            return true;
    return false;
}

bool cTacticMap::hasCatapultPlace() const
{
    for (cLevelObject* object : getObjectsOfType(eLevelObjectType::WayPoint))
        if (const iWayPoint* wayPoint = as<iWayPoint>(object); wayPoint && wayPoint->isCatapultAllowed())
            return true;
    return false;
}

void cTacticMap::cancelRoadPlans()
{
    for (cLevelObject* object : getObjectsOfType(eLevelObjectType::WayPoint))
        if (iWayPoint* wayPoint = as<iWayPoint>(object))
            wayPoint->cancelRoadPlan();
}

// ---- Level queries.

bool hasFreeStorage(const cLevelObject* except)
{
    const cTacticMap* map = getTacticMap();
    if (!map)
        return false;
    for (cLevelObject* building : map->getBuildings()) {
        const eLevelObjectType type = building->getTypeId();
        // `except` lets a storage ask whether there is room anywhere but in itself. Only these two
        // building types are considered.
        if (building == except || (type != eLevelObjectType::Warehouse && type != eLevelObjectType::StartPoint))
            continue;
        const cCargoStorage* storage = as<cCargoStorage>(building);
        // Free space counts only when the building is connected for the player; an empty warehouse
        // that is cut off does not help.
        if (storage && building->isPlayerConnected() && storage->hasFreeSpace())
            return true;
    }
    return false;
}

// Gathers one side's targets, lines first and then buildings, each group in the level's own order.
// Without a level the list is empty.
std::vector<aTarget*> collectTargets(bool enemySide)
{
    std::vector<aTarget*> targets;
    const cTacticMap* map = getTacticMap();
    if (!map)
        return targets;
    using enum eLevelObjectType;
    auto take = [&](cLevelObject* object) {
        // The type only proposes a candidate; an object that does not implement aTarget is dropped
        // here, so the list holds no nulls.
        if (aTarget* target = as<aTarget>(object))
            targets.push_back(target);
    };
    static constexpr std::array kPlayerLines{Road, PlayerFence, PlayerBridgeRoad};
    static constexpr std::array kEnemyLines{RoadEnemy, EnemyFence, EnemyBridgeRoad};
    // The choice between the two arrays compiles only while they have the same length, so a type
    // added to one side needs a partner on the other.
    for (const eLevelObjectType type : enemySide ? kEnemyLines : kPlayerLines)
        for (cLevelObject* object : map->getObjectsOfType(type))
            take(object);
    // The enemy's buildings are its bunkers and catapults; every other
    // building but the bridges, the start point, the idol, the shop and the
    // port is the player's target.
    static constexpr std::array kNeitherSide{Bridge, StartPoint, Bunker, EnemyCatapult, Idol, Shop, Port};
    for (cLevelObject* building : map->getBuildings()) {
        const eLevelObjectType type = building->getTypeId();
        const bool enemyBuilding = type == Bunker || type == EnemyCatapult;
        // Bunker and EnemyCatapult are on the excluded list as well, so no building is a target of
        // both sides.
        const bool playerBuilding = std::find(kNeitherSide.begin(), kNeitherSide.end(), type) == kNeitherSide.end();
        if (enemySide ? enemyBuilding : playerBuilding)
            take(building);
    }
    return targets;
}

void pulseStorages()
{
    pulseTypes({eLevelObjectType::Warehouse, eLevelObjectType::StartPoint});
}

void pulseShops()
{
    pulseTypes({eLevelObjectType::Shop});
}

std::vector<cLevelObject*> getLevelBridges()
{
    std::vector<cLevelObject*> bridges;
    const cTacticMap* map = getTacticMap();
    if (!map)
        return bridges;
    // The map orders the bridges by number, whatever their order among the buildings. emplace
    // keeps the first of two equal numbers, so 3, 1, 1 gives two bridges: the first 1, then 3.
    std::map<int32_t, cLevelObject*> byNumber;
    for (cLevelObject* building : map->getBuildings())
        if (const iExitBridge* bridge = as<iExitBridge>(building);
            bridge && building->getTypeId() == eLevelObjectType::Bridge)
            byNumber.emplace(bridge->getBridgeNumber(), building);
    for (const auto& [number, bridge] : byNumber)
        bridges.push_back(bridge);
    return bridges;
}

void cancelAllRoadPlans()
{
    if (cTacticMap* map = getTacticMap())
        map->cancelRoadPlans();
}

// The arc type decides this, not the road objects, and one matching direction is enough. The two
// functions below work the same way for finished roads.
bool isOffRoadArc(int32_t p1, int32_t p2)
{
    return hasArcOfType(p1, p2, eArcType::RoadInConstruction) || hasArcOfType(p2, p1, eArcType::RoadInConstruction);
}

bool isPlayerRoadArc(int32_t p1, int32_t p2)
{
    return hasArcOfType(p1, p2, eArcType::PlayerRoad) || hasArcOfType(p2, p1, eArcType::PlayerRoad);
}

bool isEnemyRoadArc(int32_t p1, int32_t p2)
{
    return hasArcOfType(p1, p2, eArcType::EnemyRoad) || hasArcOfType(p2, p1, eArcType::EnemyRoad);
}

bool hasUpgradedBuildingAt(const std::vector<int32_t>& points)
{
    const cTacticMap* map = getTacticMap();
    if (!map)
        return false;
    for (const int32_t point : points) {
        const iWayPoint* wayPoint = as<iWayPoint>(map->getWayPointObject(point));
        // Only an idol held by the way point is examined, not the object on the point. A missing
        // way point or idol simply moves on to the next point.
        auto* idol = wayPoint ? dynamic_cast<cUpgradableUnit*>(wayPoint->getIdol()) : nullptr;
        if (idol && idol->getLevel() > 0)
            return true;
    }
    return false;
}

void resetPlayerFenceFlags()
{
    resetFenceFlags(eLevelObjectType::PlayerFence);
}

void resetEnemyFenceFlags()
{
    resetFenceFlags(eLevelObjectType::EnemyFence);
}

// Compares the two walks from where the man stands now. The result is one of the given points, or
// -1 when neither can be reached or there is no man or level.
int32_t getCloserPoint(const iMan* man, int32_t p1, int32_t p2)
{
    cTacticMap* map = getTacticMap();
    if (!map || !man)
        return -1;
    const int32_t from = man->getPointIndex();
    // An empty path is no way there.
    auto lengthTo = [&](int32_t to) {
        std::vector<int32_t> path;
        // Fences and idols are not checked here, unlike in nearestWorkPoint, which respects
        // fences, so the two can disagree about which point is nearer.
        if (!map->findPathFor(man, from, to, path, false, false, false) || path.empty())
            return kNoPathDistance;
        return map->getPathLength(path);
    };
    const float first = lengthTo(p1);
    const float second = lengthTo(p2);
    const bool reachFirst = first < kNoPathDistance;
    const bool reachSecond = second < kNoPathDistance;
    if (!reachFirst && !reachSecond)
        return -1;
    if (!reachFirst)
        return p2;
    if (!reachSecond)
        return p1;
    // Both points can be reached: lengths 14 and 9 give p2, while equal lengths give p1.
    return second < first ? p2 : p1;
}
