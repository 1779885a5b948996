// The level's searches: the graph library's, run on this level's points,
// with the level answering what they ask about the objects standing there.
#include "game/level/tacticMap.h"

#include "game/level/buildingsSeam.h"
#include "game/level/levelObject.h"
#include "game/level/unitsSeam.h"

#include <span>
#include <string>
#include <vector>

// The graph library names the few type ids its rules need; they must be
// the level objects' own.
static_assert(pointObjectType::kPlayerFence == static_cast<int32_t>(eLevelObjectType::PlayerFence));
static_assert(pointObjectType::kIdol == static_cast<int32_t>(eLevelObjectType::Idol));
static_assert(pointObjectType::kPlayerCatapult == static_cast<int32_t>(eLevelObjectType::PlayerCatapult));
static_assert(pointObjectType::kEnemyCatapult == static_cast<int32_t>(eLevelObjectType::EnemyCatapult));
static_assert(pointObjectType::kBunker == static_cast<int32_t>(eLevelObjectType::Bunker));
static_assert(pointObjectType::kPort == static_cast<int32_t>(eLevelObjectType::Port));

int32_t cTacticMap::getObjectType(int32_t point) const
{
    if (point < 0 || point >= getPointCount())
        return kNoPointObject;
    const cLevelObject* object = m_points[static_cast<std::size_t>(point)].getObject();
    return object ? static_cast<int32_t>(object->getTypeId()) : kNoPointObject;
}

bool cTacticMap::hasIdol(int32_t point) const
{
    const auto* wayPoint = dynamic_cast<const iWayPoint*>(getWayPointObject(point));
    return wayPoint && wayPoint->getIdol();
}

bool cTacticMap::findPath(int32_t from, int32_t to, std::vector<int32_t>& path, float speedFactor, bool friendSide,
                          bool fenceCheck, bool idolCheck)
{
    return m_pathSearch.findPath(m_points, *this, from, to, path, speedFactor, friendSide, fenceCheck, idolCheck);
}

bool cTacticMap::findPathFor(const iMan* mover, int32_t from, int32_t to, std::vector<int32_t>& path,
                             bool friendSide, bool fenceCheck, bool idolCheck)
{
    const float speed = mover ? mover->getCrossCountrySpeed() : 1.0f;
    return findPath(from, to, path, speed, friendSide, fenceCheck, idolCheck);
}

bool cTacticMap::findRoadPath(int32_t from, int32_t to, std::vector<int32_t>& path)
{
    return m_pathSearch.findRoadPath(m_points, *this, from, to, path);
}

bool cTacticMap::findRoadPathToConnected(int32_t from, std::vector<int32_t>& path)
{
    return m_pathSearch.findRoadPathToConnected(m_points, *this, from, path);
}

namespace {

tRoadPlanMaker& roadPlanMaker()
{
    static tRoadPlanMaker maker = nullptr;
    return maker;
}

} // namespace

void setRoadPlanMaker(tRoadPlanMaker maker)
{
    roadPlanMaker() = maker;
}

tRoadPlanMaker getRoadPlanMaker()
{
    return roadPlanMaker();
}

cRoadPlan* cTacticMap::createRoadPlan(int32_t from, int32_t to)
{
    // Asked before the search, so that a program without road plans learns
    // it at the first request and not only once a line happens to exist.
    const tRoadPlanMaker maker = roadPlanMaker();
    if (!maker)
        throw std::string("cTacticMap::createRoadPlan(): this program has no road plans (no road plan maker is set)");
    if (from == to)
        return nullptr;
    std::vector<int32_t> path;
    const bool found = to != -1 ? findRoadPath(from, to, path) : findRoadPathToConnected(from, path);
    if (!found || path.size() < 2)
        return nullptr;
    return maker(path, m_roadCost, m_roadBuildingSpeed);
}

int32_t cTacticMap::breadthSearch(int32_t start, iBreadthSearchVisitor& visitor)
{
    if (start < 0 || start >= getPointCount())
        return -1;
    return m_pathSearch.breadthSearch(m_points, start, visitor);
}

int32_t cTacticMap::getNearestFreePoint(int32_t from)
{
    // Every friend man the level has, however many the totals claim.
    std::vector<int32_t> waiting;
    for (const iMan* man : getLevelMen(true))
        waiting.push_back(man->getWaitPoint());
    return m_pathSearch.getNearestFreePoint(m_points, *this, m_connections, from, waiting);
}

int32_t cTacticMap::getNearestConnectedPoint(int32_t from)
{
    if (from < 0 || from >= getPointCount())
        return -1;
    return m_pathSearch.getNearestConnectedPoint(m_points, *this, from);
}

void cTacticMap::floodPlayerConnection(int32_t point)
{
    ::floodPlayerConnection(m_points, *this, point);
}

void cTacticMap::floodEnemyConnection(int32_t point)
{
    ::floodEnemyConnection(m_points, point);
}
