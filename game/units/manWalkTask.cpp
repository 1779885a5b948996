/*
 * Carries a man along a route of level points, one leg per task. calcStartConditions() plans a
 * turn round the start point's curve and then a straight segment to the near side of the end
 * point's curve; update() plays these in order, and a half-circle detour can interrupt the
 * straight part. onEnd() moves the index on, then winds up a cancelled goal, hands the route to a
 * new task for the next leg, or lets the man decide. The end object is listened to during the leg,
 * so each listenTo() needs a later forgetEndObject().
 */
#include "game/units/manWalkTask.h"

#include "engine/core/timer.h"
#include "engine/core/vectorMath.h"
#include "engine/ui/control.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObject.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/units/goal.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

#include <cassert>
#include <cmath>
#include <memory>

namespace {

// Lengths below this count as zero: so short a vector gives no usable direction, so no leg or
// detour circle of that size is begun.
constexpr float kNoDistance = 0.0001f;
constexpr float kHalfTurn = 3.1415927f;
constexpr float kQuarterTurn = 1.5707964f;

float sign(float value)
{
    // Zero counts as positive, so the result never cancels what it is multiplied with.
    return value < 0.0f ? -1.0f : 1.0f;
}

iWayPoint* asWayPoint(cLevelObject* object)
{
    return dynamic_cast<iWayPoint*>(object);
}

} // namespace

cManWalkTask::cManWalkTask(cMan* man, int32_t routeIndex, bool flag, eTaskKind kind)
    : cMoveTask(&man->getMover(), routeIndex, flag, kind), m_man(man)
{
    // The man finds his walk by its kind (cMan::getManWalkTask).
    assert((kind == eTaskKind::ManWalk || kind == eTaskKind::EnemyWalk) && "a walk is made with a walk's kind");
}

cManWalkTask::~cManWalkTask()
{
    // The end object has this task in its listener list and the level screen may list the detour's
    // centre, so both are let go before the task is destroyed.
    forgetEndObject();
    stopDetour();
}

bool cManWalkTask::isFalling() const
{
    return m_man->isFallen();
}

bool cManWalkTask::isKnockedDown() const
{
    return m_man->isFallen();
}

// Traded, not copied: men passing each other on a busy level swap their
// walks every few frames, which must not ask anything of the heap.
void cManWalkTask::exchangeRoute(cManWalkTask& other)
{
    swapRoute(other);
    // The index has to travel with its route: index 2 of {4, 7, 9} would point past the end of a
    // traded {1, 3}.
    const int32_t index = getPointIndex();
    setPointIndex(other.getPointIndex());
    other.setPointIndex(index);
}

void cManWalkTask::listenTo(cLevelObject* object)
{
    // The destination depends on the end object, so the cached one is dropped. The former object
    // is not unlisted here; callers run forgetEndObject() first, or it would keep this task as a
    // listener.
    m_dstKnown = false;
    m_endObject.reset(object);
    if (object)
        object->addListener(this);
}

void cManWalkTask::forgetEndObject()
{
    if (cLevelObject* object = m_endObject.get())
        object->removeListener(this);
    m_endObject.reset();
    m_dstKnown = false;
}

void cManWalkTask::onSignal()
{
    // The object goes: it unlists its listeners itself.
    m_endObject.reset();
    m_dstKnown = false;
}

// ---- geometry --------------------------------------------------------------

cArrangementUnit* cManWalkTask::curveOf(int32_t point, cLevelObject* object, cLevelObject* wayPoint) const
{
    // An object's own curve wins over the way point's circle. With neither, the result is null and
    // curvePoint() falls back to the point's centre.
    if (auto* unit = dynamic_cast<cArrangementUnit*>(object))
        return unit;
    return dynamic_cast<cArrangementUnit*>(wayPoint);
}

Vector2 cManWalkTask::pointCentre(int32_t point, cLevelObject* object) const
{
    // An index outside the level, such as the -1 that recalcPath() may put at the head of a route,
    // gives the man's own position.
    cLevel* level = activeLevel();
    if (!level || point < 0 || point >= level->getPointCount())
        return m_man->getPosition();
    Vector2 at = level->getPoint(point).position;
    if (auto* unit = dynamic_cast<cArrangementUnit*>(object))
        at = unit->getCenter();
    mapPointOnScreen(at);
    return at;
}

