#include "game/units/damagedRoad.h"

#include "engine/core/core.h"
#include "engine/core/vectorMath.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameStrings.h"
#include "game/level/buildingsSeam.h"
#include "game/level/interfaceSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/units/roadPlan.h"

#include <cmath>

namespace {


int32_t arcType(const cLevel& level, int32_t a, int32_t b)
{
    if (a < 0 || b < 0 || a >= level.getPointCount() || b >= level.getPointCount())
        return -1;
    const sArcInfo* arc = level.getPoints()[static_cast<std::size_t>(a)].findArc(b);
    return arc ? arc->type : -1;
}

bool reached(const cLevel& level, int32_t point)
{
    return point >= 0 && point < level.getPointCount() && level.getPoints()[static_cast<std::size_t>(point)].playerConnected;
}

// The bed's button runs into the way points and buildings at its ends,
// which have the pointer there.
bool pointerOnPoint(const iLevelView* screen)
{
    const Engine::cCore* core = Engine::getCore();
    return screen && core && screen->getPointUnderCursor(*core->getCursorPosition()) != -1;
}

bool isEnemyStronghold(const cLevelObject* object)
{
    return object && object->isEnemyBuilding();
}

} // namespace

cDamagedRoad::cDamagedRoad(Engine::cView* parent, int32_t p1, int32_t p2) : cRoad(parent, p1, p2) {}

// The segments of a shown plan are level objects: the level's clearing
// takes them, not the bed.
cDamagedRoad::~cDamagedRoad() = default;

bool cDamagedRoad::isBlocked() const
{
    const cLevel* level = activeLevel();
    if (!level)
        return false;
    for (const int32_t point : {getP1(), getP2()}) {
        if (point < 0 || point >= level->getPointCount())
            continue;
        const sPointInfo& info = level->getPoints()[static_cast<std::size_t>(point)];
        if (info.hasBuiltFenceArc(false, true) || isEnemyStronghold(info.getObject()))
            return true;
        if (const auto* wayPoint = dynamic_cast<const iWayPoint*>(level->getWayPointObject(point)))
            if (isEnemyStronghold(wayPoint->getCatapult()))
                return true;
    }
    return false;
}

bool cDamagedRoad::isPlayerConnected() const
{
    const cLevel* level = activeLevel();
    if (!level || getP1() == -1 || getP2() == -1 || isBlocked())
        return false;
    const bool first = reached(*level, getP1());
    const bool second = reached(*level, getP2());
    if (first && second)
        return arcType(*level, getP1(), getP2()) == 0 && arcType(*level, getP2(), getP1()) == 0;
    return first || second;
}

void cDamagedRoad::refreshRepairStarted()
{
    const cLevel* level = activeLevel();
    if (!level || getP1() == -1 || getP2() == -1)
        return;
    const bool building = arcType(*level, getP1(), getP2()) == static_cast<int32_t>(eArcType::RoadInConstruction);
    // The segment is finished or was cancelled: the work is over.
    if (!building && (reached(*level, getP1()) || reached(*level, getP2())))
        m_repairStarted = false;
}

void cDamagedRoad::markPlanAffordable()
{
    const cLevel* level = activeLevel();
    if (m_repairPlan && level)
        m_repairPlan->setAffordable(level->getGlobalResources() >= level->getRoadCost());
}

void cDamagedRoad::updateView(bool hide)
{
    const cLevel* level = activeLevel();
    const int32_t arc = level ? arcType(*level, getP1(), getP2()) : -1;
    // The bed stays drawn under a road of either side, which covers it:
    // where a raider has broken part of the road the bed shows through.
    cRoad::updateView(hide);
    if (hide || getP1() == -1 || getP2() == -1)
        return;
    // Neither end reached, or held by the raiders: the bed takes no pointer.
    if (isPlayerConnected())
        enable();
    else
        disable();
    if (arc == static_cast<int32_t>(eArcType::RoadInConstruction))
        disable();
    refreshRepairStarted();
    setClickable(!m_repairStarted);
    cLevelObject::updateView(false);
    if (arc == static_cast<int32_t>(eArcType::EnemyRoad))
        disable();
    markPlanAffordable();
}

