// What the level's objects ask of the level screen, which is built on top
// of them: the screen registers itself while it lives (getLevelScreen) and
// callers skip the call when there is none, so objects can be made, loaded
// and tested without a level screen.
//
// The level screen owns the level's statistics record; the object factory
// counts the shops, ports and bunkers it makes into it, and records the
// newest start point there.
#pragma once

#include "engine/core/serviceHooks.h"
#include "game/level/levelStatistics.h"

namespace Engine {
class cView;
}

class cLevelObject;

class iLevelScreen : public Engine::cServiceHook<iLevelScreen> {
public:
    // The views that move with the scrolled map.
    virtual void addScrolledView(Engine::cView* view) = 0;
    virtual void removeScrolledView(Engine::cView* view) = 0;
    // The level's start point: the newest one made replaces the last.
    virtual void setStartPoint(cLevelObject* startPoint) = 0;
    // Null when the level has none, or it is gone.
    virtual cLevelObject* getStartPoint() const = 0;
    virtual sLevelStatistics& getLevelStatistics() = 0;

protected:
    virtual ~iLevelScreen() = default;
};

// Null while no level screen lives.
inline iLevelScreen* getLevelScreen()
{
    return iLevelScreen::get();
}