Vector2 cManWalkTask::curvePoint(int32_t point, cLevelObject* object, cLevelObject* wayPoint, float angle) const
{
    cArrangementUnit* unit = curveOf(point, object, wayPoint);
    if (!unit)
        return pointCentre(point, nullptr);
    // The curve already stands where the map shows it now.
    return unit->getPositionAt(angle);
}

void cManWalkTask::getDstPosition(Vector2& out) const
{
    cLevel* level = activeLevel();
    const bool onLevel = level && m_legEnd >= 0 && m_legEnd < level->getPointCount();
    const cLevelObject* onPoint = onLevel ? level->getPoint(m_legEnd).getObject() : nullptr;
    // The curve is asked again only after the end object, the heading or the object on the end
    // point has changed. In other frames the cached level point is just mapped to the screen.
    if (!m_dstKnown || m_dstHeading != getHeading() || m_dstPointObject != onPoint) {
        cLevelObject* endObject = onPoint ? m_endObject.get() : nullptr;
        // Half a turn from the heading is the side of the end's curve that faces the walker:
        // heading 0 gives the angle -3.14, so he stops at the near edge and does not cross the
        // object.
        Vector2 at = curvePoint(m_legEnd, endObject, m_endWayPoint.get(), getHeading() - kHalfTurn);
        // Back to the level point; the screen point follows the scroll.
        if (level)
            at.x += levelScrollOffset();
        m_dstLevel = at;
        m_dstHeading = getHeading();
        m_dstPointObject = onPoint;
        m_dstKnown = true;
    }
    out = m_dstLevel;
    if (level)
        mapPointOnScreen(out);
}

// ---- a leg -----------------------------------------------------------------

void cManWalkTask::onStart()
{
    const auto& route = getRoute();
    const int32_t index = getPointIndex();
    // The last point of a route has no leg after it, so the task is finished at once and the first
    // update() returns true.
    if (index + 1 >= static_cast<int32_t>(route.size())) {
        setFinished(true);
        return;
    }
    calcStartConditions(route[static_cast<std::size_t>(index)], route[static_cast<std::size_t>(index) + 1]);
}

