/*
 * Walks a worker in a straight line to his place inside a mill: onStart() sets the heading and the
 * segment, move() steps him along, and onEnd() hides him and reports the arrival to the mill.
 */
#include "game/units/moveInsideMill.h"

#include "engine/core/vectorMath.h"
#include "game/common/vector2.h"
#include "game/level/buildingsSeam.h"
#include "game/level/movable.h"
#include "game/units/man.h"

#include <cmath>

namespace {

constexpr float kNoDistance = 0.0001f;

} // namespace

void startStraightMove(cMoveTask& task, iMovable& mover, const Vector2& start, const Vector2& end)
{
    const Vector2 d = end - start;
    // atan2 of a zero vector gives 0, which would turn a mover who is already in place, so a line
    // this short keeps the old heading.
    if (getLength(d) > kNoDistance)
        task.setHeading(std::atan2(d.y, d.x));
    task.updateSpeed(0, 0);
    task.setSegment(start, end);
    mover.setPosition(start);
}

cMoveInsideMill::cMoveInsideMill(iMill* mill, iMovable* mover, const Vector2& start, const Vector2& end)
    : cMoveTask(mover, -1, false), m_man(cMan::fromMover(mover)), m_mill(mill), m_start(start), m_end(end)
{
}

void cMoveInsideMill::onStart()
{
    startStraightMove(*this, *getMover(), m_start, m_end);
    if (m_man)
        m_man->updateAnimation();
}

void cMoveInsideMill::move(float frameTime)
{
    setRemainingTime(getRemainingTime() - frameTime);
    getMover()->setPosition(getMover()->getPosition() + getVelocity() * frameTime);
}

void cMoveInsideMill::onEnd()
{
    cMoveTask::onEnd();
    if (m_man)
        m_man->hide();
    if (m_mill)
        m_mill->onMiningManArrived();
}
