// A rectangle of screen units by its two corners: (x0, y0) top left,
// (x1, y1) bottom right.
#pragma once

#include "engine/core/mathTypes.h"

namespace Engine {

struct sRect {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;

    // The point that far along the border, clockwise from (x0, y0): along
    // the top edge, down the right edge, back along the bottom edge and up
    // the left edge. Distances past the perimeter go round again.
    Vector2 pointOnPerimeter(float distance) const;
};

} // namespace Engine
