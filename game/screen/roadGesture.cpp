/*
 * Turns the pointer's press, moves and release into a dragged road view and, apart from it, keeps
 * at most one road plan with the point it starts from. A release orders the plan only when the way
 * point under the pointer is the one the plan was shown from, so showPlan must have run for that
 * point first. Calls that name a point are checked against m_planPoint, which is -1 while no plan
 * shows. The views are held through handles that turn null when a view dies, so each use asks the
 * handle again.
 */
#include "game/screen/roadGesture.h"

#include "engine/core/core.h"
#include "engine/ui/viewManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/interfaceSeam.h"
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

// Both references are kept, so the level and the parent view must outlive the gesture.
cRoadGesture::cRoadGesture(cLevel& level, Engine::cView& roadParent) : m_level(level), m_roadParent(roadParent) {}

cLevelObject* cRoadGesture::wayPointAt(int32_t point) const
{
    // With 5 points, -1 and 5 both give null, so callers may pass the "no point" value straight
    // in.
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
    // getPoint below needs an index in range; wayPointAt's own check would come too late for it.
    if (point < 0 || point >= m_level.getPointCount())
        return;
    if (!m_level.getPoint(point).playerConnected)
        return;
    const auto* wayPoint = dynamic_cast<const iWayPoint*>(wayPointAt(point));
    if (wayPoint && wayPoint->hasFenceArc(false, true))
        return;
    // Drops a road left from an earlier press, so two never show at once.
    cancel();
    cLevelObject* road = createLevelObject(static_cast<int32_t>(eLevelObjectType::DraggedRoad), &m_roadParent);
    if (!road)
        return;
    m_draggedRoad.reset(road);
    if (auto* dragged = dynamic_cast<iDraggedRoad*>(road))
        dragged->setSrcPoint(point, -1);
    road->show();
}

void cRoadGesture::move(const Vector2& pointer)
{
    if (cLevelObject* road = m_draggedRoad.get()) {
        // Set here and not in press, so a press without a move does not count as dragging.
        m_draggingRoad = true;
        if (auto* dragged = dynamic_cast<iDraggedRoad*>(road))
            dragged->setEndPosition(pointer);
        road->updateView(false);
    }
    // A follower may stop following while it follows.
    const std::vector<cViewHandle<cLevelObject>> followers = m_followers;
    // Walks a copy because stopFollowing erases from m_followers, which would break this loop. The
    // copied handles still give null for a follower that dies on the way.
    for (const cViewHandle<cLevelObject>& handle : followers)
        if (auto* follower = dynamic_cast<iPlanFollower*>(handle.get()))
            follower->followPointer(pointer);
}

void cRoadGesture::release(int32_t point)
{
    cLevelObject* road = m_draggedRoad.get();
    if (!road)
        return;
    const auto* dragged = dynamic_cast<const iRoad*>(road);
    // Stays -1 if the view is no iRoad. Pressed at 4 and released at 4, nothing is ordered;
    // released at 7, the plan shown from 7's way point is.
    const int32_t start = dragged ? dragged->getP1() : -1;
    if (point != -1 && point != start)
        if (const auto* wayPoint = dynamic_cast<const iWayPoint*>(wayPointAt(point)))
            orderPlan(wayPoint->getPointIndex());
    cancel();
}

void cRoadGesture::cancel()
{
    // Cleared before the early return, so the flag falls even when the road's view has already
    // died.
    m_draggingRoad = false;
    cLevelObject* road = m_draggedRoad.get();
    if (!road)
        return;
    if (auto* dragged = dynamic_cast<iDraggedRoad*>(road))
        dragged->clearTiles();
    road->hide();
    Engine::cViewManager::queueDestroy(road);
    // Emptied at once, so getDraggedRoad gives null without waiting for the queue to destroy the
    // view.
    m_draggedRoad.reset();
}

void cRoadGesture::follow(cLevelObject& follower)
{
    if (!isFollowing(follower))
        m_followers.emplace_back(&follower);
}

