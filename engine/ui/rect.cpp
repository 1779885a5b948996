#include "engine/ui/rect.h"

#include <cmath>

namespace Engine {

Vector2 sRect::pointOnPerimeter(float distance) const
{
    const float width = x1 - x0;
    const float height = y1 - y0;
    const float perimeter = 2.0f * (width + height);
    // One division instead of subtracting the perimeter until the distance
    // fits, which never ends for an empty rectangle and takes ages for a
    // long way round a small one. A whole number of rounds lands on
    // (x0, y0) either way.
    float t = distance;
    if (perimeter > 0.0f && t > perimeter)
        t = std::fmod(t, perimeter);
    if (t <= width)
        return {x0 + t, y0};
    t -= width;
    if (t <= height)
        return {x1, y0 + t};
    t -= height;
    if (t <= width)
        return {x1 - t, y1};
    t -= width;
    return {x0, y1 - t};
}

} // namespace Engine
