/*
 * Scales vectors to a wanted length, and measures, rescales and inverts matrices whose rows are
 * the axes. setAxisLengths() puts each axis row through setVectorLength(), and invertMatrix()
 * falls back on identityMatrix() when there is no inverse. Nothing is kept between calls.
 */
#include "engine/media/meshMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Engine {

void fastNormalize(Vector3& v)
{
    const float n = v.x * v.x + v.y * v.y + v.z * v.z;
    // Subtracting and halving the float's bits negates and halves its exponent, a first guess at
    // 1/sqrt(n). For n = 2 the guess is 0.75, and the next line brings it to about 0.706 (exact:
    // 0.707).
    float r = std::bit_cast<float>((0xBE800000u - std::bit_cast<uint32_t>(n)) >> 1);
    r = r * (1.47f - 0.47f * n * r * r);
    if (n == 0.0f)
        return;
    v.x *= r;
    v.y *= r;
    v.z *= r;
}

void setVectorLength(Vector3& v, float length)
{
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
        return;
    const float n = v.x * v.x + v.y * v.y + v.z * v.z;
    // n times its inverse square root is the present length: (3, 4, 0) has n = 25 and length 5, so
    // a wanted length of 10 gives s = 2.
    const float s = length / (n * fastInvSqrt(n));
    v.x *= s;
    v.y *= s;
    v.z *= s;
}

Vector3 getAxisLengths(const Matrix4& m)
{
    auto row = [&](int r) {
        const float* p = &m.m[4 * r];
        return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    };
    return {row(0), row(1), row(2)};
}

void setAxisLengths(Matrix4& m, const Vector3& lengths)
{
    const float wanted[3] = {lengths.x, lengths.y, lengths.z};
    for (int r = 0; r < 3; ++r) {
        Vector3 axis{m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]};
        setVectorLength(axis, wanted[r]);
        m.m[4 * r] = axis.x;
        m.m[4 * r + 1] = axis.y;
        m.m[4 * r + 2] = axis.z;
    }
}

Matrix4 identityMatrix()
{
    Matrix4 m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

bool invertMatrix(Matrix4& m)
{
    // The elements are read from a copy because m is overwritten below.
    const Matrix4 a = m;
    auto at = [&](int r, int c) { return a.m[4 * r + c]; };
    // Cofactors of the upper 3 x 3 part, laid out as its inverse's elements.
    float c[3][3];
    c[0][0] = at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1);
    c[0][1] = at(0, 2) * at(2, 1) - at(0, 1) * at(2, 2);
    c[0][2] = at(0, 1) * at(1, 2) - at(0, 2) * at(1, 1);
    c[1][0] = at(1, 2) * at(2, 0) - at(1, 0) * at(2, 2);
    c[1][1] = at(0, 0) * at(2, 2) - at(0, 2) * at(2, 0);
    c[1][2] = at(0, 2) * at(1, 0) - at(0, 0) * at(1, 2);
    c[2][0] = at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0);
    c[2][1] = at(0, 1) * at(2, 0) - at(0, 0) * at(2, 1);
    c[2][2] = at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0);
    const float determinant = at(0, 0) * c[0][0] + at(0, 1) * c[1][0] + at(0, 2) * c[2][0];
    const float reciprocal = 1.0f / determinant;
    // A determinant such as 1e-39 is not 0, yet its reciprocal overflows, so both are tested.
    if (determinant == 0.0f || !std::isfinite(reciprocal)) {
        m = identityMatrix();
        return false;
    }
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col)
            m.m[4 * r + col] = c[r][col] * reciprocal;
        m.m[4 * r + 3] = 0.0f;
    }
    // Needs the inverted rows written above, since the new translation is -t x inverse: scale 2
    // with translation 6 becomes scale 0.5 with translation -3.
    for (int col = 0; col < 3; ++col)
        m.m[12 + col] = -(at(3, 0) * m.m[col] + at(3, 1) * m.m[4 + col] + at(3, 2) * m.m[8 + col]);
    m.m[15] = 1.0f;
    return true;
}

} // namespace Engine
