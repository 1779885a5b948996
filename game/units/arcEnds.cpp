/*
 * Answers questions about one arc of the active level, named by its two point indices, and keeps
 * no state of its own. The functions that need the level look it up on each call. The geometric
 * ones build on pointPosition, so an invalid end takes part in them as the origin.
 */
#include "game/units/arcEnds.h"

#include "game/level/levelObject.h"
#include "game/level/level.h"
#include "game/units/road.h"

#include <cmath>

namespace arcEnds {

namespace {

bool isPoint(const cLevel& level, int32_t point)
{
    return point >= 0 && point < level.getPointCount();
}

float distance(const Vector2& a, const Vector2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

Vector2 pointPosition(int32_t point)
{
    const cLevel* level = activeLevel();
    if (!level || !isPoint(*level, point))
        return Vector2{0.0f, 0.0f};
    return level->getPoints()[static_cast<std::size_t>(point)].getPosition();
}

bool isPlayerConnected(int32_t p1, int32_t p2)
{
    const cLevel* level = activeLevel();
    if (!level)
        return false;
    // One connected end is enough, and an invalid index is skipped, so the other end can still
    // give true.
    for (const int32_t point : {p1, p2})
        if (isPoint(*level, point) && level->getPoints()[static_cast<std::size_t>(point)].playerConnected)
            return true;
    return false;
}

void setArcType(int32_t p1, int32_t p2, int32_t type)
{
    cLevel* level = activeLevel();
    if (!level || !isPoint(*level, p1) || !isPoint(*level, p2))
        return;
    // Each end keeps its own type for the arc under the other end's index; writing just one would
    // leave the two directions different.
    level->getPoint(p1).setArcType(p2, type);
    level->getPoint(p2).setArcType(p1, type);
}

void refreshWayPoints(int32_t p1, int32_t p2)
{
    const cLevel* level = activeLevel();
    if (!level)
        return;
    for (const int32_t point : {p1, p2})
        if (cLevelObject* wayPoint = level->getWayPointObject(point))
            wayPoint->updateView(false);
}

Vector2 midpoint(int32_t p1, int32_t p2)
{
    const Vector2 a = pointPosition(p1);
    const Vector2 b = pointPosition(p2);
    return Vector2{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

Vector2 hitPoint(int32_t p1, int32_t p2, const Vector2& reference, float radius)
{
    const Vector2 a = pointPosition(p1);
    const Vector2 b = pointPosition(p2);
    const Vector2 middle = midpoint(p1, p2);
    // With ends at (0,0) and (10,0), radius 6 round (5,0) covers both ends and gives the midpoint
    // without an intersection. Radius 2 round (1,0) covers neither the far end nor the midpoint, 4
    // away, so segmentCircleHit decides.
    const bool endsWithin = distance(reference, a) <= radius && distance(reference, b) <= radius;
    if (endsWithin || distance(reference, middle) <= radius)
        return middle;
    Vector2 hit{0.0f, 0.0f};
    return segmentCircleHit(reference, radius, a, b, hit) ? hit : middle;
}

bool isInBlast(int32_t p1, int32_t p2, const Vector2& point, float radius)
{
    Vector2 hit{0.0f, 0.0f};
    if (segmentCircleHit(point, radius, pointPosition(p1), pointPosition(p2), hit))
        return true;
    // Still accepts a blast that covers the midpoint when segmentCircleHit reports no hit.
    return distance(point, midpoint(p1, p2)) <= radius;
}

void applyClickableLook(cLevelObject& object, Engine::eButtonState state)
{
    const bool clickable = object.isClickable();
    // The qualified call bypasses virtual dispatch, so an applyButtonState override can call this
    // function without recursing.
    object.cScaleOscillator<Engine::cOverlayButton>::applyButtonState(clickable ? state
                                                                                : Engine::eButtonState::Disabled);
    object.setSoundsEnabled(clickable);
}

} // namespace arcEnds
