#include "game/level/moveTask.h"

#include "engine/core/timer.h"
#include "engine/core/vectorMath.h"
#include "game/common/vector2.h"
#include "game/level/movable.h"

#include <cmath>

namespace {

// Shorter than this, a distance counts as none.
constexpr float kNoDistance = 0.0001f;

} // namespace

cMoveTask::cMoveTask(iMovable* mover, int32_t pointIndex, bool flag, eTaskKind kind)
    : cTask(kind),
      m_mover(mover),
      m_pointIndex(pointIndex),
      m_flag(flag),
      m_deltaYaw(mover->getDeltaYaw()),
      m_turnDistance(mover->getTurnDistance())
{
}

void cMoveTask::setSegment(const Vector2& from, const Vector2& to)
{
    const Vector2 delta = to - from;
    const float distance = getLength(delta);
    // Without speed the time would be endless (or negative), and the mover
    // would walk on the spot for ever.
    if (distance <= kNoDistance || !(m_speed > 0.0f)) {
        m_remainingTime = 0.0f;
        m_travelTime = 0.0f;
        return;
    }
    m_travelTime = distance / m_speed;
    m_remainingTime = m_travelTime;
    m_velocity = delta / m_travelTime;
}

void cMoveTask::updateSpeed(int32_t fromPoint, int32_t toPoint)
{
    m_speed = m_mover->getSpeed(fromPoint, toPoint);
}

void cMoveTask::resetTurn(float speed)
{
    if (speed <= 0.0f)
        speed = 1.0f;
    m_turnTime = m_turnDistance / speed;
    m_turnTimeLeft = m_turnTime;
}

bool cMoveTask::update()
{
    const float t = Engine::scaledFrameTime();
    if (m_remainingTime > 0.0f) {
        turnStep(t);
        move(t);
        return false;
    }
    m_finished = true;
    return true;
}

void cMoveTask::turnStep(float t)
{
    // A frame of no time (the first after a timer reset) turns nothing;
    // dividing it by a turn time of no time would make the angle NaN.
    if (!(t > 0.0f))
        return;
    const float angle = m_mover->getAngle();
    const float difference = Engine::getAngleDelta(angle, m_heading);
    if (difference == 0.0f)
        return;
    // What is left of the difference is closed evenly over the turn time
    // left: a frame longer than that turns past the heading, and the next
    // frame, with no turn time left, turns back onto it.
    if (m_turnTimeLeft <= 0.0f)
        m_turnTimeLeft = t;
    m_mover->setAngle(angle + difference * (t / m_turnTimeLeft));
    m_turnTimeLeft -= t;
}

void cMoveTask::move(float t)
{
    m_remainingTime -= t;
    const Vector2 position = m_mover->getPosition() + m_velocity * t;
    m_mover->setPosition(position);
    Vector2 target;
    getDstPosition(target);
    const Vector2 rest = target - position;
    const float distance = getLength(rest);
    if (distance > kNoDistance)
        m_velocity = rest / (distance / m_speed);
}
