/*
 * Gives buildings their common life on a level: a list of them by serial, the points they occupy,
 * base and shadow pictures, the saved record, and the road plans that the pointer starts. load()
 * takes the settings and leaves the building disabled with its pictures hidden; loadLevelNode() or
 * restore() then gives it points, place and goods, and updateView() brings it into view. The
 * points in m_points tie most of this together, since connection, road plans and detaching all go
 * through them. removeFromLevel() undoes the ties before the object is queued for destruction.
 */
#include "game/buildings/building.h"

#include "engine/core/arch.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/xmlValues.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/idolSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/savedRecord.h"
#include "game/level/target.h"
#include "game/level/tutorialGate.h"
#include "game/level/unitsSeam.h"
#include "game/level/roadGestureSeam.h"

#include <cmath>
#include <string>

namespace {

// A local static is built on first use, so the list exists even for a building constructed before
// other globals are ready.
cBuilding::tBuildings& allBuildings()
{
    static cBuilding::tBuildings buildings;
    return buildings;
}

// A state of the level object's looks onto a picture, only when it differs.
void takeLook(Engine::cPicture& picture, const Engine::cState& look)
{
    if (look != static_cast<const Engine::cState&>(picture)) {
        // Assigning through the base reference replaces the state part alone and leaves the rest
        // of the picture as it is.
        static_cast<Engine::cState&>(picture) = look;
        picture.invalidate(false);
    }
}

} // namespace

cBuilding::cBuilding(Engine::cView* parent)
    : cFieldObject<cLevelObject>(parent), m_base(new Engine::cPicture(this)), m_shadow(new Engine::cPicture(this))
{
    registerBuilding(this);
}

cBuilding::~cBuilding()
{
    unregisterBuilding(this);
}

const cBuilding::tBuildings& cBuilding::getAllBuildings()
{
    return allBuildings();
}

void cBuilding::registerBuilding(cBuilding* building)
{
    allBuildings().emplace(building->getSerial(), building);
}

// Both leaveLevel() and the destructor come here, so finding no entry is normal the second time.
// The pointer is compared as well, so that a building cannot erase an entry that belongs to
// another.
void cBuilding::unregisterBuilding(cBuilding* building)
{
    const auto it = allBuildings().find(building->getSerial());
    if (it != allBuildings().end() && it->second == building)
        allBuildings().erase(it);
}

// The result tells whether loadLevelNode() should keep the point in m_points, not whether anything
// was done. A point with a water route gets the building as its object and has its way point
// hidden, yet the answer is false.
bool cBuilding::attachToPoint(int32_t point)
{
    cLevel* level = activeLevel();
    if (!level || point < 0 || point >= level->getPointCount())
        return false;
    sPointInfo& info = level->getPoint(point);
    info.setObject(this);
    if (cLevelObject* wayPoint = level->getWayPointObject(point))
        wayPoint->hide();
    return !info.hasWaterRoute();
}

// The qualified call keeps to this class's attachToPoint() whatever the subclass. When that
// answers false the slot is left untouched; otherwise `slot` picks which setter of the way point
// receives the building.
bool cBuilding::attachToPointInSlot(int32_t point, void (iWayPointSlots::*slot)(cLevelObject*))
{
    if (!cBuilding::attachToPoint(point))
        return false;
    // The point is not yet one of the building's points here.
    if (cLevel* level = activeLevel())
        if (auto* slots = dynamic_cast<iWayPointSlots*>(level->getWayPointObject(point)))
            (slots->*slot)(this);
    return true;
}

// The first point stands for the whole building: pointer handling and the road price go through
// its way point. Without points the answer is -1, and getWayPoint() then gives null.
int32_t cBuilding::getPoint() const
{
    return m_points.empty() ? -1 : m_points.front();
}

cLevelObject* cBuilding::getWayPoint() const
{
    const cLevel* level = activeLevel();
    const int32_t point = getPoint();
    return level && point >= 0 ? level->getWayPointObject(point) : nullptr;
}

void cBuilding::updateStateImage()
{
    const std::string name = getStateImageName();
    // A name without a state changes nothing, neither the building's look nor its base.
    if (const Engine::cState* look = findState(name)) {
        changeVisualState(*look);
        updateBaseImage(name);
    }
}

void cBuilding::updateBaseImage(std::string name)
{
    // The common base goes on first so that a base made for this very state overrides it. With
    // neither defined the base keeps its present look.
    if (const Engine::cState* common = findState("common_base"))
        takeLook(*m_base, *common);
    if (const Engine::cState* own = findState(name + "_base"))
        takeLook(*m_base, *own);
}