void cManWalkTask::calcStartConditions(int32_t a, int32_t b)
{
    m_legStart = a;
    m_legEnd = b;
    updateSpeed(a, b);
    m_man->updateAnimation();

    cLevel* level = activeLevel();
    if (!level)
        return;
    cLevelObject* wayPoint = nullptr;
    m_startObject.reset(level->getPointObjects(a, wayPoint));
    // Stored before the second getPointObjects() call, which reuses the same variable for the
    // end's way point.
    m_startWayPoint.reset(wayPoint);
    forgetEndObject();
    cLevelObject* endObject = level->getPointObjects(b, wayPoint);
    m_endWayPoint.reset(wayPoint);
    listenTo(endObject);

    // A walk that starts where the man stands measures from his position; the others measure from
    // the centre of the start point, because his place on its curve says nothing about the leg's
    // direction.
    const Vector2 from = m_fromWhereManStands ? m_man->getPosition() : pointCentre(a, m_startObject.get());
    const Vector2 to = pointCentre(b, endObject);
    const Vector2 d = to - from;
    if (getLength(d) < kNoDistance) {
        unitTrace(L"cManWalkTask::calcStartConditions(): src position equals to dst position, already came, so "
                  L"finish this task");
        setFinished(true);
        return;
    }
    // The heading must be known before the steps below: it is the angle at which he leaves the
    // start's curve, and it also fixes the arrival point in getDstPosition().
    setHeading(Engine::getPitchedAngle(d.x, d.y, level->getGlobalPitch()));

    m_onCurve = false;
    cArrangementUnit* unit = level->getArrangementUnit(a);
    m_curveAngle = unit ? unit->getAngleTo(m_man->getPosition()) : 0.0f;
    // The turn is left out when he starts from where he stands, and at a bare way point whose
    // arrangement is off.
    if (unit && !m_fromWhereManStands && (m_startObject.get() || unit->isArrangementOn())) {
        const float delta = Engine::getAngleDelta(m_curveAngle, getHeading());
        const float arc = std::fabs(unit->getRadius() * delta);
        if (arc > 0.0f) {
            const float s = m_man->getSpeed(0, 0);
            // The time comes from the arc and the rate from the time, so the angle arrives at the
            // heading as the time runs out. With radius 20, delta 1.5 and speed 30 the arc is 30,
            // the time 1 s and the rate 1.5 radians a second.
            m_curveTime = arc / s;
            m_curveRate = delta / m_curveTime;
            m_onCurve = true;
            resetTurn(s);
        }
    }

    // The straight part starts where the turn will end, not where he is now, so that the two join
    // without a jump.
    const Vector2 exit =
        m_fromWhereManStands ? from : curvePoint(a, m_startObject.get(), m_startWayPoint.get(), getHeading());
    Vector2 destination;
    getDstPosition(destination);
    setSegment(exit, destination);

    m_closeTimer = 0.0f;
    m_openTime = 0.0f;
    // Gate distances become times at the leg's speed: 60 units at speed 40 give 1.5 s. The start's
    // value counts down from the leg's beginning, while the end's is a threshold for the remaining
    // time. Zero means no gates to work.
    if (const iWayPoint* gate = asWayPoint(m_startWayPoint.get()); gate && gate->getFenceArcCount() == 2)
        m_closeTimer = gate->getDistanceToGates() / getSpeed();
    if (const iWayPoint* gate = asWayPoint(m_endWayPoint.get()); gate && gate->getFenceArcCount() == 2)
        m_openTime = gate->getDistanceToGates() / getSpeed();
    if (!m_onCurve)
        resetTurn(getSpeed());
}

bool cManWalkTask::update()
{
    if (isFinished())
        return true;
    // A fallen man stops the whole leg: this comes before any timer is reduced, so the turn, the
    // detour and the gates resume where they were.
    if (m_man->isFallen())
        return false;
    const float dt = Engine::scaledFrameTime();
    if (m_closeTimer != 0.0f)
        m_closeTimer -= dt;

    // The gate timer has already run for this frame, but updateGates() is not reached from this
    // branch, so a gate due to close waits until he has left the curve.
    if (m_onCurve) {
        m_curveTime -= dt;
        cLevel* level = activeLevel();
        // The point's objects as the level has them now, alive: asked once
        // a frame rather than through the handles at each use.
        cLevelObject* startObject = nullptr;
        cLevelObject* wayPoint = nullptr;
        if (level) {
            startObject = level->getPointObjects(m_legStart, wayPoint);
            m_startObject.reset(startObject);
            m_startWayPoint.reset(wayPoint);
        } else {
            startObject = m_startObject.get();
            wayPoint = m_startWayPoint.get();
        }
        // The casts to a curve are repeated only when a serial differs from the held one, with 0
        // standing for no object. A new object on the point is thus noticed without a dynamic_cast
        // in every frame.
        const uint64_t objectSerial = startObject ? startObject->getSerial() : 0;
        const uint64_t wayPointSerial = wayPoint ? wayPoint->getSerial() : 0;
        if (!m_curvesHeld || objectSerial != m_curvesObjectSerial || wayPointSerial != m_curvesWayPointSerial) {
            m_startWayPointCurve = dynamic_cast<cArrangementUnit*>(wayPoint);
            m_startCurve = curveOf(m_legStart, startObject, wayPoint);
            m_curvesObjectSerial = objectSerial;
            m_curvesWayPointSerial = wayPointSerial;
            m_curvesHeld = true;
        }
        cArrangementUnit* circle = m_startWayPointCurve;
        // With the object gone and no way point circle switched on, there is no curve left to
        // follow. He is put on the way point itself, if it is a control, and goes on with the
        // straight part in the next frame.
        if (!startObject && (!circle || !circle->isArrangementOn())) {
            m_onCurve = false;
            if (auto* control = dynamic_cast<Engine::cControl*>(wayPoint))
                m_man->setPosition(control->getPosition());
            resetTurn(getSpeed());
            return false;
        }
        m_curveAngle += m_curveRate * dt;
        // The curve already stands where the map shows it now.
        m_man->setPosition(m_startCurve ? m_startCurve->getPositionAt(m_curveAngle) : pointCentre(m_legStart, nullptr));
        m_man->setAngleRadians(m_curveAngle + sign(m_curveRate) * kQuarterTurn);
        if (m_curveTime <= 0.0f) {
            m_onCurve = false;
            resetTurn(getSpeed());
        }
        return false;
    }

    if (m_detouring) {
        if (m_detourTime > 0.0f) {
            m_detourTime -= dt;
            m_detourAngle += m_detourRate * dt;
            m_man->setPosition(getDetourPosition());
            const float facing = m_man->getFacingAngle();
            // On the detour he turns gradually: the wanted facing is the circle's tangent, and one
            // frame turns him by at most getDeltaYaw(). A difference of 0.5 with a limit of 0.1
            // turns him by 0.1, and a smaller difference than the limit is closed exactly.
            const float difference = Engine::getAngleDelta(facing, m_detourSign * kQuarterTurn + m_detourAngle);
            if (difference != 0.0f) {
                const float step = std::min(std::fabs(difference), m_man->getDeltaYaw());
                m_man->setAngleRadians(facing + sign(difference) * step);
            }
            updateGates();
            return false;
        }
        // The straight walk resumes in the next frame; startDetour() has already taken the
        // bypassed stretch off its remaining time.
        stopDetour();
        return false;
    }

    updateGates();
    return cMoveTask::update();
}

