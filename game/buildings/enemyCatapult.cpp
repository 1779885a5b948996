/*
 * Fires the enemy's catapult on a schedule at a point, or at the road, fence or bridge between two
 * points. init turns the start time, the delay and the saved clock into a countdown; update runs
 * it while the catapult is active, connected to the enemies and has a valid target, and winds the
 * bucket in step. At zero it goes inactive and hands the target to the base class, which turns and
 * shoots, while runShot is driven from update here. The schedule starts again only through
 * discharge. isTargetValid chooses the target anew on each counted frame and keeps the attack
 * icons in step with it.
 */
#include "game/buildings/enemyCatapult.h"

#include "engine/core/arch.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "game/buildings/xmlValues.h"
#include "game/level/graph/levelGraph.h"
#include "game/level/progressFloatExt.h"
#include "game/level/savedRecord.h"
#include "game/level/levelObjectType.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kHalfPi = 1.5707964f;
// The bucket stops on the last frame of the charge look.
constexpr float kLastFrame = 0.05f;

// Both the check of the level's design and the choice of target use this list, so a building type
// left out of it is refused as an aim by the first and never fired at by the second.
bool isUpgradableBuildingType(eLevelObjectType type)
{
    switch (type) {
    case eLevelObjectType::FoodMill:
    case eLevelObjectType::WoodMill:
    case eLevelObjectType::StoneMill:
    case eLevelObjectType::IronMill:
    case eLevelObjectType::Warehouse:
    case eLevelObjectType::Idol:
    case eLevelObjectType::PlayerCatapult:
        return true;
    default:
        return false;
    }
}

bool readFlag(const Engine::iXmlNode& node, const wchar_t* key)
{
    // A missing key reads as false, because the value starts at 0 here rather than at the member's
    // present value.
    int32_t value = 0;
    buildingXml::readInt(node, key, value);
    return value != 0;
}

// Every point; only planned player fence arcs; up to a way point with a
// built player fence arc.
class cNearestPlayerFence final : public iBreadthSearchVisitor {
public:
    explicit cNearestPlayerFence(cLevel& level) : m_level(level) {}
    bool acceptPoint(int32_t) override { return true; }
    bool acceptArc(const int32_t& type) override { return type == 5; }
    bool isTarget(int32_t point) override
    {
        const auto* wayPoint = dynamic_cast<const iWayPoint*>(m_level.getWayPointObject(point));
        return wayPoint && wayPoint->hasFenceArc(true, false);
    }

private:
    cLevel& m_level;
};

} // namespace

cEnemyCatapult::cEnemyCatapult(Engine::cView* parent) : cCatapult(parent)
{
    setRecordTail(cUpgradableUnit::kRecordSize + kOwnRecordSize);
}

cEnemyCatapult::~cEnemyCatapult() = default;

void cEnemyCatapult::load(const Engine::iXmlNode& node)
{
    cCatapult::load(node);
    // Converted only when the key was read; otherwise a value already in radians would be scaled
    // again.
    if (buildingXml::readFloat(node, L"target_angle_delta", m_targetAngleDelta))
        m_targetAngleDelta *= kDegreesToRadians;
    float height = getHeight();
    buildingXml::readFloat(node, L"catapult_height", height);
    setHeight(height);
    if (cTips<cBuyButton>* button = getUpgradeButton())
        button->hideTipWidgets();
    disable();
}

void cEnemyCatapult::loadLevelNode(const Engine::iXmlNode& node)
{
    cUpgradableBuilding::loadLevelNode(node);
    buildingXml::readFloat(node, L"start_time", m_startTime);
    buildingXml::readFloat(node, L"delay", m_delay);
    m_repeat = readFlag(node, L"repeat");
    m_arcTarget = readFlag(node, L"is_arc");
    buildingXml::readInt(node, L"src_point", m_srcPoint);
    buildingXml::readInt(node, L"dst_point", m_dstPoint);
    setLevel(1);
}

