/*
 * Steers a ship along one leg of its route. onStart works out the leg's heading, speed and end
 * points, move advances the ship, and onEnd either puts a task for the next leg in the dealer or
 * tells the ship that the voyage is over. A leg that cannot be sailed sets m_done, and update then
 * reports it finished at once.
 */
#include "game/units/shipSailTask.h"

#include "engine/core/vectorMath.h"
#include "game/common/vector2.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/units/ship.h"

#include <cmath>
#include <memory>

namespace {

Vector2 mapPositionOf(int32_t point)
{
    cLevel* level = activeLevel();
    if (!level || point < 0 || point >= level->getPointCount())
        return Vector2{0.0f, 0.0f};
    Vector2 at = level->getPoint(point).position;
    mapPointOnScreen(at);
    return at;
}

} // namespace

cShipSailTask::cShipSailTask(cShip* ship, int32_t pointIndex, bool toDock)
    : cMoveTask(&ship->getMover(), pointIndex, toDock), m_ship(ship)
{
    setRoute(ship->getRoute());
}

void cShipSailTask::onStart()
{
    const auto& route = getRoute();
    const int32_t index = getPointIndex();
    // A leg needs a point at index and one after it, so an empty or single-point route ends here.
    if (index < 0 || index + 1 >= static_cast<int32_t>(route.size())) {
        m_done = true;
        return;
    }
    const int32_t a = route[static_cast<std::size_t>(index)];
    const int32_t b = route[static_cast<std::size_t>(index) + 1];
    updateSpeed(a, b);
    cLevel* level = activeLevel();
    if (!level) {
        m_done = true;
        return;
    }
    const Vector2 direction = level->getPoint(b).position - level->getPoint(a).position;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length < 0.0001f) {
        m_done = true;
        return;
    }
    // acos yields only 0 to pi, so the sign comes from y: direction (3, -4) has length 5,
    // acos(0.6) is about 0.927, and the heading becomes -0.927.
    float target = Engine::clampedAcos(direction.x / length);
    if (direction.y < 0.0f)
        target = -target;
    setHeading(target);
    iMovable& mover = m_ship->getMover();
    if (getFlag() && index == 0)
        mover.setAngle(target);
    // Each stay adds half a turn to the yaw, so the angle is normalised before the turn towards
    // the new heading is set up.
    float heading = mover.getAngle();
    Engine::normalizeAngle(heading);
    mover.setAngle(heading);
    resetTurn(getSpeed());
    setSegment(mapPositionOf(a), mapPositionOf(b));
}

bool cShipSailTask::update()
{
    if (m_done)
        return true;
    return cMoveTask::update();
}

void cShipSailTask::move(float frameTime)
{
    setRemainingTime(getRemainingTime() - frameTime);
    iMovable& mover = m_ship->getMover();
    mover.setPosition(mover.getPosition() + getVelocity() * frameTime);
}

void cShipSailTask::onEnd()
{
    cMoveTask::onEnd();
    const int32_t next = getPointIndex() + 1;
    // setTask replaces this very task, so what is needed afterwards is copied into locals first.
    cShip* ship = m_ship;
    const bool toDock = getFlag();
    // With 4 points the legs are 0, 1 and 2: after leg 1 next is 2, below 3, and the voyage goes
    // on; after leg 2 it ends. Casting before subtracting gives -1 for an empty route, not a huge
    // unsigned number.
    if (next < static_cast<int32_t>(getRoute().size()) - 1) {
        ship->getDealer().setTask(std::make_unique<cShipSailTask>(ship, next, toDock));
        return;
    }
    if (toDock)
        ship->startTurn();
    else
        ship->onBackAtSea();
}
