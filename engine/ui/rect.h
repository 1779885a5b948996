// A rectangle of screen units by its two corners: (x0, y0) top left,
// (x1, y1) bottom right.
#pragma once

#include "engine/core/mathTypes.h"

#include <cstdint>

namespace Engine {

// A whole-number point: the corner of a rectangle laid out in pixels.
using sIntPoint = sPoint;

struct sRect {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;

    sRect() = default;
    sRect(float left, float top, float right, float bottom) : x0(left), y0(top), x1(right), y1(bottom) {}
    // Corners (x, y) and (x + width, y + height).
    sRect(sIntPoint corner, int32_t width, int32_t height)
        : x0(static_cast<float>(corner.x)), y0(static_cast<float>(corner.y)),
          x1(static_cast<float>(corner.x) + static_cast<float>(width)),
          y1(static_cast<float>(corner.y) + static_cast<float>(height))
    {
    }

    float getWidth() const { return x1 - x0; }
    float getHeight() const { return y1 - y0; }
    Vector2 getCenter() const { return {(x0 + x1) / 2.0f, (y0 + y1) / 2.0f}; }

    // Two point tests, and no plain "contains": the game reads both rules
    // under that one name, so each caller says which border rule it means.
    //
    // Borders included: x0 <= x <= x1 and y0 <= y <= y1. Things that start
    // on the far border (a bird entering at the screen's right edge) are
    // inside.
    bool containsWithBorders(const Vector2& point) const
    {
        return point.x >= x0 && point.x <= x1 && point.y >= y0 && point.y <= y1;
    }
    // The far borders excluded: x0 <= x < x1 and y0 <= y < y1, so that
    // areas laid side by side in whole pixels share no point (a row of
    // tiles placed while their centre is inside stops before the edge).
    bool containsHalfOpen(const Vector2& point) const
    {
        return point.x >= x0 && point.x < x1 && point.y >= y0 && point.y < y1;
    }

    // The point that far along the border, clockwise from (x0, y0): along
    // the top edge, down the right edge, back along the bottom edge and up
    // the left edge. Distances past the perimeter go round again.
    Vector2 pointOnPerimeter(float distance) const;
};

} // namespace Engine