bool cManWalkTask::hasOwnGates(const iWayPoint& wayPoint) const
{
    return wayPoint.hasGates();
}

void cManWalkTask::updateGates()
{
    // Without gates at either end when the leg began, there is nothing to
    // open or close on it.
    if (m_closeTimer == 0.0f && m_openTime == 0.0f)
        return;
    // The timer has to fall below zero before the gates close, and is then set to 0 so that they
    // are closed once per leg.
    if (iWayPoint* gate = asWayPoint(m_startWayPoint.get()); gate && hasOwnGates(*gate) && m_closeTimer < 0.0f) {
        gate->closeGates();
        m_closeTimer = 0.0f;
    }
    // This holds in each frame of the last stretch, so openGates() is called repeatedly until the
    // leg ends.
    if (iWayPoint* gate = asWayPoint(m_endWayPoint.get()); gate && hasOwnGates(*gate) && getRemainingTime() < m_openTime)
        gate->openGates();
}

std::span<const int32_t> cManWalkTask::getRouteAhead() const
{
    // The span starts with the current point and refers to the stored route without copying it:
    // {4, 7, 9} at index 1 gives {7, 9}. It must not be kept once the route is replaced.
    const std::vector<int32_t>& route = getRoute();
    const int32_t index = getPointIndex();
    if (index < 0 || index >= static_cast<int32_t>(route.size()))
        return {};
    return std::span<const int32_t>(route).subspan(static_cast<std::size_t>(index));
}

void cManWalkTask::advance()
{
    const auto& route = getRoute();
    const int32_t index = getPointIndex() + 1;
    setPointIndex(index);
    if (index >= 0 && index < static_cast<int32_t>(route.size()))
        m_man->setPointIndex(route[static_cast<std::size_t>(index)]);
    unitTrace(L"cManWalkTask::onEnd(): man = %llx", static_cast<unsigned long long>(m_man->getSerial()));
    forgetEndObject();
}

