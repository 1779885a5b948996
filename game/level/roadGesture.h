// The road the player draws with the mouse, from the press to the release,
// in one place: the road that follows the pointer from a point of the
// player's network, the plans shown on the way to the point it is dropped
// on (the hovered way points and buildings start them and follow the
// pointer with their price), the release that confirms the plan there, and
// the press on a point the roads do not reach yet, which cannot start a
// road and says so once the pointer moves off it.
//
// The level screen owns one and feeds it the screen's input (it finds the
// point under the pointer; the gesture asks the level what that point is).
// The screen's own road operations (getDraggedRoad, isDraggingRoad,
// cancelDraggedRoad) answer from it.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/viewHandle.h"

#include <cstdint>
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

// What shows a road plan's price beside the pointer while the plan shows.
class iPlanFollower {
public:
    virtual void followPointer(const Vector2& pointer) = 0;

protected:
    ~iPlanFollower() = default;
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
    // from one they do not reach, the press is remembered as refused.
    void press(int32_t point);
    // The pointer moved to the screen point, over `point` (-1: none). The
    // dragged road's end follows it; so do the prices of the shown plans.
    // The first move off a refused press's point tells the player why no
    // road follows.
    void move(const Vector2& pointer, int32_t point);
    // The left button came up over `point` (-1: none): a road dropped on
    // another point builds the plan shown there; the dragged road goes.
    void release(int32_t point);

    // ---- The dragged road.
    // Null when none.
    cLevelObject* getDraggedRoad() const { return m_draggedRoad.get(); }
    // Set by the first move after the road was made.
    bool isDraggingRoad() const { return m_draggingRoad; }
    // Drops the dragged road, if any, and a refused press.
    void cancel();

    // ---- The plans that follow the pointer.
    // A way point or building that shows a plan's price follows the
    // pointer until it stops; each is added once however often it starts.
    void follow(cLevelObject& follower);
    void stopFollowing(const cLevelObject& follower);
    bool isFollowing(const cLevelObject& follower) const;

    // The point whose press was refused and not yet explained; -1 none.
    int32_t getRefusedPoint() const { return m_refusedPoint; }
    // The press ended where the gesture does not see its release.
    void forgetRefusal() { m_refusedPoint = -1; }

private:
    // The way point of the point, else that of the building standing on it.
    cLevelObject* wayPointAt(int32_t point) const;
    // The refused drag: the wrong-action sound and, the first time, the
    // tutorial's tip at what was pressed.
    void refuse(int32_t point);

    cLevel& m_level;
    Engine::cView& m_roadParent;
    cViewHandle<cLevelObject> m_draggedRoad;
    bool m_draggingRoad = false;
    int32_t m_refusedPoint = -1;
    std::vector<cViewHandle<cLevelObject>> m_followers;
};

// The living level screen's gesture; null while no level screen lives.
cRoadGesture* getRoadGesture();

// A way point or bridge under the pointer starts (`on`) or stops following
// it through the living gesture; nothing while no level screen lives.
void followPointerWhile(cLevelObject& follower, bool on);
