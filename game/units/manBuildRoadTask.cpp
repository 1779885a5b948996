/*
 * Walks a man from one point to another while the segment's tiles follow the distance he has
 * covered. If the start point has an arrangement unit and he stands off the heading, he first goes
 * round its curve; then startWork begins the straight walk at the segment's building speed.
 * onStart works out both legs, update runs the current one, and onEnd settles the segment and
 * leaves him without a goal at the second point. The covered distance comes from m_totalTime less
 * m_travelTime, so those two must stay in step with his walk.
 */
#include "game/units/manBuildRoadTask.h"

#include "engine/core/timer.h"
#include "engine/media/soundChannel.h"
#include "engine/core/vectorMath.h"
#include "game/common/gameSounds.h"
#include "game/common/vector2.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObject.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

#include <cmath>
#include <string>

namespace {

constexpr float kHalfTurn = 3.1415927f;

// The point's arrangement centre (or its own position) on the map.
Vector2 mapCentre(cLevel& level, int32_t point, cArrangementUnit* unit)
{
    Vector2 at = unit ? unit->getCenter() : level.getPoint(point).position;
    mapPointOnScreen(at);
    return at;
}

Vector2 mapCurvePoint(cLevel& level, int32_t point, cArrangementUnit* unit, float angle)
{
    if (!unit)
        return mapCentre(level, point, nullptr);
    // The curve already stands where the map shows it now.
    return unit->getPositionAt(angle);
}

} // namespace

cManBuildRoadTask::cManBuildRoadTask(cMan* man, cLevelObject* segment)
    : cTask(eTaskKind::ManBuildRoad), m_man(man), m_segment(segment)
{
    if (const auto* road = dynamic_cast<const iRoad*>(segment)) {
        m_point1 = road->getP1();
        m_point2 = road->getP2();
    }
}

// With m_withSegment false, update does not take the empty segment handle for a removed road; a
// missing level or arc still aborts.
cManBuildRoadTask::cManBuildRoadTask(cMan* man, int32_t point1, int32_t point2, eTaskKind kind)
    : cTask(kind), m_man(man), m_withSegment(false), m_point1(point1), m_point2(point2)
{
}

float cManBuildRoadTask::getCovered() const
{
    // Measured from the start centre, not from where the straight walk began, so the stretch
    // inside the curve counts as covered.
    return getLength(m_walkStart + m_velocity * (m_totalTime - m_travelTime) - m_roadStart);
}

Vector2 cManBuildRoadTask::getPoint1Centre() const
{
    cLevel* level = activeLevel();
    if (!level || m_point1 < 0 || m_point1 >= level->getPointCount())
        return m_man->getPosition();
    return mapCentre(*level, m_point1, m_startUnit);
}

void cManBuildRoadTask::onStart()
{
    if (m_point1 == m_point2)
        throw std::string("cManBuildRoadTask::onStart(): can't build road to the same point");
    cLevel* level = activeLevel();
    if (!level)
        return;
    m_startUnit = level->getArrangementUnit(m_point1);
    cArrangementUnit* endUnit = level->getArrangementUnit(m_point2);
    m_turnStep = m_man->getDeltaYaw();
    m_endWayPoint.reset(level->getWayPointObject(m_point2));

    const Vector2 c1 = mapCentre(*level, m_point1, m_startUnit);
    const Vector2 c2 = mapCentre(*level, m_point2, endUnit);
    const Vector2 d = c2 - c1;
    // The length is compared squared: 1e-9 means about 0.00003 apart, too little to take a heading
    // from.
    if (getLengthSq(d) < 1e-9f)
        throw std::string("cManBuildRoadTask::onStart(): src and dst points are too close");
    m_heading = Engine::getPitchedAngle(d.x, d.y, level->getGlobalPitch());

    m_onCurve = false;
    if (m_startUnit) {
        m_curveAngle = m_startUnit->getAngleTo(m_man->getPosition());
        const float delta = Engine::getAngleDelta(m_curveAngle, m_heading);
        const float arc = std::fabs(m_startUnit->getRadius() * delta);
        if (arc > 0.0001f) {
            const float s = m_man->getSpeed(0, 0);
            // The rate keeps the sign of delta, so the angle reaches the heading as the time runs
            // out: radius 20, delta -1.5 and speed 10 give an arc of 30, a time of 3 and a rate of
            // -0.5.
            m_curveTime = arc / s;
            m_curveRate = delta / m_curveTime;
            m_onCurve = true;
        }
    }

    // The straight leg joins the facing sides of the two curves, hence the half turn at the far
    // end; a point without a unit gives its centre.
    const Vector2 e1 = mapCurvePoint(*level, m_point1, m_startUnit, m_heading);
    const Vector2 e2 = mapCurvePoint(*level, m_point2, endUnit, m_heading - kHalfTurn);
    const float speed = getWorkSpeed();
    // A zero speed leaves time and velocity at zero instead of dividing by it, and the first frame
    // of the straight walk then ends the task.
    m_travelTime = speed > 0.0f ? getLength(e2 - e1) / speed : 0.0f;
    m_velocity = m_travelTime > 0.0f ? (e2 - e1) * (1.0f / m_travelTime) : Vector2{0.0f, 0.0f};
    m_totalTime = m_travelTime;

    if (m_startUnit)
        m_startUnit->removeMan(m_man);
    if (m_onCurve)
        m_man->updateAnimation();
    else
        startWork();
}