void cDamagedRoad::layTiles(const Vector2& from, const Vector2& to, const DXColor& color, bool reverse)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length >= 0.0001f) {
        Vector2 middle{(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f};
        if (activeLevel())
            mapPointOnScreen(middle);
        const Vector2 size{length, getTileTemplate()->getSize().y};
        const float angle = Engine::getAngleDegrees(dx / length, dy / length);
        setPosition(middle);
        setSize(size);
        setAngle(angle);
        if (Engine::cPicture* overlay = getOverlay()) {
            overlay->setSize(size);
            overlay->setAngle(angle);
        }
    }
    cRoad::layTiles(from, to, color, reverse);
}

void cDamagedRoad::removeFromLevel()
{
    hide();
    if (iLevelScreen* screen = getLevelScreen())
        screen->removeScrolledView(this);
    Engine::cViewManager::queueDestroy(this, "");
}

std::unique_ptr<cRoadPlan> cDamagedRoad::makeRepairPlan() const
{
    const cLevel* level = activeLevel();
    if (!level || getP1() == -1 || getP2() == -1 || isBlocked())
        return nullptr;
    // The reached end is the plan's last point: the segment's work point.
    std::vector<int32_t> points{getP1(), getP2()};
    if (reached(*level, getP1()))
        points = {getP2(), getP1()};
    return std::make_unique<cRoadPlan>(points, level->getRoadCost(), level->getRoadBuildingSpeed());
}

bool cDamagedRoad::ensurePlan()
{
    if (!m_repairPlan)
        m_repairPlan = makeRepairPlan();
    return m_repairPlan != nullptr;
}

bool cDamagedRoad::hitTest(const Vector2& point) const
{
    const iLevelView* screen = getLevelView();
    if (screen && screen->getPointUnderCursor(point) != -1)
        return false;
    return cRoad::hitTest(point);
}

void cDamagedRoad::onMouseEnter()
{
    // Not hovered at all: moving on from the point onto the bed enters it.
    if (pointerOnPoint(getLevelView()))
        return;
    cRoad::onMouseEnter();
    if (m_repairPlan || !ensurePlan())
        return;
    markPlanAffordable();
    m_repairPlan->show();
}

void cDamagedRoad::onMouseLeave()
{
    cRoad::onMouseLeave();
    if (m_repairPlan && !m_repairStarted) {
        m_repairPlan->destroyRoads();
        m_repairPlan.reset();
    }
}

void cDamagedRoad::onMouseDown()
{
    if (pointerOnPoint(getLevelView()))
        return;
    cRoad::onMouseDown();
    // A press that came with the movement onto the bed is read before the
    // movement's hover: the plan it makes is shown as the hover would have.
    const bool fresh = !m_repairPlan;
    if (!ensurePlan())
        return;
    if (fresh) {
        markPlanAffordable();
        m_repairPlan->show();
    }
    cLevel* level = activeLevel();
    if (!m_repairPlan->isAffordable()) {
        sResources total;
        m_repairPlan->getTotalPrice(total);
        if (iControlPanel* panel = getControlPanel())
            panel->showLack(total, 0);
        // The tip's arrow must not start a drag of the map under it; the
        // drag is then left as the press found it.
        iLevelView* screen = getLevelView();
        const bool dragging = screen && screen->isDragging();
        if (screen)
            screen->setDragging(false);
        if (iTutorialManager* tutorial = getTutorialManager())
            tutorial->tryStep({.step = eTutorialStep::BridgeNotConnected, .kind = eTipKind::Arrow,
                               .target = level ? level->findBridge() : nullptr});
        if (screen)
            screen->setDragging(dragging);
        return;
    }
    if (m_repairStarted)
        return;
    // An order the storages cannot serve after all changes nothing and
    // shows the lack; the plan stays for the next click.
    if (!m_repairPlan->createBuildGoals())
        return;
    m_repairStarted = true;
    updateView(false);
    m_repairPlan.reset();
}

void cDamagedRoad::getCargoInfo(sTipInfo& info)
{
    info.m_text = L" ";
}

void cDamagedRoad::getPriceInfo(sTipInfo& info)
{
    info.m_extraAmount = 0;
    if (!m_repairPlan) {
        info.m_amounts.clear();
        info.m_compareWithLevel = false;
        info.m_text = L" ";
        return;
    }
    m_repairPlan->getTotalPrice(info.m_amounts);
    info.m_compareWithLevel = true;
    const cGameStrings* strings = getGameStrings();
    info.m_text = strings ? std::wstring(strings->getString("build")) : std::wstring();
}