void cEnemyCatapult::init()
{
    cCatapult::init();
    setClickable(false);
    m_active = true;
    // Replaces the Empty state that the base init has just set.
    setCatapultState(eCatapultState::Loading);
    // The first shot's time has passed on the saved clock: a catapult that fires once is finished,
    // and one that repeats picks up its place within the delay.
    if (m_startTime < m_clock) {
        if (!m_repeat) {
            m_active = false;
        } else {
            // With start 10, delay 4 and clock 17, since is 7, one whole delay has gone by and 3
            // of the next, so 1 is left. A delay of 0 would divide by zero, hence the test.
            const float since = m_clock - m_startTime;
            m_countdown = m_delay > 0.0f ? m_delay - (since - std::floor(since / m_delay) * m_delay) : 0.0f;
            // Rounding may step just outside the delay.
            m_countdown = std::clamp(m_countdown, 0.0f, std::max(m_delay, 0.0f));
        }
        m_interval = m_delay;
    } else {
        // With start 10 and clock 4 the countdown is 6 of an interval of 10, so the bar and the
        // bucket begin four tenths of the way along.
        m_countdown = m_startTime - m_clock;
        m_interval = m_startTime;
    }
    // A record's times that are no numbers fire at once rather than never.
    if (!std::isfinite(m_countdown))
        m_countdown = 0.0f;
    if (!std::isfinite(m_interval))
        m_interval = 0.0f;
    if (cProgressFloatExt* bar = cUpgradableUnit::getProgressBar()) {
        bar->setMaxValue(m_interval);
        bar->setValue(m_countdown);
    }
    // Besides loading the bucket this sets m_chargeAnimLength, by which update scales the winding.
    updateChargeView(1);
    if (Engine::cPicture* tick = getUpgradeTick())
        tick->hide();
}

namespace {

// The raiders' catapult's own part, after the upgradable building's: its
// clock, first shot and delay, whether it shoots again and at an arc, and
// the points it shoots from and at.
struct sEnemyCatapultRecord {
    float clock = 0.0f;
    float startTime = 0.0f;
    float delay = 0.0f;
    uint16_t repeat = 0;
    uint16_t arc = 0;
    int32_t srcPoint = -1;
    int32_t dstPoint = -1;
};

// save and restore both go through this one list, so a change to its order or types changes the
// record in both directions.
void transfer(Engine::iArch& arch, sEnemyCatapultRecord& record)
{
    arch & record.clock & record.startTime & record.delay & record.repeat & record.arc & record.srcPoint
        & record.dstPoint;
}

} // namespace

void cEnemyCatapult::save(Engine::iArch& arch)
{
    cUpgradableBuilding::save(arch);
    sEnemyCatapultRecord record{m_clock,         m_startTime,  m_delay,   uint16_t(m_repeat ? 1 : 0),
                                uint16_t(m_arcTarget ? 1 : 0), m_srcPoint, m_dstPoint};
    transfer(arch, record);
}

void cEnemyCatapult::restore(Engine::iArch& arch)
{
    cUpgradableBuilding::restore(arch);
    // Read into a local first, so that a record that fails halfway leaves the schedule's members
    // untouched.
    sEnemyCatapultRecord record;
    try {
        transfer(arch, record);
        // The flags are saved as 0 or 1; anything else is a damaged record,
        // which would not save back as it was read.
        if (record.repeat > 1 || record.arc > 1)
            throw std::string("cEnemyCatapult::restore(): the repeat and arc flags are ")
                + std::to_string(record.repeat) + " and " + std::to_string(record.arc) + ", not 0 or 1";
    } catch (...) {
        // Refused as the building's own part refuses: off the level's points,
        // with nothing of it.
        forgetRestoredRecord();
        throw;
    }
    m_clock = record.clock;
    m_startTime = record.startTime;
    m_delay = record.delay;
    m_repeat = record.repeat != 0;
    m_arcTarget = record.arc != 0;
    m_srcPoint = record.srcPoint;
    m_dstPoint = record.dstPoint;
}

void cEnemyCatapult::checkLevelDesign() const
{
    const cLevel* level = activeLevel();
    // Only a catapult that aims at a point can be refused here. An empty point passes too, since
    // isTargetValid then looks at the way point instead.
    if (m_arcTarget || !level || m_srcPoint < 0 || m_srcPoint >= level->getPointCount())
        return;
    const cLevelObject* object = level->getPoints()[static_cast<std::size_t>(m_srcPoint)].object;
    if (!object || isUpgradableBuildingType(object->getTypeId()))
        return;
    const sLevelObjectTypeInfo* info = findLevelObjectType(static_cast<int32_t>(object->getTypeId()));
    std::string text = kNotUpgradable;
    text += " The enemy catapult aims at its point ";
    text += std::to_string(m_srcPoint);
    text += ", where the ";
    text += info ? info->name : "object";
    text += " stands.";
    throw text;
}

void cEnemyCatapult::updateView(bool hide)
{
    cUpgradableBuilding::updateView(hide);
    // Done once, on the first view update. Later changes of yaw are left to the turn before a
    // shot.
    if (!m_aimed) {
        m_aimed = true;
        aimAtTarget();
    }
    updateTip();
}

