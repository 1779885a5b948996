// The objects the level makes of its graph, through its host: a way point
// per point and the roads, fences and bridge roads of the arcs, as both the
// level file and a saved state build them; and the level's own part of
// clearing them away.
#include "game/level/level.h"

#include "engine/ui/viewManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/unitsSeam.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>

namespace {

// What building a level makes for an arc of each kind.
enum class eArcObjects : uint8_t {
    None,
    Road,   // a damaged road, and the road of the kind when there is one
    Fence,  // a fence or bridge road at an upgrade level
};

struct sArcObjects {
    eArcType arc;
    eArcObjects kind;
    eLevelObjectType object;  // the road on the bed, or the fence
    int32_t level;            // built (1) or to be built (0)
    bool withPrice;
};

using enum eLevelObjectType;
constexpr eLevelObjectType kNoObject = Unused;

constexpr std::array<sArcObjects, kArcTypeCount> kArcObjects{{
    {eArcType::DamagedRoad, eArcObjects::Road, kNoObject, 0, false},
    {eArcType::PlayerRoad, eArcObjects::Road, Road, 0, false},
    {eArcType::EnemyRoad, eArcObjects::Road, RoadEnemy, 0, false},
    {eArcType::PlayerFence, eArcObjects::Fence, PlayerFence, 1, true},
    {eArcType::EnemyFence, eArcObjects::Fence, EnemyFence, 1, false},
    {eArcType::PlayerFencePlan, eArcObjects::Fence, PlayerFence, 0, true},
    {eArcType::EnemyFenceOpen, eArcObjects::Fence, EnemyFence, 0, false},
    {eArcType::SharedPath, eArcObjects::None, kNoObject, 0, false},
    {eArcType::RoadInConstruction, eArcObjects::None, kNoObject, 0, false},
    {eArcType::WaterRoute, eArcObjects::None, kNoObject, 0, false},
    {eArcType::PlayerBridgePlan, eArcObjects::Fence, PlayerBridgeRoad, 0, true},
    {eArcType::PlayerBridge, eArcObjects::Fence, PlayerBridgeRoad, 1, true},
    {eArcType::EnemyBridgeOpen, eArcObjects::Fence, EnemyBridgeRoad, 0, false},
    {eArcType::EnemyBridge, eArcObjects::Fence, EnemyBridgeRoad, 1, false},
}};

constexpr bool arcObjectsInOrder()
{
    for (int32_t i = 0; i < kArcTypeCount; ++i)
        if (static_cast<int32_t>(kArcObjects[static_cast<std::size_t>(i)].arc) != i
            || kArcObjects[static_cast<std::size_t>(i)].withPrice != kArcTypes[static_cast<std::size_t>(i)].hasPrice)
            return false;
    return true;
}
static_assert(arcObjectsInOrder(), "one row per arc type, in the order of the enum, priced as the arc kinds");

template <class tInterface>
tInterface& as(cLevelObject* object, const char* what)
{
    auto* face = dynamic_cast<tInterface*>(object);
    if (!face)
        throw std::string("cLevel::createArcObjects(): the class made for a ") + what
            + " does not take the ends of an arc";
    return *face;
}

} // namespace

cLevelObject* cLevel::makeObject(int32_t type)
{
    if (!m_host)
        throw std::string("the level has no view to make its objects on");
    cLevelObject* object = m_host->createObject(type);
    keepLevelObject(object);
    recordMade(object);
    return object;
}

cLevelObject* cLevel::makePart(int32_t type, Engine::cView& owner)
{
    cLevelObject* object = createLevelObject(type, &owner);
    recordMade(object);
    return object;
}

void cLevel::recordMade(cLevelObject* object)
{
    switch (object->getTypeId()) {
    case StartPoint:
        // The newest start point made replaces the last.
        m_startPoint.reset(object);
        break;
    case Bunker:
        countStatistic(eLevelStatistic::Bunkers);
        break;
    case Port:
        countStatistic(eLevelStatistic::Ports);
        break;
    case Shop:
        countStatistic(eLevelStatistic::Shops);
        break;
    default:
        break;
    }
}

void cLevel::createWayPoints()
{
    for (int32_t i = 0; i < getPointCount(); ++i) {
        sPointInfo& point = getPoint(i);
        if (point.object)
            continue;
        cLevelObject* object = makeObject(static_cast<int32_t>(eLevelObjectType::WayPoint));
        auto* wayPoint = dynamic_cast<iWayPoint*>(object);
        if (!wayPoint)
            throw std::string("cLevel::createWayPoints(): the way point class does not take a point");
        wayPoint->setPoint(i);
        wayPoint->setIdolAllowed((point.opt & sPointInfo::kOptIdol) != 0);
        wayPoint->setCatapultAllowed((point.opt & sPointInfo::kOptCatapult) != 0);
        m_wayPoints[static_cast<std::size_t>(i)].reset(object);
    }
}

void cLevel::createArcObjects()
{
    // Each arc is held by both of its ends and handled once.
    std::set<std::pair<int32_t, int32_t>> done;
    for (int32_t i = 0; i < getPointCount(); ++i) {
        for (const auto& [j, arc] : getPoint(i).arcs) {
            const int32_t a = std::max(i, j);
            const int32_t b = std::min(i, j);
            if (!done.emplace(a, b).second)
                continue;
            if (!isArcType(arc.type))
                continue;
            const sArcObjects& make = kArcObjects[static_cast<std::size_t>(arc.type)];
            if (make.kind == eArcObjects::Road) {
                as<iRoad>(makeObject(static_cast<int32_t>(DamagedRoad)), "damaged road").setPoints(a, b);
                if (make.object != kNoObject)
                    as<iRoad>(makeObject(static_cast<int32_t>(make.object)), "road").setPoints(a, b);
            } else if (make.kind == eArcObjects::Fence) {
                cLevelObject* object = makeObject(static_cast<int32_t>(make.object));
                iFence& fence = as<iFence>(object, "fence");
                fence.setPoints(a, b);
                fence.setUpgradeLevel(make.level);
                if (make.withPrice)
                    fence.onDelivered(arc.price);
                object->init();
            }
        }
    }
}

void cLevel::dispose(Engine::cView* view)
{
    view->hide();
    view->disable();
    view->absoluteDisable();
    Engine::cViewManager::queueDestroy(view);
}

void cLevel::clear()
{
    m_levelFlag = 0;
    // The objects first: each is told before it goes.
    for (const cViewHandle<cLevelObject>& handle : m_levelObjects) {
        if (cLevelObject* object = handle.get()) {
            object->reset();
            dispose(object);
        }
    }
    m_levelObjects.clear();
    for (std::vector<sTypedObject>& objects : m_objectsByType)
        objects.clear();
    m_menByPoint = {};
    m_startPoint.reset();
    m_points.clear();
    m_wayPoints.clear();
    clearMenAndGoals();
    m_cargoFlow.reset();
}
