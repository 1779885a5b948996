// Arithmetic on the engine's two-float vector (engine/core/mathTypes.h),
// as the game uses it for positions, velocities and directions on the map.
//
// Vector2 itself is a plain record of the engine; these are free functions
// and operators over it, found by argument-dependent lookup. Equality is
// exact, component by component. A zero vector has no direction: scaling it
// to a length leaves it zero instead of filling it with NaN.
#pragma once

#include "engine/core/mathTypes.h"

inline Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
inline Vector2 operator*(const Vector2& v, float f) { return {v.x * f, v.y * f}; }
inline Vector2 operator/(const Vector2& v, float f) { return {v.x / f, v.y / f}; }
inline Vector2& operator+=(Vector2& a, const Vector2& b)
{
    a.x += b.x;
    a.y += b.y;
    return a;
}
inline Vector2& operator-=(Vector2& a, const Vector2& b)
{
    a.x -= b.x;
    a.y -= b.y;
    return a;
}
inline bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

float getLength(const Vector2& v);
float getLengthSq(const Vector2& v);
// Scales v to length 1; a zero vector stays zero.
void normalize(Vector2& v);
// Scales v to that length; a zero vector stays zero.
void setLength(Vector2& v, float length);
// Turns v in place by an angle in degrees: (x, y) becomes
// (x cos a + y sin a, -x sin a + y cos a), clockwise on a y-up plane and so
// counter-clockwise on the screen, whose y grows downward.
void rotate(Vector2& v, float degrees);
