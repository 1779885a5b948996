/*
 * Checks the engine's vector, angle and matrix helpers against exact values from the standard
 * library or worked out by hand. Scalar helpers run over tables of inputs and expected results,
 * with tolerances wide enough for the approximate square root. Matrix tests build a matrix first,
 * then read its sixteen elements by index or send a point through it, which fixes both the storage
 * order and the order of multiplication. Each test makes its own data, so none depends on another
 * having run.
 */
#include "engine/core/vectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Engine::Matrix4;
constexpr float pi = std::numbers::pi_v<float>;

TEST(VectorMath, FastInverseSquareRootIsCloseButNotExact)
{
    // These two tolerances are absolute, while the loop below checks the ratio to the exact root.
    // At x = 1e-4 the exact inverse root is 100, so a relative 1e-3 accepts an error of about 0.1
    // there.
    EXPECT_NEAR(Engine::fastInvSqrt(4.0f), 0.5f, 1e-4f);
    EXPECT_NEAR(Engine::fastSqrt(4.0f), 2.0f, 1e-3f);
    for (float x : {1e-4f, 0.3f, 1.0f, 2.0f, 25.0f, 1e6f}) {
        const float exact = 1.0f / std::sqrt(x);
        EXPECT_NEAR(Engine::fastInvSqrt(x) / exact, 1.0f, 1e-3f) << x;
        EXPECT_NEAR(Engine::fastSqrt(x) / std::sqrt(x), 1.0f, 1e-3f) << x;
    }
}

TEST(VectorMath, VectorsAreFilledAndMeasuredThroughTheFastSquareRoot)
{
    Vector3 v{1, 2, 3};
    v.fill(-2.5f);
    EXPECT_EQ(v.x, -2.5f);
    EXPECT_EQ(v.y, -2.5f);
    EXPECT_EQ(v.z, -2.5f);

    struct Case {
        Vector3 v;
        float exact;
    };
    // The tolerance scales with the exact length, so it is 0 for the zero vector, whose length
    // must come out as exactly 0. The last row has 40000 + 90000 + 360000 = 490000 under the root,
    // hence 700.
    const Case cases[] = {{{0, 0, 0}, 0}, {{3, 4, 0}, 5}, {{0, -4, 3}, 5}, {{1, 2, 2}, 3}, {{-0.5f, 0, 0}, 0.5f},
                          {{200, 300, 600}, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << ", " << c.v.y << ", " << c.v.z);
        // Bit for bit the fast root, as every length of the map is measured.
        EXPECT_EQ(c.v.length(), Engine::fastSqrt(c.v.x * c.v.x + c.v.y * c.v.y + c.v.z * c.v.z));
        EXPECT_NEAR(c.v.length(), c.exact, c.exact * 1e-3f);
    }
}

TEST(VectorMath, AcosIsClampedToItsDomain)
{
    struct Case {
        float x, expected;
    };
    // Arguments outside -1..1, where std::acos would give NaN, take the result of the nearer end:
    // 1.5 counts as 1 and gives 0, -2 counts as -1 and gives pi.
    for (const Case& c : std::vector<Case>{{1.5f, 0}, {1, 0}, {-2, pi}, {-1, pi}, {0, pi / 2}, {0.5f, pi / 3}})
        EXPECT_NEAR(Engine::clampedAcos(c.x), c.expected, 1e-6f) << c.x;
}