void cRoadGesture::stopFollowing(const cLevelObject& follower)
{
    // Handles whose views have died are swept out in the same pass.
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

// ---- The plan shown.

bool cRoadGesture::showPlan(int32_t from, int32_t to)
{
    // A plan already shown from this point is kept as it is, whatever `to` says.
    if (m_roadPlan && m_planPoint == from)
        return true;
    if (to == from || from < 0)
        return false;
    // Made before the old plan is dropped: if the level gives none, the plan shown so far stays.
    std::unique_ptr<iRoadPlan> plan(m_level.createRoadPlan(from, to));
    if (!plan)
        return false;
    // The plan shown for the point the pointer was on before goes.
    if (m_roadPlan)
        dropPlan(true);
    // Must follow dropPlan, which resets both the plan and its point. Both are set before the
    // cursor's owner is called, so getPlanPrice already answers for `from`.
    m_roadPlan = std::move(plan);
    m_planPoint = from;
    sResources total;
    m_roadPlan->getTotalPrice(total);
    m_roadPlan->setAffordable(m_level.getGlobalResources() >= total);
    m_roadPlan->show();
    if (iRoadCursorOwner* owner = cursorOwnerAt(from))
        owner->showRoadCursor();
    return true;
}

void cRoadGesture::orderPlan(int32_t from)
{
    if (!m_roadPlan || m_planPoint != from)
        return;
    if (m_roadPlan->isAffordable()) {
        // The storages the segments reach may hold less than the level's
        // totals: then nothing is ordered, the lack is shown and the plan
        // stays for another try.
        if (!m_roadPlan->createBuildGoals())
            return;
        // The segments stay on the map, since their build goals now exist.
        dropPlan(false);
        return;
    }
    cLevelObject* wayPoint = m_level.getWayPointObject(from);
    // A way point already at work on a road or fence counts no failed attempt and shows no lack.
    if (const auto* busy = dynamic_cast<const iWayPoint*>(wayPoint); busy && busy->isRoadOrFenceBuilding())
        return;
    int32_t failed = 1;
    if (wayPoint) {
        // Entries of dead way points go first, so the list does not grow with them.
        std::erase_if(m_failedRoadAttempts, [](const auto& entry) { return !entry.first.get(); });
        auto counted = std::find_if(m_failedRoadAttempts.begin(), m_failedRoadAttempts.end(),
                                    [&](const auto& entry) { return entry.first.get() == wayPoint; });
        if (counted == m_failedRoadAttempts.end())
            counted = m_failedRoadAttempts.insert(m_failedRoadAttempts.end(), {cViewHandle<cLevelObject>(wayPoint), 0});
        // A new entry starts at 0, so the first failure gives 1 and the second 2, which is enough
        // for the tutorial step below. Without a way point it stays 1 and the step is not tried.
        failed = ++counted->second;
    }
    if (failed >= 2 && wayPoint && dynamic_cast<const iBuilding*>(m_level.getPoint(from).getObject()))
        if (iTutorialManager* tutorial = getTutorialManager())
            tutorial->tryStep({.step = eTutorialStep::RoadLacks, .kind = eTipKind::Arrow, .target = wayPoint});
    sResources total;
    m_roadPlan->getTotalPrice(total);
    // The road asks for one man to build it.
    if (iControlPanel* panel = getControlPanel())
        panel->showLack(total, 1);
}

void cRoadGesture::cancelPlan(int32_t from)
{
    // With no plan at all this goes on, and dropPlan still hides the price.
    if (m_roadPlan && m_planPoint != from)
        return;
    cancelPlan();
}

void cRoadGesture::cancelPlan()
{
    dropPlan(true);
}

void cRoadGesture::updatePlan(int32_t from)
{
    // -1 matches whichever plan shows.
    if (!m_roadPlan || (from != -1 && m_planPoint != from))
        return;
    if (iRoadCursorOwner* owner = cursorOwnerAt(m_planPoint))
        owner->refreshRoadPrice();
    // A plan already started is shown as affordable whatever the resources are now.
    m_roadPlan->setAffordable(m_roadPlan->isStarted() ? true : m_roadPlan->isAffordable());
}

bool cRoadGesture::getPlanPrice(int32_t from, sResources& price) const
{
    // On false, `price` is left untouched.
    if (!m_roadPlan || m_planPoint != from)
        return false;
    m_roadPlan->getTotalPrice(price);
    return true;
}

void cRoadGesture::hidePrice(int32_t from)
{
    if (!m_roadPlan || m_planPoint == from)
        hidePrice();
}

void cRoadGesture::showPriceAt(int32_t from, const Vector2& pointer)
{
    if (!m_roadPlan || m_planPoint != from)
        return;
    if (iRoadCursorOwner* owner = cursorOwnerAt(from)) {
        owner->showRoadCursor();
        owner->moveRoadCursor(pointer);
    }
}

void cRoadGesture::setPriceCursor(Engine::cView* cursor)
{
    // Setting the same cursor again must not destroy it; null just removes the old one.
    if (Engine::cView* old = m_roadCursor.get(); old && old != cursor) {
        old->hide();
        Engine::cViewManager::queueDestroy(old, "");
    }
    m_roadCursor.reset(cursor);
}

int32_t cRoadGesture::getFailedAttempts(const cLevelObject& wayPoint) const
{
    for (const auto& [handle, count] : m_failedRoadAttempts)
        if (handle.get() == &wayPoint)
            return count;
    return 0;
}

void cRoadGesture::forgetLevel()
{
    // Goes before the cursor is removed, as it hides the price through that cursor.
    dropPlan(false);
    setPriceCursor(nullptr);
    m_failedRoadAttempts.clear();
}

iRoadCursorOwner* cRoadGesture::cursorOwnerAt(int32_t point) const
{
    return dynamic_cast<iRoadCursorOwner*>(wayPointAt(point));
}

void cRoadGesture::setPriceShown(bool shown)
{
    // Remembered even when no cursor view lives.
    m_priceShown = shown;
    Engine::cView* view = m_roadCursor.get();
    if (view && shown)
        view->show();
    else if (view)
        view->hide();
}

void cRoadGesture::dropPlan(bool destroyRoads)
{
    // The plan must remove its segments before the reset below deletes it. With no plan, the rest
    // still runs and only clears the point and hides the price.
    if (m_roadPlan && destroyRoads)
        m_roadPlan->destroyRoads();
    m_roadPlan.reset();
    m_planPoint = -1;
    hidePrice();
}
