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
// The objects under the pointer reach it through the screen's seam
// (iLevelView::getRoadGesture, levelRoadGesture); the screen drops what it
// shows when it clears the level and has it follow the level's new totals.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/graph/resources.h"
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

// A click on what no road of the player's reaches yet is refused aloud, and
// the tutorial's tip on where roads start points at the target (when there
// is one) the first time.
void refuseUnreached(Engine::cView* target);

// What follows the pointer while the plan it offers shows (the exit
// bridge shows the plan's price beside it while a road is dragged on).
class iPlanFollower {
public:
    virtual void followPointer(const Vector2& pointer) = 0;

protected:
    ~iPlanFollower() = default;
};

// The road cursor: the price panel beside the pointer, a view made above
// the level.
class iRoadCursor {
public:
    // Each kind's price and what the level holds of it.
    virtual void setPrice(const sResources& price, const sResources& available) = 0;
    // Beside the pointer at that screen point.
    virtual void placeNear(const Vector2& pointer) = 0;

protected:
    ~iRoadCursor() = default;
};

class cRoadGesture {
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
    // follows it; so does the shown plan's price.
    void move(const Vector2& pointer);
    // The left button came up over `point` (-1: none): a road dropped on
    // another point orders the plan shown from there; the dragged road
    // goes.
    void release(int32_t point);

    // ---- The dragged road.
    // Null when none.
    cLevelObject* getDraggedRoad() const { return m_draggedRoad.get(); }
    // Set by the first move after the road was made.
    bool isDraggingRoad() const { return m_draggingRoad; }
    // Drops the dragged road, if any, and a refused press.
    void cancel();

    // ---- The plan shown. One at a time: the road from the point under the
    // pointer to the dragged road's start or, with -1, to the nearest
    // point of the player's network (cLevel::createRoadPlan), drawn faintly,
    // in the disabled colour while the level cannot pay it.
    // Shows the plan from `from` with its price beside the pointer; a plan
    // shown from another point goes once this one is made. True when a
    // plan from `from` shows after it: one shown from there already stays
    // as it is.
    bool showPlan(int32_t from, int32_t to);
    // The way point at `from` was clicked, or the dragged road dropped on
    // it: the plan shown from there is ordered when the level can pay it.
    // Otherwise, unless a road or fence is being built there, the lack is
    // shown on the control panel, and from the second failed attempt at
    // that way point under a building on, the tutorial points at it.
    void orderPlan(int32_t from);
    // The plan shown from `from` goes, with its price.
    void cancelPlan(int32_t from);
    // Whatever plan shows goes.
    void cancelPlan();
    // The price and the look of the plan shown from `from` (any, with -1)
    // follow the level's totals; a plan being built stays drawn as paid.
    void updatePlan(int32_t from = -1);
    // Null when none shows.
    iRoadPlan* getPlan() const { return m_roadPlan.get(); }
    // The shown plan starts at the point.
    bool showsPlanFrom(int32_t from) const { return m_roadPlan && m_planPoint == from; }
    // The price of the plan shown from `from`; false when none shows.
    bool getPlanPrice(int32_t from, sResources& price) const;
    // The price of the plan shown from `from` goes out of sight (what is
    // pointed at shows it in its own panel) or, at the pointer, comes back.
    void hidePrice(int32_t from);
    void showPriceAt(int32_t from, const Vector2& pointer);
    bool isPriceShown() const { return m_priceShown; }

    // ---- The road cursor: a view that is an iRoadCursor, made above the
    // level and handed over by the first way point made (it is loaded from
    // the way point's settings); it goes with the level.
    void setPriceCursor(Engine::cView* cursor);
    Engine::cView* getPriceCursor() const { return m_roadCursor.get(); }

    // The failed attempts to order a plan at the way point.
    int32_t getFailedAttempts(const cLevelObject& wayPoint) const;

    // The level is cleared: the shown plan goes (the level takes its
    // segments), with the cursor and the failed attempts.
    void forgetLevel();

    // ---- What follows the pointer while a plan shows.
    // Added once however often it starts.
    void follow(cLevelObject& follower);
    void stopFollowing(const cLevelObject& follower);
    bool isFollowing(const cLevelObject& follower) const;

private:
    // The way point of the point, else that of the building standing on it.
    cLevelObject* wayPointAt(int32_t point) const;
    iRoadCursor* cursor() const;
    // The plan's price and the level's totals into the cursor.
    void refreshPrice();
    void showPrice();
    void hidePrice();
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

// The gesture of the level screen; null while none lives.
cRoadGesture* levelRoadGesture();