TEST(VectorMath, Angles)
{
    struct Delta {
        float a, b, expected;
    };
    // The delta is b - a brought back by whole turns to the shorter way round. From 3 to -3 the
    // raw difference is -6, and one turn added leaves about 0.28; from 0 to -13 it takes two
    // turns, leaving about -0.43.
    for (const Delta& c : std::vector<Delta>{{3.0f, -3.0f, 2 * pi - 6.0f},
                                             {-3.0f, 3.0f, 6.0f - 2 * pi},
                                             {0, 7.0f, 7.0f - 2 * pi},
                                             {1, 2, 1},
                                             {0, -13.0f, -13.0f + 4 * pi}})
        EXPECT_NEAR(Engine::getAngleDelta(c.a, c.b), c.expected, 1e-5f) << c.a << " to " << c.b;

    // The angle is changed in place: 1.5 pi lies above pi, so one full turn comes off and -0.5 pi
    // remains.
    float angle = 1.5f * pi;
    Engine::normalizeAngle(angle);
    EXPECT_NEAR(angle, -0.5f * pi, 1e-5f);

    struct Direction {
        Vector2 v;
        float expected;
    };
    // The angle is measured from the x axis, takes the sign of y and ignores the length. {3, -4}
    // has length 5, so its cosine is 0.6 and the angle about -0.93. The zero vector has no
    // direction and is expected to give 0.
    for (const Direction& c : std::vector<Direction>{{{1, 0}, 0},
                                                     {{0, 2}, pi / 2},
                                                     {{0, -2}, -pi / 2},
                                                     {{-1, 0}, pi},
                                                     {{3, -4}, -std::acos(0.6f)},
                                                     {{0, 0}, 0}})
        EXPECT_NEAR(Engine::getVectorAngle(c.v), c.expected, 1e-6f) << c.v.x << "," << c.v.y;

    struct Degrees {
        float c, s, expected;
    };
    // The expected values fit 180 minus the arc cosine of c in degrees when s is positive, and 180
    // plus it otherwise. So {-1, 0} gives 360 rather than 0, and c = 2 counts as 1.
    for (const Degrees& d : std::vector<Degrees>{{1, 0, 180}, {0, 1, 90}, {0, -1, 270}, {-1, 0, 360}, {2, 0, 180}})
        EXPECT_NEAR(Engine::getAngleDegrees(d.c, d.s), d.expected, 1e-4f) << d.c << "," << d.s;

    // With pitch 0 the result is the plain angle of the pair. A pitch of pi / 2 doubles the second
    // component here, giving atan2(2, 1), about 1.11, and a second component of 0 stays 0 under
    // any pitch.
    EXPECT_NEAR(Engine::getPitchedAngle(1, 1, 0), pi / 4, 1e-6f);
    EXPECT_NEAR(Engine::getPitchedAngle(1, 1, pi / 2), std::atan2(2.0f, 1.0f), 1e-6f);
    EXPECT_NEAR(Engine::getPitchedAngle(-1, 0, 0.3f), pi, 1e-6f);
}

// However far apart two angles are (a man pushed off the map by a speed of
// 1e12 turns by hundreds of millions of radians), the delta comes back at
// once, inside -pi..pi and pointing the same way; an angle that is no
// number is refused with an error instead of being turned by.
TEST(VectorMath, FarAnglesComeBackIntoRangeAndNonFiniteOnesAreRefused)
{
    struct Far {
        float a, b;
    };
    for (const Far& c : std::vector<Far>{{0, -2.8e8f}, {0, 2.8e8f}, {1e12f, -3.0f}, {-1e30f, 1e30f},
                                         {0, 3.4e38f}, {-3.4e38f, 0}, {0, 9.5f}, {0, -9.5f}}) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.b);
        const float d = Engine::getAngleDelta(c.a, c.b);
        EXPECT_GE(d, -pi);
        EXPECT_LE(d, pi);
        // The reference is subtracted in double because float would lose the small operand: near
        // 1e12 neighbouring floats lie 65536 apart, so the 3 would vanish.
        const double exact = static_cast<double>(c.b) - static_cast<double>(c.a);
        // Cosine and sine together prove the same direction without counting the turns taken off.
        // Either one alone would also accept a mirrored angle.
        EXPECT_NEAR(std::cos(d), std::cos(exact), 1e-5);
        EXPECT_NEAR(std::sin(d), std::sin(exact), 1e-5);
        float normalized = c.b;
        Engine::normalizeAngle(normalized);
        EXPECT_NEAR(std::cos(normalized), std::cos(static_cast<double>(c.b)), 1e-5);
        EXPECT_NEAR(std::sin(normalized), std::sin(static_cast<double>(c.b)), 1e-5);
    }

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The last pair is finite on both sides, but its difference of 6.8e38 is beyond the largest
    // float, so it must be refused like an infinity.
    for (const Far& c : std::vector<Far>{{0, inf}, {0, -inf}, {inf, 0}, {0, nan}, {nan, 1}, {-3.4e38f, 3.4e38f}}) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.b);
        EXPECT_THROW(Engine::getAngleDelta(c.a, c.b), std::string);
    }
    float angle = inf;
    EXPECT_THROW(Engine::normalizeAngle(angle), std::string);
}

