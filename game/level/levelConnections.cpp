// The connection map on the level: which points and objects the player's
// roads reach from the start point and the enemy's from the bunker, the
// room for waiting men derived from it, and the refresh of the views that
// show it. Recomputed from nothing after every change of the network.
//
// A building's points are the points whose object it is: a building takes
// its points when it is placed, so the graph holds the list.
#include "game/level/level.h"

#include "engine/ui/viewManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelScreen.h"
#include "game/level/levelObject.h"
#include "game/level/unitsSeam.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

// The point a seed starts from: the building's own first point when it
// names one of its points, else the lowest of them.
int32_t seedPoint(const cLevelObject* building, const std::vector<int32_t>& points)
{
    if (const auto* face = dynamic_cast<const iBuilding*>(building)) {
        const int32_t first = face->getPoint();
        for (const int32_t point : points)
            if (point == first)
                return first;
    }
    return points.front();
}

void updateViews(const std::vector<cLevelObject*>& objects, bool hide)
{
    for (cLevelObject* object : objects)
        object->updateView(hide);
}

} // namespace

void cLevel::generateConnectionMap()
{
    clearConnections(m_points);

    const std::vector<cLevelObject*> buildings = getBuildings();
    for (const cLevelObject* building : buildings)
        joinBuildingPoints(m_points, getBuildingPoints(building));

    for (const cLevelObject* building : buildings) {
        const eLevelObjectType type = building->getTypeId();
        if (type != eLevelObjectType::StartPoint && type != eLevelObjectType::Bunker)
            continue;
        const std::vector<int32_t> points = getBuildingPoints(building);
        if (type == eLevelObjectType::StartPoint) {
            if (points.empty())
                throw std::string("cTacticMap::generateConnectionMap(): there is no point under StartPoint");
            const int32_t seed = seedPoint(building, points);
            getPoint(seed).setPlayerConnected(true);
            floodPlayerConnection(seed);
        } else {
            if (points.empty())
                throw std::string("cTacticMap::generateConnectionMap(): there is no point under Bunker");
            const int32_t seed = seedPoint(building, points);
            getPoint(seed).setEnemyConnected(true);
            floodEnemyConnection(seed);
        }
    }

    // Every point has its way point, so the points count for them.
    for (int32_t i = 0; i < getPointCount(); ++i) {
        if (cLevelObject* wayPoint = getWayPointObject(i)) {
            wayPoint->setPlayerConnected(getPoint(i).playerConnected);
            wayPoint->setEnemyConnected(getPoint(i).enemyConnected);
            wayPoint->updateConnection();
        }
    }
    m_connections.countPoints(m_points, *this);
    m_connections.computeRatios(getMenCount());

    for (cLevelObject* building : getBuildings()) {
        bool player = false;
        bool enemy = false;
        for (const int32_t point : getBuildingPoints(building)) {
            player = player || getPoint(point).playerConnected;
            enemy = enemy || getPoint(point).enemyConnected;
        }
        building->setPlayerConnected(player);
        building->setEnemyConnected(enemy);
        building->updateConnection();
    }
}

void cLevel::updateConnections(bool hide)
{
    generateConnectionMap();
    // The storages the roads reach decide the level's totals.
    updateGlobalResources(true);
    updateRoadViews(hide);
    updateFenceViews(false, true, hide);
    updateBridgeRoadViews(false, true, hide);
    updateWayPointViews(hide);
    for (iMan* man : getLevelMen(true))
        if (auto* object = dynamic_cast<cLevelObject*>(man))
            object->updateView(hide);
}

void cLevel::onBarriersChanged()
{
    updateFenceViews(true, true, false);
    updateBridgeRoadViews(true, true, false);
    updateRoadViews(false);
    for (const bool friends : {true, false})
        for (iMan* man : getLevelMen(friends))
            if (man->isWalking())
                man->recalcWalkPath();
}

bool cLevel::canHoldMen(int32_t type)
{
    return ::canHoldMen(type);
}

void cLevel::updateBuildingViews(bool hide)
{
    updateViews(getBuildings(), hide);
}

void cLevel::updateDamagedRoadViews()
{
    updateViews(getObjectsOfType(eLevelObjectType::DamagedRoad), false);
}

void cLevel::updateRoadViews(bool hide)
{
    updateDamagedRoadViews();
    updateViews(getObjectsOfType(eLevelObjectType::Road), hide);
    updateViews(getObjectsOfType(eLevelObjectType::RoadEnemy), hide);
}

void cLevel::updateFenceViews(bool player, bool enemy, bool hide)
{
    if (player)
        updateViews(getObjectsOfType(eLevelObjectType::PlayerFence), hide);
    if (enemy)
        updateViews(getObjectsOfType(eLevelObjectType::EnemyFence), hide);
}

void cLevel::updateBridgeRoadViews(bool player, bool enemy, bool hide)
{
    if (player)
        updateViews(getObjectsOfType(eLevelObjectType::PlayerBridgeRoad), hide);
    if (enemy)
        updateViews(getObjectsOfType(eLevelObjectType::EnemyBridgeRoad), hide);
}

void cLevel::updateWayPointViews(bool hide)
{
    updateViews(getObjectsOfType(eLevelObjectType::WayPoint), hide);
}

// ---- Arc objects taken off the level.

void cLevel::destroyRoad(int32_t p1, int32_t p2, bool enemy, bool fullUpdate)
{
    cLevelObject* object = findRoadJoining(p1, p2, enemy);
    if (iRoad* road = dynamic_cast<iRoad*>(object)) {
        // Out of every lookup at once; out of its registry when deleted.
        road->removeFromLevel();
        if (fullUpdate)
            updateConnections(false);
        else
            generateConnectionMap();
    }
    // The previews of the placement modes follow the changed network.
    if (iLevelView* view = getLevelView())
        view->placePreviewsAgain(ePreviewsShown::Go);
}

void cLevel::removeFence(int32_t p1, int32_t p2, bool enemy)
{
    if (cLevelObject* object = findFenceJoining(p1, p2, enemy)) {
        const iFence* fence = dynamic_cast<const iFence*>(object);
        const int32_t a = fence->getPoint1();
        const int32_t b = fence->getPoint2();
        if (a >= 0 && b >= 0 && a < getPointCount() && b < getPointCount()) {
            const int32_t bed = static_cast<int32_t>(eArcType::DamagedRoad);
            getPoint(a).setArcType(b, bed);
            getPoint(b).setArcType(a, bed);
        }
        if (iLevelScreen* screen = getLevelScreen())
            screen->removeScrolledView(object);
        // Out of every lookup at once; out of its registry when deleted.
        Engine::cViewManager::queueDestroy(object);
        generateConnectionMap();
    }
}
