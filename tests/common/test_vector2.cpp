// The two-float vector's arithmetic, lengths, scaling and rotation.
#include "game/common/vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The tolerance covers the rounding of square roots, sines and cosines. The label names the
// failing table row.
void expectNear(const Vector2& got, const Vector2& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

TEST(Vector2Arithmetic, Operators)
{
    // The components are exactly representable in a float, as are the results, so the operators
    // are compared without a tolerance.
    const Vector2 a{3, -4};
    const Vector2 b{0.5f, 2};
    EXPECT_EQ(a + b, (Vector2{3.5f, -2}));
    EXPECT_EQ(a - b, (Vector2{2.5f, -6}));
    EXPECT_EQ(-a, (Vector2{-3, 4}));
    EXPECT_EQ(a * 2, (Vector2{6, -8}));
    EXPECT_EQ(a / 2, (Vector2{1.5f, -2}));
    Vector2 c = a;
    c += b;
    EXPECT_EQ(c, a + b);
    c -= b;
    EXPECT_EQ(c, a);
    EXPECT_NE(a, (Vector2{3, 4}));
    EXPECT_EQ(Vector2(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(getLength(a), 5);
    EXPECT_FLOAT_EQ(getLengthSq(a), 25);
}

// The vector is scaled by the wanted length over its own: {3, -4} has length 5, so length 10
// doubles it to {6, -8}. A zero vector has no direction to scale and must come out unchanged.
TEST(Vector2Arithmetic, ScalingToALength)
{
    struct Case {
        const char* what;
        Vector2 v;
        float length;
        Vector2 want;
    };
    const Case cases[] = {
        {"longer", {3, -4}, 10, {6, -8}},
        {"shorter", {0, 8}, 2, {0, 2}},
        {"reversed by a negative length", {1, 0}, -2, {-2, 0}},
        {"a zero vector stays zero", {0, 0}, 5, {0, 0}},
    };
    for (const Case& c : cases) {
        Vector2 v = c.v;
        setLength(v, c.length);
        expectNear(v, c.want, c.what);
    }
    Vector2 unit{-6, 8};
    normalize(unit);
    expectNear(unit, {-0.6f, 0.8f}, "normalised");
    Vector2 zero;
    normalize(zero);
    EXPECT_EQ(zero, Vector2()) << "normalising no direction gives no NaN";
}

// A positive angle turns {1, 0} to {0, -1}, that is x' = x cos + y sin and y' = y cos - x sin.
// Swapping the sign of the sine would still pass the rows of 180 and 360 degrees; those of 90 and
// 45 pin the direction.
TEST(Vector2Arithmetic, RotationByDegrees)
{
    struct Case {
        Vector2 v;
        float degrees;
        Vector2 want;
    };
    const Case cases[] = {
        {{1, 0}, 90, {0, -1}},
        {{0, 1}, 90, {1, 0}},
        {{1, 0}, -90, {0, 1}},
        {{2, 3}, 180, {-2, -3}},
        {{1, 0}, 45, {std::sqrt(0.5f), -std::sqrt(0.5f)}},
        {{5, 7}, 360, {5, 7}},
    };
    for (const Case& c : cases) {
        Vector2 v = c.v;
        rotate(v, c.degrees);
        expectNear(v, c.want, std::to_string(c.degrees).c_str());
    }
}

} // namespace