void cEnemyCatapult::aimAtTarget()
{
    // Called for its effect of choosing the target. The result is ignored, so the catapult also
    // faces a target it may not fire at yet.
    isTargetValid();
    aTarget* target = getTarget();
    if (!target)
        return;
    const Vector2 aim = target->getTargetPosition(true);
    const Vector2 d{aim.x - getPosition().x, aim.y - getPosition().y};
    // The same angle as in turnTo, but set at once: no turn is started, so no shot follows from
    // it.
    setYaw(std::atan2((1.0f + std::sin(getPitch())) * d.y, d.x) - kHalfPi);
    getBulletView()->setYaw(getYaw());
}

void cEnemyCatapult::setCharged()
{
    cCatapult::setCharged();
}

void cEnemyCatapult::discharge()
{
    setCatapultState(eCatapultState::Empty);
    if (!m_repeat) {
        m_active = false;
        return;
    }
    // The delay counts from the bullet's arrival, not from the moment of firing. With a delay of
    // 10 and 3 spent on turning and flight, the shots come about 13 apart.
    m_countdown = m_delay;
    m_interval = m_delay;
    if (cProgressFloatExt* bar = cUpgradableUnit::getProgressBar())
        bar->setMaxValue(m_delay);
    m_active = true;
}

void cEnemyCatapult::updateChargeView(int32_t n)
{
    const std::string base = getStateImageName();
    const std::string count = std::to_string(n);
    if (const Engine::cState* look = findState(base + "_charged_" + count)) {
        setVisualState(*look);
        setAnimTime(0.0f);
    }
    const float length = takeBulletLook(base + "_bullet_" + count);
    // A missing look gives -1, and then the earlier length and the bullet view's visibility stay
    // as they are.
    if (length >= 0.0f) {
        getBulletView()->show();
        m_chargeAnimLength = length;
    }
}

aTarget* cEnemyCatapult::listenTo(cLevelObject* object)
{
    if (!object)
        return nullptr;
    object->addListener(this);
    return dynamic_cast<aTarget*>(object);
}

int32_t cEnemyCatapult::getNearestPlayerFence(int32_t point)
{
    cLevel* level = activeLevel();
    if (!level)
        return -1;
    // Breadth first, so the fence found is the fewest arcs away. The caller takes a negative
    // result as none.
    cNearestPlayerFence visitor(*level);
    return level->breadthSearch(point, visitor);
}

// More than a test: it also stores the target, listens to it and switches the attack icons. A
// target can be chosen and still not be valid; it is then kept to aim at, but the countdown does
// not run.
bool cEnemyCatapult::isTargetValid()
{
    cLevel* level = activeLevel();
    if (!level)
        return false;
    const auto hasPoint = [level](int32_t point) { return point >= 0 && point < level->getPointCount(); };
    aTarget* chosen = nullptr;
    cLevelObject* chosenObject = nullptr;
    bool valid = false;
    if (!m_arcTarget) {
        if (hasPoint(m_srcPoint)) {
            if (cLevelObject* object = level->getPoint(m_srcPoint).object) {
                // A level file that aims at a building which cannot lose
                // levels is refused when it loads; one that stands there
                // only later (a saved state that puts it there) is no
                // target, and the catapult holds its fire.
                if (isUpgradableBuildingType(object->getTypeId())) {
                    chosenObject = object;
                    if (auto* unit = dynamic_cast<cUpgradableUnit*>(object))
                        valid = unit->getLevel() > unit->getPlannedLevel();
                }
            } else if (cLevelObject* wayPointObject = level->getWayPointObject(m_srcPoint)) {
                chosenObject = wayPointObject;
                const auto* wayPoint = dynamic_cast<const iWayPoint*>(wayPointObject);
                if (wayPoint && wayPoint->hasFenceArc(true, false)) {
                    // A way point with a built player fence is a target itself. Failing that, one
                    // the player is not connected to passes the aim on to the nearest fence, and
                    // one the player is connected to stays chosen but not valid.
                    valid = true;
                } else if (!wayPointObject->isPlayerConnected()) {
                    const int32_t fence = getNearestPlayerFence(m_srcPoint);
                    if (fence >= 0)
                        if (cLevelObject* fenced = level->getWayPointObject(fence)) {
                            chosenObject = fenced;
                            valid = true;
                        }
                }
            }
        }
    } else if (cLevelObject* road = level->getRoadBetween(m_srcPoint, m_dstPoint, false)) {
        // A road is taken as it is and comes before fences and bridges, which must have reached
        // level 1.
        chosenObject = road;
        valid = true;
    } else {
        const auto levelOf = [](cLevelObject* object) {
            const auto* unit = dynamic_cast<cUpgradableUnit*>(object);
            return unit ? const_cast<cUpgradableUnit*>(unit)->getLevel() : 0;
        };
        if (cLevelObject* fence = level->getFenceBetween(m_srcPoint, m_dstPoint, false); fence && levelOf(fence) >= 1) {
            chosenObject = fence;
            valid = true;
        } else {
            for (cLevelObject* object : level->getObjectsOfType(eLevelObjectType::PlayerBridgeRoad)) {
                const auto* ends = dynamic_cast<const iFence*>(object);
                if (!ends || levelOf(object) <= 0)
                    continue;
                const int32_t a = ends->getPoint1();
                const int32_t b = ends->getPoint2();
                // The ends may be stored in either order, so a bridge from 7 to 3 matches a
                // catapult set to 3 and 7.
                if ((a == m_srcPoint && b == m_dstPoint) || (a == m_dstPoint && b == m_srcPoint)) {
                    chosenObject = object;
                    valid = true;
                    break;
                }
            }
        }
    }
    chosen = listenTo(chosenObject);
    if (chosen)
        chosen->showAttackIcon(valid);
    aTarget* previous = getTarget();
    // The old target must lose its icon and this listener before setTarget overwrites the only
    // pointer to it. getTarget has already ruled out one whose view is gone.
    if (previous && previous != chosen) {
        previous->showAttackIcon(false);
        if (auto* observable = dynamic_cast<iObservable*>(previous))
            observable->removeListener(this);
    }
    setTarget(chosen);
    return chosen && valid;
}