void cManBuildRoadTask::startSound()
{
    if (const cGameSounds* sounds = cGameSounds::getInstance())
        setSound(sounds->playChannel("build_road"));
}

float cManBuildRoadTask::getWorkSpeed()
{
    const auto* segment = dynamic_cast<const iRoadSegment*>(m_segment.get());
    return segment ? segment->getBuildingSpeed() : 0.0f;
}

void cManBuildRoadTask::startWork()
{
    startSound();
    m_man->playBuildRoadState(m_velocity);
    if (cLevelObject* wayPoint = m_endWayPoint.get()) {
        if (auto* sign = dynamic_cast<iRoadBuildingSign*>(wayPoint))
            sign->setRoadBuilding(true);
        wayPoint->updateView(false);
    }
    // Taken now, not in onStart: the curve walk has moved him since, and its last frame can carry
    // him past the heading.
    m_walkStart = m_man->getPosition();
    if (cLevel* level = activeLevel())
        m_roadStart = mapCentre(*level, m_point1, m_startUnit);
}

void cManBuildRoadTask::updateProgress()
{
    auto* segment = dynamic_cast<iRoadSegment*>(m_segment.get());
    if (!segment || segment->getLength() <= 0.0f)
        return;
    const Vector2 at = m_walkStart + m_velocity * (m_totalTime - m_travelTime);
    // Standing 10 from the start centre and walking 30 straight away from it on a segment of
    // length 100 gives 0.4.
    segment->relayTiles(getLength(at - m_roadStart) / segment->getLength());
}

void cManBuildRoadTask::turnToward(float angle)
{
    const float facing = m_man->getFacingAngle();
    const float delta = Engine::getAngleDelta(facing, angle);
    if (delta == 0.0f)
        return;
    // At most one step a call, and the last one lands exactly: with a step of 0.1, a delta of 0.25
    // takes three calls.
    if (std::fabs(delta) <= m_turnStep)
        m_man->setAngleRadians(angle);
    else
        m_man->setAngleRadians(facing + (delta < 0.0f ? -m_turnStep : m_turnStep));
}

bool cManBuildRoadTask::update()
{
    const float dt = Engine::scaledFrameTime();
    cLevel* level = activeLevel();
    if (m_onCurve) {
        m_curveTime -= dt;
        m_curveAngle += m_curveRate * dt;
        if (m_startUnit)
            m_man->setPosition(m_startUnit->getPositionAt(m_curveAngle));
        // A quarter turn from the radius, towards the side he is moving to, makes him face along
        // the curve.
        turnToward(m_curveAngle + (m_curveRate < 0.0f ? -1.0f : 1.0f) * kHalfTurn * 0.5f);
        if (m_curveTime <= 0.0f) {
            m_onCurve = false;
            startWork();
        }
        return false;
    }
    m_travelTime -= dt;
    // The arc gone under him, or the segment removed: the work ends here.
    if ((m_withSegment && !m_segment.get()) || !level || arcTypeBetween(*level, m_point1, m_point2) == 0) {
        // Makes onEnd call finishUpgrade instead of onWorkerArrived, if the segment still exists.
        m_aborted = true;
        return true;
    }
    turnToward(m_heading);
    m_man->setPosition(m_man->getPosition() + m_velocity * dt);
    updateProgress();
    return m_travelTime <= 0.0f;
}

void cManBuildRoadTask::onEnd()
{
    cTask::onEnd();
    if (cLevelObject* wayPoint = m_endWayPoint.get()) {
        if (auto* sign = dynamic_cast<iRoadBuildingSign*>(wayPoint))
            sign->setRoadBuilding(false);
        wayPoint->updateView(false);
    }
    cLevel* level = activeLevel();
    if (auto* unit = dynamic_cast<cUpgradableUnit*>(m_segment.get())) {
        if (!m_aborted) {
            unit->onWorkerArrived();
            iLevelView* screen = level ? getLevelView() : nullptr;
            // Only a placement mode that is already on is set again; neither is switched on here.
            if (screen && screen->isIdolPlacementMode())
                screen->setIdolPlacementMode(true);
            if (screen && screen->isCatapultPlacementMode())
                screen->setCatapultPlacementMode(true);
        } else {
            unit->finishUpgrade();
        }
    }
    cMan* man = m_man;
    const int32_t point = m_point2;
    man->setGlobalGoal(nullptr);
    man->onWalkFinished();
    // The point must be set before arrange, which places him by it.
    man->setPointIndex(point);
    man->arrange();
}
