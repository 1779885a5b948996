/*
 * Moves a man round the curve of his own point at a steady angular rate. onStart() turns the angle
 * left to go into a time and a signed rate, and update() spends that time frame by frame.
 */
#include "game/units/manWalkByEllipseTask.h"

#include "engine/core/timer.h"
#include "engine/core/vectorMath.h"
#include "game/level/arrangementUnit.h"
#include "game/level/level.h"
#include "game/units/goal.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

#include <cmath>

namespace {

constexpr float kQuarterTurn = 1.5707964f;

cArrangementUnit* curveAt(int32_t point)
{
    cLevel* level = activeLevel();
    return level ? level->getArrangementUnit(point) : nullptr;
}

} // namespace

cManWalkByEllipseTask::cManWalkByEllipseTask(cMan* man, float targetAngle, bool turnToCentre)
    : m_man(man), m_point(man->getPointIndex()), m_turnToCentre(turnToCentre), m_targetAngle(targetAngle)
{
    m_man->updateAnimation();
}

void cManWalkByEllipseTask::onStart()
{
    cArrangementUnit* unit = curveAt(m_point);
    if (!unit)
        return;
    m_angle = unit->getAngleTo(m_man->getPosition());
    const float delta = Engine::getAngleDelta(m_angle, m_targetAngle);
    // Arc length is radius times angle: radius 30 and a delta of -1.2 give 36 units, which at
    // speed 40 take 0.9 s at about -1.33 radians a second. A zero arc leaves m_time at 0, so
    // update() ends at once.
    const float arc = std::fabs(unit->getRadius() * delta);
    m_time = 0.0f;
    if (arc > 0.0f) {
        m_time = arc / m_man->getSpeed(0, 0);
        m_rate = delta / m_time;
        m_sign = m_rate < 0.0f ? -1.0f : 1.0f;
    }
}

bool cManWalkByEllipseTask::update()
{
    cArrangementUnit* unit = curveAt(m_point);
    if (m_time > 0.0f) {
        const float dt = Engine::scaledFrameTime();
        m_time -= dt;
        m_angle += m_rate * dt;
        // The curve already stands where the map shows it now.
        if (unit)
            m_man->setPosition(unit->getPositionAt(m_angle));
        // He faces along the tangent, a quarter turn ahead of his angle on the curve, or behind it
        // when the angle falls.
        m_man->setAngleRadians(m_angle + m_sign * kQuarterTurn);
        return false;
    }
    if (m_turnToCentre && unit)
        unit->turnManToCenter(m_man);
    return true;
}

void cManWalkByEllipseTask::onEnd()
{
    cTask::onEnd();
    if (iGoal* goal = m_man->getGlobalGoal())
        goal->doFinalWork();
    else
        m_man->waitTask(true);
}
