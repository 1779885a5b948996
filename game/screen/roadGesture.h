// The road the player draws with the mouse, from the press to the release,
// in one place: the road that follows the pointer from a point of the
// player's network, the one plan shown for the point under the pointer
// (the hovered way point, or the building, fence or bridge road standing
// there, reports the point) with its price in the road cursor beside the
// pointer, the release or click that orders that plan and the failed
// attempts to order one. A press on a point the roads do not reach yet
// starts nothing.
//
// The level screen owns one and feeds it the screen's input (it finds the
// point under the pointer; the gesture asks the level what that point is).
// The objects under the pointer reach it through the level's seam
// (iRoadGesture, levelRoadGesture in game/level/roadGestureSeam.h); the
// screen drops what it shows when it clears the level and has it follow the
// level's new totals.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/graph/resources.h"
#include "game/level/roadGestureSeam.h"
#include "game/level/unitsSeam.h"
#include "game/level/viewHandle.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {
class cView;
}
class cLevel;
class cLevelObject;

// The pointer on the screen; the origin without a core.
Vector2 pointerPosition();

class cRoadGesture final : public iRoadGesture {
public:
    // `roadParent` is the view the dragged road is made under (the screen).
    cRoadGesture(cLevel& level, Engine::cView& roadParent);
    cRoadGesture(const cRoadGesture&) = delete;
    cRoadGesture& operator=(const cRoadGesture&) = delete;

    // ---- The screen's input.
    // A left press on the point (the screen checked the point is not -1 and
    // has dealt with planned idols and catapults): from a point the roads
    // reach, the dragged road starts there, unless the raiders fenced it;
    // from one they do not reach, nothing starts.
    void press(int32_t point);
    // The pointer moved to the screen point. The dragged road's end
    // follows it, and so does what follows the pointer (the way point the
    // plan shows from moves its price there).
    void move(const Vector2& pointer);
    // The left button came up over `point` (-1: none): a road dropped on
    // another point orders the plan shown from there; the dragged road
    // goes.
    void release(int32_t point);

    // ---- The dragged road (iRoadGesture).
    cLevelObject* getDraggedRoad() const override { return m_draggedRoad.get(); }
    bool isDraggingRoad() const override { return m_draggingRoad; }
    // Drops the dragged road, if any.
    void cancel();

    // ---- The plan shown (iRoadGesture).
    bool showPlan(int32_t from, int32_t to) override;
    iRoadPlan* getPlanFrom(int32_t from) const override { return showsPlanFrom(from) ? m_roadPlan.get() : nullptr; }
    void orderPlan(int32_t from) override;
    void cancelPlan(int32_t from) override;
    // Whatever plan shows goes.
    void cancelPlan();
    void updatePlan(int32_t from) override;
    // Every plan shown follows the level's totals.
    void updatePlan() { updatePlan(-1); }
    // Null when none shows.
    iRoadPlan* getPlan() const { return m_roadPlan.get(); }
    bool showsPlanFrom(int32_t from) const override { return m_roadPlan && m_planPoint == from; }
    bool getPlanPrice(int32_t from, sResources& price) const override;
    void hidePrice(int32_t from) override;
    void showPriceAt(int32_t from, const Vector2& pointer) override;

    // ---- The road cursor (iRoadGesture).
    void setPriceCursor(Engine::cView* cursor) override;
    Engine::cView* getPriceCursor() const override { return m_roadCursor.get(); }
    bool isPriceShown() const override { return m_priceShown; }
    void setPriceShown(bool shown) override;

    // The failed attempts to order a plan at the way point.
    int32_t getFailedAttempts(const cLevelObject& wayPoint) const;

    // The level is cleared: the shown plan goes (the level takes its
    // segments), with the cursor and the failed attempts.
    void forgetLevel();

    // ---- What follows the pointer while a plan shows (iRoadGesture).
    void follow(cLevelObject& follower) override;
    void stopFollowing(const cLevelObject& follower) override;
    bool isFollowing(const cLevelObject& follower) const override;

private:
    // The way point of the point, else that of the building standing on it.
    cLevelObject* wayPointAt(int32_t point) const;
    // The way point at the point, as the owner of the road cursor.
    iRoadCursorOwner* cursorOwnerAt(int32_t point) const;
    void hidePrice() { setPriceShown(false); }
    // The shown plan goes; its segments leave the map unless the level
    // takes them itself.
    void dropPlan(bool destroyRoads);

    cLevel& m_level;
    Engine::cView& m_roadParent;
    cViewHandle<cLevelObject> m_draggedRoad;
    bool m_draggingRoad = false;
    std::vector<cViewHandle<cLevelObject>> m_followers;
    std::unique_ptr<iRoadPlan> m_roadPlan;
    int32_t m_planPoint = -1;
    cViewHandle<Engine::cView> m_roadCursor;
    bool m_priceShown = false;
    // By way point; a way point that is gone counts no more.
    std::vector<std::pair<cViewHandle<cLevelObject>, int32_t>> m_failedRoadAttempts;
};
