/*
 * Measures, scales and rotates two-float vectors in place; normalize relies on setLength, which
 * relies on getLength.
 */
#include "game/common/vector2.h"

#include <cmath>
#include <numbers>

float getLength(const Vector2& v)
{
    return std::sqrt(getLengthSq(v));
}

float getLengthSq(const Vector2& v)
{
    return v.x * v.x + v.y * v.y;
}

void normalize(Vector2& v)
{
    setLength(v, 1.0f);
}

void setLength(Vector2& v, float length)
{
    const float current = getLength(v);
    if (current == 0.0f)
        return;
    v = v * (length / current);
}

void rotate(Vector2& v, float degrees)
{
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Both components are computed from the old v before it is overwritten: (1, 0) turned by 90
    // gives about (0, -1).
    v = {v.x * c + v.y * s, -v.x * s + v.y * c};
}
