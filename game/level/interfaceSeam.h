// What the level asks of the layers above it: the control panel (a single
// instance of the interface that registers itself while it lives) and the
// view movers of the level transitions (the widgets' maker). The tutorial's part is tutorialGate.h;
// the progress bar of level objects is progressFloatExt.h.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/serviceHooks.h"
#include "game/level/graph/resources.h"

#include <cstdint>
#include <memory>

class iControlPanel : public Engine::cServiceHook<iControlPanel> {
public:
    virtual void showResources(const sResources& totals, int32_t men, int32_t capacity) = 0;
    // The price of the buy-man button.
    virtual void setButtonPrice(const sResources& price) = 0;
    virtual void clearButtonPrice(const sResources& price) = 0;
    virtual void setMenAmount(int32_t amount) = 0;
    // Shown as amount / limit when the limit is 1 or more.
    virtual void setMenLimit(int32_t limit) = 0;
    virtual void updateCounters() = 0;
    virtual void setGoBackAvailable(bool available) = 0;
    virtual void setCanBuyMan(bool canBuy) = 0;
    virtual void setIdolAllowed(bool allowed) = 0;
    virtual void setCatapultAllowed(bool allowed) = 0;
    virtual void hideWheel() = 0;
    // A refusal: the sound, and the pulse of every kind of `needed` that
    // the level lacks, and of the men when more are needed than there are.
    virtual void showLack(const sResources& needed, int32_t men) = 0;
    // Over the panel's background, where the level's pointer does nothing.
    virtual bool isPointOver(const Vector2& point) const = 0;

protected:
    virtual ~iControlPanel() = default;
};

// Null while no control panel lives.
inline iControlPanel* getControlPanel()
{
    return iControlPanel::get();
}

// Moves one view toward a target with an easing (mode 0: linear) over
// time x factor; finish snaps it there.
class iViewMover {
public:
    virtual ~iViewMover() = default;

    virtual void moveTo(float time, const Vector2& target, float scale, float factor, int32_t mode) = 0;
    virtual void moveBy(float time, const Vector2& delta, float scale, float factor, int32_t mode) = 0;
    virtual void update(float step) = 0;
    virtual void finish() = 0;
};

// The widgets' view mover makes the movers of the level transitions for the
// views it is given (useViewMovers, game/widgets/viewMover.h, which the
// composition root calls); with no maker the transitions move no views.
namespace Engine {
class cView;
}
using tViewMoverMaker = std::unique_ptr<iViewMover> (*)(Engine::cView* view);
void setViewMoverMaker(tViewMoverMaker maker);
tViewMoverMaker getViewMoverMaker();

// The level screen makes its control panel with the maker the program sets
// at start: a view without a parent, loaded and hidden, which the screen
// shows while a level is played and deletes with itself. With no maker the
// level has no panel.
using tControlPanelMaker = Engine::cView* (*)(Engine::cView* screen);
void setControlPanelMaker(tControlPanelMaker maker);
tControlPanelMaker getControlPanelMaker();
