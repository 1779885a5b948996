// What the level's objects ask of the level screen, which is built on top
// of them: the screen registers itself while it lives (getLevelScreen) and
// callers skip the call when there is none, so objects can be made, loaded
// and tested without a level screen. The level itself (its start point,
// statistics and objects) is the level's, asked through activeLevel.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/serviceHooks.h"
#include "game/level/graph/resources.h"

#include <cstdint>
#include <vector>

namespace Engine {
class cView;
}

class aTarget;
class cLevelObject;
class iRoadGesture;
class iMan;

class iLevelScreen : public Engine::cServiceHook<iLevelScreen> {
public:
    // The views that move with the scrolled map.
    virtual void addScrolledView(Engine::cView* view) = 0;
    virtual void removeScrolledView(Engine::cView* view) = 0;

protected:
    virtual ~iLevelScreen() = default;
};

// Null while no level screen lives.
inline iLevelScreen* getLevelScreen()
{
    return iLevelScreen::get();
}

// The level screen is being destroyed: its hooks are gone, and the views
// made on it go with its children.
bool isLevelScreenClosing();

// Held by the level screen from before its hooks register until after the
// views made on it went with its children, which is when
// isLevelScreenClosing can answer yes.
class cLevelScreenLife {
public:
    cLevelScreenLife(const cLevelScreenLife&) = delete;
    cLevelScreenLife& operator=(const cLevelScreenLife&) = delete;

protected:
    cLevelScreenLife();
    ~cLevelScreenLife();
};

// Whether the previews the placement modes show stay when they are placed
// again.
enum class ePreviewsShown { Stay, Go };

// What the men and buildings ask of the screen that shows the level, beyond
// its scrolled views: where the level shows (the scroll offset), the pointer,
// the view new men and effects are made on, and the play the player's input
// steers (pause, the road gesture, the placement modes, the catapult's aim,
// the level's exits). Everything else they reach through the level (activeLevel).
// The level screen registers itself while it lives; without one, callers
// skip the call.
class iLevelView : public Engine::cServiceHook<iLevelView> {
public:
    // ---- Where the level shows.
    // A level point to where it shows on the screen now (the scroll offset
    // taken off x).
    virtual void toMapPoint(Vector2& point) const = 0;
    virtual float getScrollOffset() const = 0;
    // Sorts by the distance of each view (scroll offset added) from
    // `position`; men keep it as their sort distance.
    virtual void sortByDistance(std::vector<cLevelObject*>& objects, const Vector2& position,
                                bool descending) const = 0;
    // The point of the first building whose button takes the screen point,
    // else of the first such way point; -1 none.
    virtual int32_t getPointUnderCursor(const Vector2& cursor) const = 0;
    // The screen's view, on which effects that follow the level are made.
    virtual Engine::cView* getScreenView() = 0;
    virtual void showControlPanel() = 0;

    // ---- Play.
    virtual bool isPaused() const = 0;
    // The level grows out of the map or shrinks into it: not in play.
    virtual bool isLevelEffectRunning() const = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Leaves through an exit to `target` (-1 past the last level).
    virtual void exitLevel(int32_t target, const sResources& carried) = 0;
    virtual void askGoBack(void (*yes)(), void (*no)()) = 0;

    // ---- The road drag and the map drag.
    virtual void setDragging(bool dragging) = 0;
    virtual bool isDragging() const = 0;
    // The road the player draws with the mouse, which the screen feeds
    // with its pointer: the way points, buildings, fences and bridge roads
    // under the pointer report their point to it (levelRoadGesture,
    // roadGestureSeam.h).
    virtual iRoadGesture& getRoadGesture() = 0;
    // The road preview following the cursor goes (the road gesture holds
    // it).
    virtual void cancelDraggedRoad() = 0;

    // ---- The placement modes and the catapult's aim.
    virtual const bool& isIdolPlacementMode() const = 0;
    virtual const bool& isCatapultPlacementMode() const = 0;
    virtual void setIdolPlacementMode(bool on) = 0;
    virtual void setCatapultPlacementMode(bool on) = 0;
    virtual void setIdolPlacementFlag(const bool& value) = 0;
    virtual void setCatapultPlacementFlag(const bool& value) = 0;
    // The placement modes that are on place their previews on the way points
    // that allow one now. After an idol or catapult came or went those shown
    // stay; after the network changed they go first, as some may no longer
    // be allowed.
    virtual void placePreviewsAgain(ePreviewsShown shown) = 0;
    virtual const bool& isCatapultAiming() const = 0;
    virtual void setCatapultAiming(const bool& value) = 0;
    virtual cLevelObject* getAimingCatapult() const = 0;
    virtual void collectCatapultTargets(cLevelObject* catapult, bool enemySide) = 0;
    virtual void clearCatapultTargets() = 0;
    // A target that goes or is hit stops being a mark.
    virtual void removeCatapultTarget(aTarget* target) = 0;
    // The player picked the target's mark: an aiming catapult is given it.
    virtual void fireAtTarget(aTarget* target) = 0;

protected:
    virtual ~iLevelView() = default;
};

// Null while no level screen lives.
inline iLevelView* getLevelView()
{
    return iLevelView::get();
}

// The questions most men and buildings ask, answered as a level without a
// screen would: a level point where it shows now (unchanged), the scroll
// offset (none), and whether play is paused or the map dragged (no).
inline void mapPointOnScreen(Vector2& point)
{
    if (const iLevelView* view = getLevelView())
        view->toMapPoint(point);
}
inline float levelScrollOffset()
{
    const iLevelView* view = getLevelView();
    return view ? view->getScrollOffset() : 0.0f;
}
inline bool isLevelPaused()
{
    const iLevelView* view = getLevelView();
    return view && view->isPaused();
}
inline bool isLevelChanging()
{
    const iLevelView* view = getLevelView();
    return view && view->isLevelEffectRunning();
}
// The view the effects that follow the level are made on (the level's own
// objects are the level's to make: cLevel::makeObject); null without a
// level screen.
inline Engine::cView* levelEffectParent()
{
    iLevelView* view = getLevelView();
    return view ? view->getScreenView() : nullptr;
}
// The placement modes that are on place their previews again; nothing
// without a level screen.
inline void placePreviewsAgain()
{
    if (iLevelView* view = getLevelView())
        view->placePreviewsAgain(ePreviewsShown::Stay);
}
inline bool isLevelDragging()
{
    const iLevelView* view = getLevelView();
    return view && view->isDragging();
}