void cBuilding::removeFromLevel()
{
    // The tutorial's tip on it goes before its observers hear of its end.
    if (auto* target = dynamic_cast<aTarget*>(this))
        target->hideTutorialMark();
    // Observers hear of the end while the building is still in the list and attached to its
    // points; leaveLevel() takes both away.
    notifyType(0);
    reset();
    absoluteDisable();
    leaveLevel();
}

// Destruction is only queued, so the object outlives this call. It therefore has to be off the
// points, the screen's scrolled views and the list first, or they would go on leading to a
// building that is about to go.
void cBuilding::leaveLevel()
{
    closeTutorialTipOn(this);
    disable();
    hide();
    detachFromPoints();
    if (iLevelScreen* screen = getLevelScreen())
        screen->removeScrolledView(this);
    unregisterBuilding(this);
    Engine::cViewManager::queueDestroy(this, "");
}

void cBuilding::load(const Engine::iXmlNode& node)
{
    cFieldObject<cLevelObject>::load(node);
    // The target's marks come first, so that the building's own
    // "attack_icon_offset" wins over the icon's place in the target file.
    auto* target = dynamic_cast<aTarget*>(this);
    if (target)
        target->load();
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("Base", child) && child)
        m_base->load(*child);
    // Cleared so that the node found for the base cannot be taken for the shadow's.
    child = nullptr;
    if (node.getChild("Shadow", child) && child)
        m_shadow->load(*child);
    // The loaded depths are remembered because restorePictureDepths() sets them again each time
    // the building is shown.
    m_baseDepth = m_base->getDeep();
    m_shadowDepth = m_shadow->getDeep();

    buildingXml::readFloat(node, L"ellipse_a", m_ellipseA);
    buildingXml::readFloat(node, L"ellipse_b", m_ellipseB);
    float delta = getDeltaAngle();
    if (buildingXml::readFloat(node, L"arrangement_delta", delta))
        setDeltaAngle(delta);
    float degrees = 0.0f;
    // The flag keeps a missing angle apart from an angle of 0. The settings give degrees and the
    // field holds radians: 90 becomes about 1.571.
    m_hasEntranceAngle = buildingXml::readFloat(node, L"entrance_angle", degrees);
    if (m_hasEntranceAngle)
        m_entranceAngle = degrees * kDegreesToRadians;
    Vector2 iconOffset{0.0f, 0.0f};
    if (target && buildingXml::readVector2(node, L"attack_icon_offset", iconOffset))
        target->setAttackIconOffset(iconOffset);

    disable();
    m_base->hide();
    m_shadow->hide();
}

void cBuilding::init()
{
    cFieldObject<cLevelObject>::init();
    updateStateImage();
}

namespace {

// The building's part of every building's record: the points it stands on
// (a count, then each point), its storage's record, its place on the map.
struct sBuildingRecord {
    std::vector<int32_t> points;
    sCargoStorageRecord storage;
    Vector2 position{0.0f, 0.0f};
};

// `tail` is what the subclass's record holds after the building's: a
// count of points that leaves no room for it is refused before anything is
// sized.
void transfer(Engine::iArch& arch, sBuildingRecord& record, int32_t tail)
{
    // One function serves both directions, so the order of fields cannot differ between saving and
    // restoring. Only reading uses `tail`.
    auto count = static_cast<int32_t>(record.points.size());
    if (arch.isReading()) {
        // A remainder of -1 means the archive cannot tell its length, and this test is then passed
        // over. Failures here are thrown as std::string, so a handler for std::exception does not
        // catch them.
        const int64_t remaining = arch.getRemaining();
        if (remaining != -1 && remaining < 4)
            throw std::string("cBuilding::restore(): the record ends before its count of points");
        arch & count;
        // The count's own 4 bytes are already read and so come off the fixed size. Three points,
        // for example, need 12 bytes besides the rest of this record and the subclass's tail.
        if (!savedRecord::countFits(arch, count, 4, (cBuilding::kFixedRecordSize - 4) + tail))
            throw "cBuilding::restore(): a count of " + std::to_string(count) + " points"
                + (remaining == -1 ? std::string()
                                   : " cannot fit in the " + std::to_string(arch.getRemaining()) + " bytes left");
        record.points.assign(static_cast<std::size_t>(count), 0);
    } else {
        arch & count;
    }
    for (int32_t& point : record.points)
        arch & point;
    transfer(arch, record.storage);
    arch & record.position;
}

void check(const sBuildingRecord& record)
{
    // Without an active level a record with points is refused, while one with no points can still
    // pass.
    const cLevel* level = activeLevel();
    for (const int32_t point : record.points)
        if (!level || point < 0 || point >= level->getPointCount())
            throw "cBuilding::restore(): point " + std::to_string(point) + " is not a point of the level";
    // Goods locked for deliveries are taken out of the cargo: less than
    // nothing locked would hand the next delivery goods that never were.
    for (std::size_t kind = 0; kind < record.storage.locked.amounts.size(); ++kind)
        if (record.storage.locked.amounts[kind] < 0)
            throw "cBuilding::restore(): " + std::to_string(record.storage.locked.amounts[kind])
                + " goods of kind " + std::to_string(kind) + " are locked";
}

} // namespace

