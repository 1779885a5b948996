// What moves on the map under a move task: men walking and ships sailing.
// Positions are level points; angles are radians.
#pragma once

#include "engine/core/mathTypes.h"

#include <cstdint>

class iMovable {
public:
    virtual ~iMovable() = default;

    virtual Vector2 getPosition() const = 0;
    virtual void setPosition(const Vector2& position) = 0;
    virtual float getAngle() const = 0;
    virtual void setAngle(float angle) = 0;
    // The mover's turning step, kept for the tasks that turn it themselves.
    virtual float getDeltaYaw() const = 0;
    // The distance over which the mover completes a turn.
    virtual float getTurnDistance() const = 0;
    // Map units a second on the leg between two map points.
    virtual float getSpeed(int32_t fromPoint, int32_t toPoint) const = 0;
};