void cEnemyCatapult::update()
{
    cCatapult::update();
    if (isMapPaused())
        return;
    const float dt = getFrameTime();
    // A running shot takes the whole frame, so the next countdown waits for the shot look to end
    // even when the bullet has already landed and discharge has made the catapult active. The
    // bucket is then loaded again.
    if (isShotInProgress()) {
        if (runShot(dt))
            updateChargeView(1);
        return;
    }
    cProgressFloatExt* bar = cUpgradableUnit::getProgressBar();
    // The order matters: isTargetValid changes icons and listeners, so it is reached only by an
    // active, connected catapult.
    if (m_active && isEnemyConnected() && isTargetValid()) {
        // The clock moves only together with the countdown. It is the value save writes and init
        // works the schedule out from.
        m_clock += dt;
        m_countdown -= dt;
        if (bar) {
            bar->setValue(m_countdown);
            bar->show();
        }
        // A schedule of no length is wound up at once.
        float share = m_interval > 0.0f ? (m_interval - m_countdown) / m_interval : 1.0f;
        // With 3 left of an interval of 12 the share is 0.75, which puts a charge look of length 2
        // at 1.5. The clamp covers the last frame, where the countdown may fall below zero.
        share = std::clamp(share, 0.0f, 1.0f);
        setAnimTime(share * m_chargeAnimLength);
        getBulletView()->setAnimTime(share * m_chargeAnimLength);
        if (m_countdown <= 0.0f) {
            hideProgress();
            // A look shorter than the margin, or none at all, would otherwise give a negative
            // time.
            const float last = std::max(0.0f, m_chargeAnimLength - kLastFrame);
            setAnimTime(last);
            getBulletView()->setAnimTime(last);
            setCharged();
            // Holds the schedule through the turn and the flight; without it the next frame would
            // fire again. setTargetPoint then starts the turn, at whose end the base update
            // shoots.
            m_active = false;
            setTargetPoint(dynamic_cast<cLevelObject*>(getTarget()));
        }
        return;
    }
    // isTargetValid did not run in these two cases, so the icon it showed earlier has to be taken
    // off here. When it did run, it has already set the icon itself.
    if (!m_active || !isEnemyConnected())
        if (aTarget* target = getTarget())
            target->showAttackIcon(false);
    hideProgress();
    // An interrupted countdown starts again from the full interval: losing the target with 2 left
    // of 10 puts it back to 10.
    if (bar)
        m_countdown = bar->getMaxValue();
}

void cEnemyCatapult::destroy()
{
    aTarget::destroy();
    // The icon is this catapult's doing and would otherwise stay on a target it no longer
    // threatens.
    if (aTarget* target = getTarget())
        target->showAttackIcon(false);
    // attachToPoint put the catapult into the way point's slot, so the removal goes through the
    // way point.
    if (auto* wayPoint = dynamic_cast<iWayPoint*>(getWayPoint()))
        wayPoint->removeCatapult(true, true);
    placePreviewsAgain();
}