void cBuilding::save(Engine::iArch& arch)
{
    sBuildingRecord record{m_points, getStorageRecord(), m_levelPosition};
    transfer(arch, record, m_recordTail);
}

void cBuilding::restore(Engine::iArch& arch)
{
    // Reading and checking work on a local record, so a throw from either leaves the building's
    // own fields as they were.
    sBuildingRecord record;
    transfer(arch, record, m_recordTail);
    check(record);
    m_points = std::move(record.points);
    // Unlike in loadLevelNode(), the answer is not used: the record already lists the points to
    // keep, and m_points is filled before attaching begins.
    for (const int32_t point : m_points)
        attachToPoint(point);
    applyStorageRecord(record.storage);
    m_levelPosition = record.position;
    setPosition(record.position);
}

void cBuilding::loadLevelNode(const Engine::iXmlNode& node)
{
    cFieldObject<cLevelObject>::loadLevelNode(node);
    Engine::iXmlNode* list = nullptr;
    if (node.getChild("Points", list) && list) {
        for (uint32_t i = 0; i < list->getChildCount(); ++i) {
            Engine::iXmlNode* child = nullptr;
            if (!list->getChildAt(i, child) || !child)
                continue;
            // An index that is not read stays -1, which cBuilding::attachToPoint() refuses, so
            // such an entry adds no point.
            int32_t index = -1;
            buildingXml::readInt(*child, L"index", index);
            if (attachToPoint(index))
                m_points.push_back(index);
        }
    }
    if (buildingXml::readVector2(node, L"Position", m_levelPosition))
        setPosition(m_levelPosition);
    sResources goods;
    dataNumbers::readAmounts(node, goods);
    const auto& g = goods.amounts;
    setCargo(g[0], g[1], g[2], g[3], g[4]);
}

void cBuilding::updateView(bool hide)
{
    cFieldObject<cLevelObject>::updateView(hide);
    if (hide) {
        m_base->hide();
        m_shadow->hide();
        return;
    }
    // Undoes the disabling and hiding that load() ends with. The hiding branch above returns
    // earlier and leaves the enabled state alone.
    enable();
    restorePictureDepths();
    if (!m_base->isVisible())
        m_base->show();
    if (!m_shadow->isVisible())
        m_shadow->show();
    refreshRoadPlans();
}

void cBuilding::restorePictureDepths()
{
    m_base->setDeep(m_baseDepth);
    m_shadow->setDeep(m_shadowDepth);
}

void cBuilding::updateConnection()
{
    // Both flags are cleared first and then only ever raised, so one connected point is enough:
    // with points unconnected, connected, unconnected the building counts as connected. Without a
    // level both stay false.
    setPlayerConnected(false);
    setEnemyConnected(false);
    cLevel* level = activeLevel();
    if (!level)
        return;
    for (const int32_t point : m_points) {
        if (point < 0 || point >= level->getPointCount())
            continue;
        const sPointInfo& info = level->getPoint(point);
        if (info.playerConnected)
            setPlayerConnected(true);
        if (info.enemyConnected)
            setEnemyConnected(true);
    }
}

void cBuilding::onMouseEnter()
{
    cFieldObject<cLevelObject>::onMouseEnter();
    cLevel* level = activeLevel();
    iLevelView* screen = getLevelView();
    if (!level || !screen || screen->isCatapultAiming())
        return;
    auto* planner = dynamic_cast<iRoadPlanner*>(getWayPoint());
    if (const iRoadGesture* gesture = levelRoadGesture(); gesture && gesture->isDraggingRoad()) {
        // A road dragged from another object onto this building: the road
        // between the two, whether the building is on the roads or not. A
        // road dragged from a bare way point plans nothing here.
        cLevelObject* dragged = gesture->getDraggedRoad();
        const auto* road = dynamic_cast<const iRoad*>(dragged);
        if (!road || !planner)
            return;
        const int32_t start = road->getP1();
        const cLevelObject* startObject = level->getObjectAt(start);
        // A road that starts at a point with no object, or at this building itself, plans nothing.
        // Otherwise the dragged road is hidden while the plan from the same start takes its place,
        // and onMouseLeave() shows it again.
        if (startObject && startObject != this) {
            dragged->hide();
            planner->startRoadPlan(start);
            planner->hideRoadCursor();
        }
        return;
    }
    // Reached only when no road is being dragged. A connected building plans nothing; for the
    // others -1 stands in place of a start point.
    if (!isPlayerConnected() && planner) {
        planner->startRoadPlan(-1);
        planner->hideRoadCursor();
    }
}

