// The view mover: carries one control between its home state (its own
// position, size and scale) and a collapsed state around a screen point.
// Position, size and scale move in straight lines at constant rates while
// the control's alpha follows an easing curve. The level transitions use
// one mover per view: views grow out of the level's node on the campaign
// map with a fade-in, and shrink back into it with a fade-out.
//
// A grow (moveTo) remembers the home state, puts the control at the point
// with nothing of its size and scale, lets it grow a head start f along the
// way from the screen centre to its home, and takes that as the collapsed
// state; after T more seconds of updates the control is home again. A
// shrink (moveBack) runs from where the control is to the collapsed state
// of the last grow in T seconds.
//
// The mover does not stop by itself: its owner stops updating it when the
// travel time has passed and calls finish, which puts the control back
// home, fully opaque.
//
// Positions are written raw: the control's own setPosition does not run and
// its children stay where they are (they have movers of their own).
//
// Alpha is clamped to [0, 1]; a travel or alpha time of 0 counts as over at
// once (the curve's end value), never as a division by zero.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/control.h"
#include "game/level/interfaceSeam.h"
#include "game/level/viewHandle.h"

#include <cstdint>
#include <memory>

namespace Engine {
class cControl;
class cView;
} // namespace Engine

// t time, b start value, c change, d duration.
using tEasing = float (*)(float t, float b, float c, float d);

float easeInExpo(float t, float b, float c, float d);
float easeOutExpo(float t, float b, float c, float d);
float easeNone(float t, float b, float c, float d);
float easeLinear(float t, float b, float c, float d);
// 1 in-expo, 2 out-expo, 3 none, anything else linear.
tEasing easingByMode(int32_t mode);

class cViewMover final : public iViewMover {
public:
    explicit cViewMover(Engine::cControl* view);

    // Grows the control out of the point over `time` seconds; its alpha
    // runs from 0 to 1 over time x alphaFactor.
    void moveTo(float time, const Vector2& point, float headStart, float alphaFactor, int32_t mode) override;
    // Shrinks the control back to the collapsed state over `time` seconds;
    // its alpha falls from 1 by alphaChange over the same time.
    void moveBack(float time, float alphaChange, int32_t mode);
    // The level's name for the shrink: the point and head start are those
    // of the grow before it.
    void moveBy(float time, const Vector2&, float, float alphaChange, int32_t mode) override
    {
        moveBack(time, alphaChange, mode);
    }
    void update(float dt) override;
    void finish() override;

    // Null once the view is gone.
    Engine::cControl* getView() const { return m_view.get(); }
    const Vector2& getHomePosition() const { return m_homePosition; }
    const Vector2& getCollapsedPosition() const { return m_collapsedPosition; }
    const Vector2& getCollapsedSize() const { return m_collapsedSize; }
    const Vector3& getCollapsedScale() const { return m_collapsedScale; }
    float getElapsed() const { return m_elapsed; }
    float getDuration() const { return m_duration; }

private:
    void placeRaw(const Vector2& position);
    float currentAlpha() const;

    // The level's views can go while they move (a tip closed, a man gone
    // with the level): the mover then has nothing more to do.
    cViewHandle<Engine::cControl> m_view;
    Vector2 m_homePosition;
    Vector2 m_collapsedPosition;
    Vector2 m_homeSize;
    Vector2 m_collapsedSize;
    Vector3 m_homeScale;
    Vector3 m_collapsedScale;
    Vector2 m_positionRate;
    Vector2 m_sizeRate;
    Vector3 m_scaleRate;
    float m_alphaChange = 0.0f;
    float m_alphaDirection = 0.0f;
    tEasing m_easing = easeLinear;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
};

// The maker the level transitions use: a mover for every control, none for
// a view that is not one.
std::unique_ptr<iViewMover> makeViewMover(Engine::cView* view);

// The level transitions move their views with movers from now on.
void useViewMovers();
