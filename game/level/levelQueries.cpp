// The level queries the objects share (levelQueries.h), asked of the level
// they play on.
#include "game/level/levelQueries.h"

#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/level.h"
#include "game/level/levelObject.h"
#include "game/level/target.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Null when the object is null or its class lacks the face, so callers can chain it without
// checking the object first.
template <class tFace>
tFace* faceOf(cLevelObject* object)
{
    return dynamic_cast<tFace*>(object);
}

// Reads only the arcs stored at `from`, so a caller that means either direction asks twice with
// the points swapped. A `from` outside the level, such as -1, answers false before the point array
// is indexed.
bool hasArcOfType(int32_t from, int32_t to, eArcType type)
{
    const cLevel* level = activeLevel();
    if (!level || from < 0 || from >= level->getPointCount())
        return false;
    const sArcInfo* arc = level->getPoints()[static_cast<std::size_t>(from)].findArc(to);
    return arc && arc->type == static_cast<int32_t>(type);
}

// Walks the level's building list only, so a type that is not a building would never pulse from
// here.
void pulseTypes(std::initializer_list<eLevelObjectType> types)
{
    const cLevel* level = activeLevel();
    if (!level)
        return;
    for (cLevelObject* building : level->getBuildings())
        if (std::find(types.begin(), types.end(), building->getTypeId()) != types.end())
            building->startOscillation();
}

// Clears the flag and builds nothing itself; the fence acts on it later.
void resetFenceFlags(eLevelObjectType type)
{
    if (const cLevel* level = activeLevel())
        for (cLevelObject* object : level->getObjectsOfType(type))
            if (iFence* fence = faceOf<iFence>(object))
                fence->setTilesBuilt(false);
}

} // namespace

bool hasFreeStorage(const cLevelObject* except)
{
    const cLevel* level = activeLevel();
    if (!level)
        return false;
    for (cLevelObject* building : level->getBuildings()) {
        // The asking building can pass itself to be left out; null leaves none out. The mills hold
        // no place here, as only the two depot types count.
        if (building == except || !isDepotType(building->getTypeId()))
            continue;
        const cCargoStorage* storage = faceOf<cCargoStorage>(building);
        if (storage && building->isPlayerConnected() && storage->hasFreeSpace())
            return true;
    }
    return false;
}

std::vector<aTarget*> collectTargets(bool enemySide)
{
    std::vector<aTarget*> targets;
    const cLevel* level = activeLevel();
    if (!level)
        return targets;
    using enum eLevelObjectType;
    // Objects without the target face are passed over, so the result can be shorter than the lists
    // walked.
    auto take = [&](cLevelObject* object) {
        if (aTarget* target = faceOf<aTarget>(object))
            targets.push_back(target);
    };
    static constexpr std::array kPlayerLines{Road, PlayerFence, PlayerBridgeRoad};
    static constexpr std::array kEnemyLines{RoadEnemy, EnemyFence, EnemyBridgeRoad};
    // Both arrays must keep the same length, since the choice between them needs one common type.
    for (const eLevelObjectType type : enemySide ? kEnemyLines : kPlayerLines)
        for (cLevelObject* object : level->getObjectsOfType(type))
            take(object);
    // The enemy's buildings are its bunkers and catapults; every other
    // building but the bridges, the start point, the idol, the shop and the
    // port is the player's target.
    static constexpr std::array kNeitherSide{Bridge, StartPoint, Bunker, EnemyCatapult, Idol, Shop, Port};
    // The two sides are decided differently: the enemy's by the building's own isEnemyBuilding,
    // the player's by its type being absent from the list above. A warehouse is therefore taken
    // for the player's side, while a new building type would join that side too unless it is
    // listed.
    for (cLevelObject* building : level->getBuildings()) {
        const eLevelObjectType type = building->getTypeId();
        const bool enemyBuilding = building->isEnemyBuilding();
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
    const cLevel* level = activeLevel();
    return level ? level->getBridgesByNumber() : std::vector<cLevelObject*>{};
}

void cancelAllRoadPlans()
{
    if (const cLevel* level = activeLevel())
        for (cLevelObject* object : level->getObjectsOfType(eLevelObjectType::WayPoint))
            if (iWayPoint* wayPoint = faceOf<iWayPoint>(object))
                wayPoint->cancelRoadPlan();
}

// An arc may be held by just one of its ends, so both directions are asked and one match is
// enough.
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
    const cLevel* level = activeLevel();
    if (!level)
        return false;
    for (const int32_t point : points) {
        // A point without a way point object, or a way point without an idol, falls through as
        // null and the next point is tried.
        const iWayPoint* wayPoint = faceOf<iWayPoint>(level->getWayPointObject(point));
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

// Measures a path from the man's own point to each candidate and compares the lengths. Lengths of
// 120 and 90 give p2, while 120 and 120 give p1, because p2 has to be strictly shorter.
int32_t getCloserPoint(const iMan* man, int32_t p1, int32_t p2)
{
    cLevel* level = activeLevel();
    if (!level || !man)
        return -1;
    const int32_t from = man->getPointIndex();
    // An empty path is no way there.
    auto lengthTo = [&](int32_t to) {
        // Each search gets a fresh path, so points of the first cannot count towards the second.
        std::vector<int32_t> path;
        if (!level->findPathFor(man, from, to, path, false, false, false) || path.empty())
            return kNoPathDistance;
        return level->getPathLength(path);
    };
    const float first = lengthTo(p1);
    const float second = lengthTo(p2);
    // kNoPathDistance marks a failed search, so reachability is settled before the lengths are
    // compared; otherwise two failures would tie and answer p1 instead of -1.
    const bool reachFirst = first < kNoPathDistance;
    const bool reachSecond = second < kNoPathDistance;
    if (!reachFirst && !reachSecond)
        return -1;
    if (!reachFirst)
        return p2;
    if (!reachSecond)
        return p1;
    return second < first ? p2 : p1;
}
