// The 4x4 float matrix toolkit with the fast inverse square root, and the
// angle conversions used wherever something on the map turns.
//
// Matrices are row-major (element (r, c) at 4r + c) and transform row
// vectors: p' = p x M, so the translation sits in elements 12, 13 and 14 and
// a product A x B applies A first. Angles are radians unless a function says
// degrees. Nothing here keeps state.
#pragma once

#include "engine/core/mathTypes.h"

namespace Engine {

// Two refinement steps of a bit-level guess: close to 1/sqrt(x), not exact.
float fastInvSqrt(float x);
// fastInvSqrt(x) x x.
float fastSqrt(float x);

struct Matrix4 {
    float m[16] = {};

    // Copies the sixteen values in index order.
    void set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
             float m10, float m11, float m12, float m13, float m14, float m15);
    // Rows 0 to 2 are the axes with 0 in column 3; row 3 is the origin with 1.
    void fromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis, const Vector3& origin);
    // Diagonal (s.x, s.y, s.z, 1), every other element 0.
    void fromScale(const Vector3& s);
    // out = this x other; out may be either operand.
    void multiply(Matrix4& out, const Matrix4& other) const;
    // The rotation by `angle` about `axis` as the unit quaternion of
    // (axis x sin(-angle/2), cos(-angle/2)) gives it.
    void rotationAxis(const Vector3& axis, float angle);
    // out = (in, 1) x this, without the fourth column.
    void transformPoint(Vector3& out, const Vector3& in) const;
    // this += other, element by element.
    void addInPlace(const Matrix4& other);
    // Every element times s.
    void scaleInPlace(float s);
    // this = this x other.
    void multiplyInPlace(const Matrix4& other);

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

// pi for x <= -1, 0 for x >= 1, else acos(x).
float clampedAcos(float x);
// The direction of v from -pi to pi, negative when v.y < 0; 0 for a zero v.
float getVectorAngle(const Vector2& v);
// b - a brought into -pi..pi: the shorter way from a to b, in the same few
// steps however far apart the two are. Throws (throwError) when b - a is
// infinite or no number.
float getAngleDelta(float a, float b);
// The angle brought into -pi..pi; throws as getAngleDelta does.
void normalizeAngle(float& angle);
// The screen direction of the ground direction (x, y) seen under the map's
// pitch.
float getPitchedAngle(float x, float y, float pitch);
// The angle of the cosine c and sine s in degrees from 0 to 360, turned by
// 180: (1, 0) gives 180, (0, 1) gives 90, (0, -1) gives 270.
float getAngleDegrees(float c, float s);
// The screen length of a ground length seen under the map's yaw and pitch at
// a scale.
float projectLength(float length, float yaw, float pitch, float scale);

} // namespace Engine
