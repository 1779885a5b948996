#include "engine/core/vectorMath.h"

#include "engine/core/errors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace Engine {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

Matrix4 rotationAbout(const Vector3& axis, float angle)
{
    Matrix4 r;
    r.rotationAxis(axis, angle);
    return r;
}

} // namespace

// The constants 1.47 and 0.47 of the first step are not Newton's 1.5 and
// 0.5: they pull the guess closer before the second, exact Newton step.
float fastInvSqrt(float x)
{
    const uint32_t i = std::bit_cast<uint32_t>(x);
    const int32_t guess = static_cast<int32_t>(0xbe800000u - i) >> 1;
    float y = std::bit_cast<float>(guess);
    y = static_cast<float>(std::fabs((1.47 - 0.47 * x * y * y) * y));
    return static_cast<float>((3.0 - x * y * y) * y * 0.5);
}

float fastSqrt(float x)
{
    return fastInvSqrt(x) * x;
}

} // namespace Engine

void Vector3::fill(float value)
{
    x = y = z = value;
}

float Vector3::length() const
{
    return Engine::fastSqrt(x * x + y * y + z * z);
}

namespace Engine {

void Matrix4::set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
                  float m10, float m11, float m12, float m13, float m14, float m15)
{
    const float values[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
    for (int i = 0; i < 16; ++i)
        m[i] = values[i];
}

void Matrix4::fromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis, const Vector3& origin)
{
    set(xAxis.x, xAxis.y, xAxis.z, 0, yAxis.x, yAxis.y, yAxis.z, 0, zAxis.x, zAxis.y, zAxis.z, 0, origin.x, origin.y,
        origin.z, 1);
}

void Matrix4::fromScale(const Vector3& s)
{
    set(s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1);
}

void Matrix4::multiply(Matrix4& out, const Matrix4& other) const
{
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[4 * row + k] * other.m[4 * k + col];
            r[4 * row + col] = sum;
        }
    for (int i = 0; i < 16; ++i)
        out.m[i] = r[i];
}

void Matrix4::rotationAxis(const Vector3& axis, float angle)
{
    const float half = -angle * 0.5f;
    const float s = std::sin(half);
    float x = axis.x * s, y = axis.y * s, z = axis.z * s, w = std::cos(half);
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    // Only a zero axis turned by pi has no length; it stays the identity.
    if (length > 0) {
        x /= length;
        y /= length;
        z /= length;
        w /= length;
    }
    set(1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 0, //
        2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0, //
        2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0, //
        0, 0, 0, 1);
}

void Matrix4::transformPoint(Vector3& out, const Vector3& in) const
{
    const Vector3 p = in;
    out.x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    out.y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    out.z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
}

void Matrix4::addInPlace(const Matrix4& other)
{
    for (int i = 0; i < 16; ++i)
        m[i] += other.m[i];
}

void Matrix4::scaleInPlace(float s)
{
    for (float& e : m)
        e *= s;
}

void Matrix4::multiplyInPlace(const Matrix4& other)
{
    multiply(*this, other);
}

float clampedAcos(float x)
{
    if (x <= -1.0f)
        return pi;
    if (x >= 1.0f)
        return 0.0f;
    return std::acos(x);
}

// A zero vector has no direction; it gives 0 rather than the NaN that
// normalising it would spread into whatever turns by it.
float getVectorAngle(const Vector2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0)
        return 0.0f;
    const float a = clampedAcos(v.x / length);
    return v.y < 0 ? -a : a;
}

// One turn taken off or added covers every angle a turn of a frame makes.
// Anything farther is brought back through its sine and cosine, in double,
// whose reduction of the argument is exact however large it is: in float a
// turn added to an angle of 1e8 changes nothing, so a loop of such steps
// never ends, and a remainder by 2 pi rounded to a double drifts by whole
// radians at 1e20. An angle that is no number has no direction at all: it
// is refused rather than passed on to whatever turns by it.
float getAngleDelta(float a, float b)
{
    float d = b - a;
    if (!std::isfinite(d))
        throwError("Engine::getAngleDelta(): the angle from " + std::to_string(a) + " to " + std::to_string(b)
                   + " is not a finite number");
    if (d > pi)
        d -= 2 * pi;
    else if (d < -pi)
        d += 2 * pi;
    if (d > pi || d < -pi) {
        const double far = static_cast<double>(b) - static_cast<double>(a);
        d = static_cast<float>(std::atan2(std::sin(far), std::cos(far)));
    }
    return std::clamp(d, -pi, pi);
}

void normalizeAngle(float& angle)
{
    angle = getAngleDelta(0.0f, angle);
}

float getPitchedAngle(float x, float y, float pitch)
{
    return std::atan2((1.0f + std::sin(pitch)) * y, x);
}

float getAngleDegrees(float c, float s)
{
    float a = clampedAcos(c);
    if (s > 0)
        a = -a;
    return a * 180.0f / pi + 180.0f;
}

float projectLength(float length, float yaw, float pitch, float scale)
{
    Matrix4 m;
    m.fromAxes({1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 0});
    Matrix4 s;
    s.fromScale({scale, scale, scale});
    Matrix4 turn;
    rotationAbout({0, 1, 0}, -yaw).multiply(turn, rotationAbout({1, 0, 0}, -pitch));
    m.multiply(m, s);
    m.multiply(m, turn);
    Vector3 p;
    m.transformPoint(p, {length, 0, 0});
    return std::sqrt(p.x * p.x + p.y * p.y);
}

} // namespace Engine