void cManWalkTask::onEnd()
{
    cTask::onEnd();
    // The man has arrived whatever follows, so his point is updated even when the goal turns out
    // to be cancelled.
    advance();
    cMan* const man = m_man;
    if (auto* goal = dynamic_cast<cGoal*>(man->getGlobalGoal()); goal && goal->isCanceled()) {
        unitTrace(L"cManWalkTask::onEnd(): goal was canceled, transaction will be deleted");
        // The id is read before deleteTransaction(), as it is still needed to cancel the other
        // goals of the same transaction.
        const int32_t transaction = goal->getTransactionId();
        goal->deleteTransaction();
        if (cLevel* level = activeLevel())
            level->cancelGoalsOfTransaction(transaction);
        man->waitTask(true);
        return;
    }
    const auto& route = getRoute();
    const int32_t index = getPointIndex();
    if (index < static_cast<int32_t>(route.size()) - 1) {
        unitTrace(L"cManWalkTask::onEnd(): this is an intermediate point, go to the next one (%d)",
                  route[static_cast<std::size_t>(index) + 1]);
        // The next leg is a task of its own that takes over this one's route, so the trace above,
        // which reads the route, has to come first.
        auto next = std::make_unique<cManWalkTask>(man, index, getFlag());
        next->setRoute(releaseRoute());
        man->setTask(std::move(next));
        return;
    }
    man->onWalkFinished();
    man->makeDecision();
}

// ---- changes under way -------------------------------------------------------

void cManWalkTask::recalcPath()
{
    cLevel* level = activeLevel();
    const std::vector<int32_t> old = getRoute();
    const int32_t index = getPointIndex();
    if (!level || old.empty() || index < 0 || index >= static_cast<int32_t>(old.size()))
        return;
    // The search starts at the point he last left. If that entry is the -1 of an earlier change,
    // he is on his way back to the point after it, and the search starts there.
    int32_t from = old[static_cast<std::size_t>(index)];
    if (from == -1 && index + 1 < static_cast<int32_t>(old.size()))
        from = old[static_cast<std::size_t>(index) + 1];
    const int32_t to = old.back();
    std::vector<int32_t> route;
    const int32_t count = level->getPointCount();
    if (from < 0 || from >= count || to < 0 || to >= count
        || !level->findPathFor(m_man, from, to, route, m_man->isFriend(), true, false))
        route.clear();
    if (route.empty()) {
        // Cancelling the goal and finishing the leg work together: update() then returns true, and
        // onEnd() finds the cancelled goal and removes its transaction.
        if (auto* goal = dynamic_cast<cGoal*>(m_man->getGlobalGoal()))
            goal->setCanceled(true);
        setFinished(true);
        return;
    }
    // A different next point means that the leg under way no longer fits. With {4, 7, 9} at index
    // 0 and a new route {4, 5, 9}, 7 differs from 5, so the route becomes {-1, 4, 5, 9}: the -1
    // stands for his place between points, and he first returns to 4.
    const bool changed = index + 1 < static_cast<int32_t>(old.size()) && route.size() > 1
                      && old[static_cast<std::size_t>(index) + 1] != route[1];
    if (changed)
        route.insert(route.begin(), -1);
    setRoute(route);
    setPointIndex(0);
    // Its end is the old one's; still, every route a man's walk is given
    // is told, so that the level's lists never rest on what a search found.
    m_man->tellMoved();
    if (changed && route.size() > 1) {
        // The leg now ends where the new route goes on: he turns back to
        // it, and is at that point when the leg ends.
        setTargetPoint(route[1]);
        cLevelObject* wayPoint = nullptr;
        cLevelObject* endObject = level->getPointObjects(m_legEnd, wayPoint);
        // The old end object is unlisted before the new one is taken, and the cached destination
        // goes with it, so resegment() works out a fresh one.
        forgetEndObject();
        m_endWayPoint.reset(wayPoint);
        listenTo(endObject);
        resegment();
    }
}

void cManWalkTask::resegment()
{
    if (getPointIndex() + 1 >= static_cast<int32_t>(getRoute().size()))
        return;
    // The rest of the leg is laid anew from his present position; if he is already at the
    // destination, the leg just ends.
    const Vector2 from = m_man->getPosition();
    Vector2 to;
    getDstPosition(to);
    const Vector2 d = to - from;
    if (getLength(d) < kNoDistance) {
        setFinished(true);
        return;
    }
    setSegment(from, to);
    const cLevel* level = activeLevel();
    setHeading(Engine::getPitchedAngle(d.x, d.y, level ? level->getGlobalPitch() : 0.0f));
}

