/*
 * Turns a press, the moves after it and the release into a dragged road or a refusal. A press
 * starts the road on a connected point and otherwise records the point as refused; moves drag the
 * road's end or explain the refusal, and the release builds the plan at the drop point, then ends
 * through cancel(). Moves also pass the pointer to the followers, which join and leave through
 * followPointerWhile().
 */
#include "game/level/roadGesture.h"

#include "engine/core/core.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameSounds.h"
#include "game/level/buildingsSeam.h"
#include "game/level/level.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/tutorialGate.h"
#include "game/level/unitsSeam.h"

#include <algorithm>

Vector2 pointerPosition()
{
    const Engine::cCore* core = Engine::getCore();
    return core ? *core->getCursorPosition() : Vector2{0.0f, 0.0f};
}

cRoadGesture::cRoadGesture(cLevel& level, Engine::cView& roadParent) : m_level(level), m_roadParent(roadParent) {}

cLevelObject* cRoadGesture::wayPointAt(int32_t point) const
{
    // Answers null for -1 or an index past the last point, so release() can pass its point
    // unchecked.
    if (point < 0 || point >= m_level.getPointCount())
        return nullptr;
    if (cLevelObject* wayPoint = m_level.getWayPointObject(point))
        return wayPoint;
    if (const auto* building = dynamic_cast<const iBuilding*>(m_level.getPoint(point).getObject()))
        return building->getWayPoint();
    return nullptr;
}

void cRoadGesture::press(int32_t point)
{
    if (point < 0 || point >= m_level.getPointCount())
        return;
    if (!m_level.getPoint(point).playerConnected) {
        // The press itself is the point's own click (it may order the road
        // to the point); only a drag away from it is refused.
        m_refusedPoint = point;
        return;
    }
    const auto* wayPoint = dynamic_cast<const iWayPoint*>(wayPointAt(point));
    if (wayPoint && wayPoint->hasFenceArc(false, true))
        return;
    // Clears a road or refusal left by an earlier press, so the new road is the only one held.
    cancel();
    cLevelObject* road = createLevelObject(static_cast<int32_t>(eLevelObjectType::DraggedRoad), &m_roadParent);
    if (!road)
        return;
    m_draggedRoad.reset(road);
    if (auto* dragged = dynamic_cast<iDraggedRoad*>(road))
        dragged->setSrcPoint(point, -1);
    road->show();
}

void cRoadGesture::move(const Vector2& pointer, int32_t point)
{
    if (cLevelObject* road = m_draggedRoad.get()) {
        m_draggingRoad = true;
        if (auto* dragged = dynamic_cast<iDraggedRoad*>(road))
            dragged->setEndPosition(pointer);
        road->updateView(false);
    }
    // With point 5 refused, moves over 5 stay silent and the first over 7, or over nothing (-1),
    // calls refuse(5). The record is cleared before that call, so one press is explained once.
    if (m_refusedPoint != -1 && point != m_refusedPoint) {
        const int32_t refused = m_refusedPoint;
        m_refusedPoint = -1;
        refuse(refused);
    }
    // A follower may stop following while it follows.
    const std::vector<cViewHandle<cLevelObject>> followers = m_followers;
    // An empty handle gives null, which the cast passes on, so that entry is skipped.
    for (const cViewHandle<cLevelObject>& handle : followers)
        if (auto* follower = dynamic_cast<iPlanFollower*>(handle.get()))
            follower->followPointer(pointer);
}

void cRoadGesture::release(int32_t point)
{
    // Cleared ahead of the early return: a press released on its own point was a plain click and
    // is not refused.
    m_refusedPoint = -1;
    cLevelObject* road = m_draggedRoad.get();
    if (!road)
        return;
    const auto* dragged = dynamic_cast<const iRoad*>(road);
    const int32_t start = dragged ? dragged->getP1() : -1;
    // A road from point 3 dropped on 3 or on nothing is only cancelled; dropped on 8, it first
    // builds the plan at the way point of 8.
    if (point != -1 && point != start)
        if (auto* wayPoint = dynamic_cast<iWayPoint*>(wayPointAt(point)))
            wayPoint->buildRoadPlan();
    cancel();
}

void cRoadGesture::cancel()
{
    // Both are reset before the road is looked up, so a refusal is forgotten even when there is no
    // road.
    m_draggingRoad = false;
    m_refusedPoint = -1;
    cLevelObject* road = m_draggedRoad.get();
    if (!road)
        return;
    if (auto* dragged = dynamic_cast<iDraggedRoad*>(road))
        dragged->clearTiles();
    // The road is destroyed later from the queue, so it is hidden and its handle emptied now;
    // getDraggedRoad() then answers null at once.
    road->hide();
    Engine::cViewManager::queueDestroy(road);
    m_draggedRoad.reset();
}

void refuseUnreached(Engine::cView* target)
{
    if (const cGameSounds* sounds = getGameSounds())
        sounds->play("wrong_action");
    if (target)
        requestTutorialStep(
            {.step = eTutorialStep::RoadFromUnreachedPoint, .kind = eTutorialTipKind::Arrow, .target = target});
}

// The point passed the range check in press() before it was recorded, so it is not checked again
// here.
void cRoadGesture::refuse(int32_t point)
{
    // The tip points at what the player pressed: the building on the
    // point, else its way point.
    Engine::cView* target = m_level.getPoint(point).getObject();
    refuseUnreached(target ? target : wayPointAt(point));
}

void cRoadGesture::follow(cLevelObject& follower)
{
    if (!isFollowing(follower))
        m_followers.emplace_back(&follower);
}

void cRoadGesture::stopFollowing(const cLevelObject& follower)
{
    // Entries whose object is gone are dropped along with the follower, which keeps the list from
    // filling with empty handles.
    std::erase_if(m_followers, [&](const cViewHandle<cLevelObject>& handle) {
        const cLevelObject* object = handle.get();
        return !object || object == &follower;
    });
}

bool cRoadGesture::isFollowing(const cLevelObject& follower) const
{
    return std::any_of(m_followers.begin(), m_followers.end(),
                       [&](const cViewHandle<cLevelObject>& handle) { return handle.get() == &follower; });
}

void followPointerWhile(cLevelObject& follower, bool on)
{
    cRoadGesture* gesture = getRoadGesture();
    if (!gesture)
        return;
    if (on)
        gesture->follow(follower);
    else
        gesture->stopFollowing(follower);
}