void cBuilding::onMouseLeave()
{
    cFieldObject<cLevelObject>::onMouseLeave();
    const cLevel* level = activeLevel();
    iLevelView* screen = getLevelView();
    if (!level || !screen || screen->isCatapultAiming())
        return;
    if (const iRoadGesture* gesture = levelRoadGesture(); gesture && gesture->isDraggingRoad())
        if (cLevelObject* dragged = gesture->getDraggedRoad())
            dragged->show();
    // Cancelling does not depend on what onMouseEnter() did, so it is also asked of a way point
    // where no plan was begun.
    if (auto* wayPoint = dynamic_cast<iWayPoint*>(getWayPoint()))
        wayPoint->cancelRoadPlan();
}

void cBuilding::onMouseDown()
{
    // A press on an unconnected building asks its way point to build the road planned when the
    // pointer entered. The click sound is played here only if the building is not clickable.
    if (!isPlayerConnected()) {
        if (auto* wayPoint = dynamic_cast<iWayPoint*>(getWayPoint()))
            wayPoint->buildRoadPlan();
        if (!isClickable())
            playGameSound("btn_clicked");
    }
    cFieldObject<cLevelObject>::onMouseDown();
}

Vector2 cBuilding::getPositionAt(float angle)
{
    // The ellipse is laid around the centre after mapping to the screen, so its half axes are
    // screen lengths and do not follow the map's mapping. With half axes 60 and 30, angle 0 gives
    // a point 60 along x, and a quarter turn one 30 along y. The angle is in radians.
    Vector2 centre = m_levelPosition;
    if (activeLevel())
        mapPointOnScreen(centre);
    return {centre.x + m_ellipseA * std::cos(angle), centre.y + m_ellipseB * std::sin(angle)};
}

void cBuilding::getCargoInfo(sTipInfo& info)
{
    // m_amounts is left as the caller passed it, whereas getPriceInfo() always sets or clears it.
    info.m_extraAmount = 0;
    info.m_compareWithLevel = false;
    info.m_text = L" ";
}

void cBuilding::getPriceInfo(sTipInfo& info)
{
    sResources price;
    // A connected building is given no planner and so falls through to the empty tip, as does one
    // whose planner has no price. All fields are reset there, so a reused tip cannot keep an
    // earlier road's price.
    const auto* planner = isPlayerConnected() ? nullptr : dynamic_cast<const iRoadPlanner*>(getWayPoint());
    if (planner && planner->getRoadPlanPrice(price)) {
        info.m_amounts = price;
        info.m_extraAmount = 0;
        info.m_compareWithLevel = true;
        info.m_text = gameString("road");
        return;
    }
    info.m_amounts.clear();
    info.m_extraAmount = 0;
    info.m_compareWithLevel = false;
    info.m_text = L" ";
}

void cBuilding::setPointsConnected()
{
    cLevel* level = activeLevel();
    if (!level)
        return;
    // This marks the level's points, not the building; its own flag follows when
    // updateConnection() next reads them.
    for (const int32_t point : m_points)
        if (point >= 0 && point < level->getPointCount())
            level->getPoint(point).playerConnected = true;
}

void cBuilding::forgetBuildingRecord()
{
    // Detaching walks m_points, so it has to come before the list is cleared; otherwise the points
    // would keep this building as their object and their way points would stay hidden.
    detachFromPoints();
    clearPoints();
    setCargo(0, 0, 0, 0, 0);
    setLevelPosition(Vector2{0.0f, 0.0f});
    setPosition(Vector2{0.0f, 0.0f});
}

void cBuilding::detachFromPoints()
{
    cLevel* level = activeLevel();
    if (!level)
        return;
    for (const int32_t point : m_points) {
        if (point < 0 || point >= level->getPointCount())
            continue;
        sPointInfo& info = level->getPoint(point);
        // A point that meanwhile holds another object keeps it.
        if (info.object == this)
            info.setObject(nullptr);
        if (cLevelObject* wayPoint = level->getWayPointObject(point))
            wayPoint->show();
    }
}

void cBuilding::refreshRoadPlans()
{
    const cLevel* level = activeLevel();
    if (!level)
        return;
    // All the building's points are refreshed, not just the first one that the pointer handling
    // uses; objects that are no way point are passed over.
    for (const int32_t point : m_points)
        if (auto* wayPoint = dynamic_cast<iWayPoint*>(level->getWayPointObject(point)))
            wayPoint->updateRoadPlan();
}
