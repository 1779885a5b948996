// What the level's objects ask of the road the player drags: the way points,
// buildings, fences and bridge roads under the pointer report their point
// to it, show and order the plan from there, and follow the pointer while
// it shows. The level screen owns the one gesture (cRoadGesture,
// game/screen/roadGesture.h), feeds it the screen's input and answers it
// through its seam (iLevelView::getRoadGesture); the objects, which lie
// below the screen, reach it here and skip the call while no screen lives.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/graph/resources.h"
#include "game/level/levelScreen.h"

#include <cstdint>

namespace Engine {
class cView;
}
class cLevelObject;
class iRoadPlan;

// What follows the pointer while the plan it offers shows (the exit
// bridge shows the plan's price beside it while a road is dragged on).
class iPlanFollower {
public:
    virtual void followPointer(const Vector2& pointer) = 0;

protected:
    ~iPlanFollower() = default;
};

// The way point a plan is shown from: its road cursor, the price panel
// beside the pointer, shows the plan's price against the level's totals.
class iRoadCursorOwner {
public:
    // The cursor's entries from the plan's price and the level's totals.
    virtual void refreshRoadPrice() = 0;
    // Filled, flagged as shown, placed beside the pointer and shown.
    virtual void showRoadCursor() = 0;
    // Beside that screen point.
    virtual void moveRoadCursor(const Vector2& at) = 0;

protected:
    ~iRoadCursorOwner() = default;
};

class iRoadGesture {
public:
    // ---- The dragged road.
    // Null when none.
    virtual cLevelObject* getDraggedRoad() const = 0;
    // Set by the first move after the road was made.
    virtual bool isDraggingRoad() const = 0;

    // ---- The plan shown. One at a time: the road from the point under the
    // pointer to the dragged road's start or, with -1, to the nearest
    // point of the player's network (cLevel::createRoadPlan), drawn faintly,
    // in the disabled colour while the level cannot pay it.
    // Shows the plan from `from`, and the way point there shows its price
    // beside the pointer (iRoadCursorOwner::showRoadCursor); a plan shown
    // from another point goes once this one is made. True when a plan from
    // `from` shows after it: one shown from there already stays as it is.
    virtual bool showPlan(int32_t from, int32_t to) = 0;
    // The plan shown from `from`; null when none shows from there.
    virtual iRoadPlan* getPlanFrom(int32_t from) const = 0;
    // The way point at `from` was clicked, or the dragged road dropped on
    // it: the plan shown from there is ordered when the level can pay it.
    // Otherwise, unless a road or fence is being built there, the lack is
    // shown on the control panel, and from the second failed attempt at
    // that way point under a building on, the tutorial points at it.
    virtual void orderPlan(int32_t from) = 0;
    // The plan shown from `from` goes, with its price.
    virtual void cancelPlan(int32_t from) = 0;
    // The price and the look of the plan shown from `from` (any, with -1)
    // follow the level's totals; a plan being built stays drawn as paid.
    virtual void updatePlan(int32_t from) = 0;
    // The shown plan starts at the point.
    virtual bool showsPlanFrom(int32_t from) const = 0;
    // The price of the plan shown from `from`; false when none shows.
    virtual bool getPlanPrice(int32_t from, sResources& price) const = 0;
    // The price of the plan shown from `from` goes out of sight (what is
    // pointed at shows it in its own panel) or, at the pointer, comes back
    // (the way point there shows its cursor and moves it to the pointer).
    virtual void hidePrice(int32_t from) = 0;
    virtual void showPriceAt(int32_t from, const Vector2& pointer) = 0;

    // ---- The road cursor: a price panel made above the level and handed
    // over by the first way point made (it is loaded from the way point's
    // settings); it goes with the level. The way point the plan shows from
    // fills and places it (iRoadCursorOwner).
    virtual void setPriceCursor(Engine::cView* cursor) = 0;
    virtual Engine::cView* getPriceCursor() const = 0;
    // The road cursor's shown flag: set, the cursor shows; cleared, it hides.
    virtual bool isPriceShown() const = 0;
    virtual void setPriceShown(bool shown) = 0;

    // ---- What follows the pointer while a plan shows (an iPlanFollower).
    // Added once however often it starts.
    virtual void follow(cLevelObject& follower) = 0;
    virtual void stopFollowing(const cLevelObject& follower) = 0;
    virtual bool isFollowing(const cLevelObject& follower) const = 0;

protected:
    ~iRoadGesture() = default;
};

// The gesture of the level screen; null while none lives.
inline iRoadGesture* levelRoadGesture()
{
    iLevelView* screen = getLevelView();
    return screen ? &screen->getRoadGesture() : nullptr;
}
