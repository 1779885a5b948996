// What a fence and a bridge road share as objects on one arc of the level
// graph: where their two ends stand, whether the player's roads reach
// them, the arc's kind both ways, the way points at the ends, and the arc
// as a target (its midpoint, where a blast meets it). An end that is no
// point of the level stands at the origin and is reached by nothing.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/buttonPrototype.h"

#include <cstdint>

class cLevelObject;

namespace arcEnds {

// The point's position on the level; the origin for no point of it.
Vector2 pointPosition(int32_t point);
// Either end reached by the player's roads.
bool isPlayerConnected(int32_t p1, int32_t p2);
// Both directions of the arc between the ends become `type`; nothing
// changes unless both ends are points of the level.
void setArcType(int32_t p1, int32_t p2, int32_t type);
// The way points at the ends show again what the arc now is.
void refreshWayPoints(int32_t p1, int32_t p2);
// The arc's midpoint, on the level.
Vector2 midpoint(int32_t p1, int32_t p2);
// Where a blast of the radius round `reference` takes the arc, on the
// level: the midpoint when both ends or the midpoint lie within the blast,
// else where the blast first meets the line, else the midpoint.
Vector2 hitPoint(int32_t p1, int32_t p2, const Vector2& reference, float radius);
// The blast meets the line or reaches the midpoint.
bool isInBlast(int32_t p1, int32_t p2, const Vector2& point, float radius);

// The look of an arc's own button follows its clickable flag: the state
// with its sounds while the player may click it, else disabled and silent.
void applyClickableLook(cLevelObject& object, Engine::eButtonState state);

} // namespace arcEnds