void cManWalkTask::startDetour(const Vector2& centre)
{
    Vector2 r = m_man->getPosition() - centre;
    const cLevel* level = activeLevel();
    // The pass-by value is squared; the rule compares it with a length.
    if (level && getLength(r) <= level->getPassbyDistance() * 0.5f)
        r = r * 1.2f;
    // The radius is his distance from the centre after any widening: a distance of 10 that is too
    // close becomes 12.
    m_detourRadius = getLength(r);
    if (m_detourRadius < kNoDistance)
        return;
    // The half circle starts where he stands.
    m_detourAngle = Engine::getVectorAngle(r);
    // Half a circle of radius 20 is about 62.8 units, which at speed 40 take 1.57 s at 2 radians a
    // second.
    const float arc = std::fabs(kHalfTurn * m_detourRadius);
    m_detourTime = 0.0f;
    if (arc > 0.0f) {
        const float s = m_man->getSpeed(0, 0);
        m_detourTime = arc / s;
        m_detourRate = kHalfTurn / m_detourTime;
        m_detourSign = sign(m_detourRate);
        // The half circle replaces its diameter on the straight line, so the time for two radii is
        // taken off: 40 units at speed 40 are 1 s.
        if (getSpeed() > 0.0f)
            setRemainingTime(getRemainingTime() - 2.0f * m_detourRadius / getSpeed());
    }
    // Clears away the centre of an earlier detour before a new one is made. It also resets
    // m_detouring, so the flag is set only at the end.
    stopDetour();
    if (iLevelView* screen = activeLevel() ? getLevelView() : nullptr) {
        // The centre is a hidden control listed among the screen's scrolled views, so the circle
        // moves with the level while he walks round it.
        m_detourCentre = new Engine::cControl(screen->getScreenView());
        m_detourCentre->hide();
        m_detourCentre->setPosition(centre);
        if (iLevelScreen* scrolled = getLevelScreen())
            scrolled->addScrolledView(m_detourCentre);
    }
    m_detouring = true;
}

Vector2 cManWalkTask::getDetourPosition() const
{
    const Vector2 centre = m_detourCentre ? m_detourCentre->getPosition() : m_man->getPosition();
    return centre + Vector2{std::cos(m_detourAngle) * m_detourRadius, std::sin(m_detourAngle) * m_detourRadius};
}

void cManWalkTask::stopDetour()
{
    m_detouring = false;
    if (!m_detourCentre)
        return;
    // The centre leaves the scrolled views before it is queued for destruction, so the screen does
    // not keep a pointer to it. A second call finds no centre and returns early.
    if (iLevelScreen* screen = getLevelScreen())
        screen->removeScrolledView(m_detourCentre);
    Engine::cViewManager::queueDestroy(m_detourCentre);
    m_detourCentre = nullptr;
}

void cManWalkTask::kick(const Vector2& click)
{
    const Vector2 position = m_man->getPosition();
    const Vector2& velocity = getVelocity();
    const float speed = getLength(velocity);
    // Nothing is done on the curve, where time and position follow the angle, nor without a
    // velocity, which is divided by below.
    if (m_onCurve || speed == 0.0f || click == position || getSpeed() <= 0.0f)
        return;
    const Vector2 d = click - position;
    const Vector2 direction = velocity / speed;
    // The sign tells on which side of him the click fell, and he is pushed away from it. Walking
    // along +x at 100, a click at 90 gives -10 and moves him forward; with a push of 8 at speed 40
    // the remaining time drops by 0.2 s, which keeps time and place in step.
    const float projection = d.x * direction.x + d.y * direction.y;
    const Vector2 push = direction * m_man->getKickDelta();
    const float t = getLength(push) / getSpeed();
    Vector2 moved = position;
    if (projection < 0.0f) {
        moved += push;
        setRemainingTime(getRemainingTime() - t);
    } else {
        // Never pushed back beyond the leg's start.
        if (getTravelTime() < getRemainingTime() + t)
            return;
        moved -= push;
        setRemainingTime(getRemainingTime() + t);
    }
    m_man->setPosition(moved);
}