// Row vectors: a point times the product applies the left matrix first.
TEST(VectorMath, ProductsApplyTheLeftMatrixFirst)
{
    Matrix4 scale, move, scaleThenMove, moveThenScale;
    scale.fromScale({2, 2, 2});
    move.fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3});
    // The receiver is the left operand and the first argument takes the product. For the point {1,
    // 1, 1}, scaling first gives {2, 2, 2} and then {3, 4, 5}; moving first gives {2, 3, 4} and
    // then {4, 6, 8}.
    scale.multiply(scaleThenMove, move);
    move.multiply(moveThenScale, scale);
    Vector3 p;
    scaleThenMove.transformPoint(p, {1, 1, 1});
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 4);
    EXPECT_FLOAT_EQ(p.z, 5);
    moveThenScale.transformPoint(p, {1, 1, 1});
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.y, 6);
    EXPECT_FLOAT_EQ(p.z, 8);
    // The output may be an operand.
    scale.multiply(scale, move);
    // Compared with the product written earlier to a separate matrix. An implementation that
    // overwrote elements it still had to read would differ here.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(scale[i], scaleThenMove[i]) << i;
}

// The in-place forms the bone blending uses: add, scale, multiply on the right.
TEST(VectorMath, InPlaceSumsScalesAndProductsChangeTheMatrixItself)
{
    Matrix4 a, b;
    for (int i = 0; i < 16; ++i) {
        a[i] = float(i);
        b[i] = float(100 + i);
    }
    // Both forms work on copies, so a and b keep their values for the two checks. Element 15 of
    // the sum is 15 + 115 = 130, which is 100 + 2 * 15.
    Matrix4 sum = a;
    sum.addInPlace(b);
    Matrix4 scaled = a;
    scaled.scaleInPlace(0.5f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(sum[i], float(100 + 2 * i)) << i;
        EXPECT_FLOAT_EQ(scaled[i], float(i) / 2) << i;
    }
    Matrix4 scale, move, product;
    scale.fromScale({2, 2, 2});
    move.fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3});
    // The reference product has to be taken first, since multiplyInPlace replaces the contents of
    // scale.
    scale.multiply(product, move);
    scale.multiplyInPlace(move);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(scale[i], product[i]) << i;
}

TEST(VectorMath, SetAndAxesFillTheRowsInOrder)
{
    Matrix4 m;
    m.set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], static_cast<float>(i));
    m.fromAxes({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
    // Each axis fills the first three places of a row and the position goes into elements 12 to
    // 14. The fourth column is completed with 0, 0, 0, 1, which transformPoint relies on for
    // moving points.
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;
}

TEST(VectorMath, RotationAboutAnAxis)
{
    Matrix4 m;
    m.rotationAxis({0, 1, 0}, 0);
    // The diagonal of a 4x4 matrix sits at indices 0, 5, 10 and 15, the multiples of 5, so a zero
    // angle must give the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    struct Case {
        Vector3 axis;
        float angle;
        Vector3 in, out;
    };
    // The rows fix the sense of rotation: a positive quarter turn about z takes x to y, and one
    // about x takes y to z. The half turn about y negates x and z and leaves y alone.
    const std::vector<Case> cases{
        {{0, 0, 1}, pi / 2, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, -pi / 2, {0, 1, 0}, {1, 0, 0}},
        {{1, 0, 0}, pi / 2, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, pi, {1, 2, 3}, {-1, 2, -3}},
    };
    for (const Case& c : cases) {
        m.rotationAxis(c.axis, c.angle);
        Vector3 p;
        m.transformPoint(p, c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-6f);
        EXPECT_NEAR(p.y, c.out.y, 1e-6f);
        EXPECT_NEAR(p.z, c.out.z, 1e-6f);
    }
}

TEST(VectorMath, ProjectedLengths)
{
    struct Case {
        float length, yaw, pitch, scale, expected;
    };
    // At pitch 0 the length shrinks by the cosine of the yaw, so pi / 3 leaves half of 10 and pi /
    // 2 leaves nothing. With the pitch also at pi / 2 the full length returns, and the scale of 2
    // makes it 20.
    const std::vector<Case> cases{
        {10, 0, 0, 1, 10},
        {10, 0, 0.7f, 1, 10},
        {10, pi / 3, 0, 1, 5},
        {10, pi / 2, pi / 2, 2, 20},
        {10, pi / 2, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Engine::projectLength(c.length, c.yaw, c.pitch, c.scale), c.expected, 1e-4f)
            << c.yaw << " " << c.pitch;
}

} // namespace
