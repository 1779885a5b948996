// The level screen's base: the engine's scrolling screen (edge scrolling,
// the hint pictures, the set of scrolled views) plus scrolling by a whole
// number of pixels when the player drags the map, and hint pictures that
// start hidden.
//
// Coordinates. A map object's level point is where it stands on the screen
// at scroll offset 0. Scrolling by s pixels lowers the offset by s and moves
// every scrolled view by s, so for a scrolled view screen x = level x -
// offset and screen y = level y (toScreenPoint).
//
// The offset stays within [0, max(0, map width - screen width)]: a map
// narrower than the screen does not scroll at all, by dragging as by the
// edges (the engine's edge scrolling keeps the same floor). Views move by
// exactly what the offset changed, so the rule above holds after every
// drag, also at the ends of the map.
//
// The level screen is the program's one centred scrolling screen: while one
// lives it is the registered one (getLevelScrollBack), and the level's
// background pictures join its scrolled views through it.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/serviceHooks.h"
#include "engine/ui/scrollBack.h"

#include <cstdint>

// The hook base comes after the screen, so it is gone before the screen's
// children are deleted: a child that leaves the scrolled views on its way
// out finds no level screen instead of a half-destroyed one.
class cCenteredScrollBack : public Engine::cScrollBack, public Engine::cServiceHook<cCenteredScrollBack> {
public:
    explicit cCenteredScrollBack(Engine::cView* parent);
    ~cCenteredScrollBack() override;

    // The scrolling screen's keys, then both hint pictures hidden.
    void load(const Engine::iXmlNode& node) override;
    // Drags the map by delta pixels; a positive delta moves the content
    // right, toward the map's left end. Nothing moves beyond either end; a
    // map narrower than the screen stands at its negative largest offset.
    void scroll(int32_t delta);
    // Moves every live scrolled view (a control) and its descendants by d.
    void moveScrolledViews(const Vector2& d);
    // A level point to where it stands on the screen now, in place.
    void toScreenPoint(Vector2& point) const { toMapPoint(point); }
    // The largest offset: the map width less the screen's, below 0 for a
    // map narrower than the screen (0 without a render device).
    float getMaxScrollOffset() const;
};

// The level screen while it lives, else null.
inline cCenteredScrollBack* getLevelScrollBack()
{
    return Engine::cServiceHook<cCenteredScrollBack>::get();
}
