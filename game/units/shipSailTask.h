// One leg of a ship's voyage along its water route, from the route point at
// its index to the next. At the end of a leg the next leg's task takes its
// place; at the end of the route the ship starts its turn at the dock, or
// is back at sea.
//
// The ship heads along the leg; on the first leg towards the dock it faces
// that way at once (it comes out of the open sea), elsewhere it turns as
// the move task paces it.
#pragma once

#include "game/level/moveTask.h"

class cShip;

class cShipSailTask : public cMoveTask {
public:
    cShipSailTask(cShip* ship, int32_t pointIndex, bool toDock);

    void onStart() override;
    bool update() override;
    void onEnd() override;
    // Straight along the leg for the whole frame, with no re-aiming: the
    // last frame of a leg may carry the ship past its end, and the next leg
    // sails on from there.
    void move(float frameTime) override;
    void getDstPosition(Vector2& out) const override { out = Vector2{0.0f, 0.0f}; }

private:
    cShip* m_ship;
    bool m_done = false;
};
