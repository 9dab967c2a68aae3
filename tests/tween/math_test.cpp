// Vector helpers: the arced Bézier point, the geometric helpers and the random vectors.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/World.h"
#include "tween/MyMathUtils.h"

using namespace platform;
using MyMathStuff::MyMathUtils;

namespace {
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}
}  // namespace

TEST(MyMathUtils, BezierPointTable) {
    const Vector3 s(0, 0, 0), a(0, 0, 0), b(1, 0, 0), e(1, 0, 0);
    // An asymmetric set: tells the control points apart and catches a quadratic or mis-ordered blend.
    const Vector3 s2(0, 0, 0), a2(0, 3, 0), b2(4, 3, 0), e2(4, 0, 8);
    struct Case {
        Vector3 p0, p1, p2, p3;
        float t, height;
        Vector3 expected;
    };
    const Case cases[] = {
        {s, a, b, e, 0.5f, 0.f, {0.5f, 0, 0}},
        {s, a, b, e, 0.5f, 2.f, {0.5f, 2, 0}},
        {s, a, b, e, 1.5f, 1.f, e - Vector3(0, 1, 0)},   // curve held at the end, the arc turns negative
        {s, a, b, e, -0.5f, 1.f, s - Vector3(0, 1, 0)},  // and at the start below 0
        {s2, a2, b2, e2, 0.f, 5.f, s2},
        {s2, a2, b2, e2, 1.f, 5.f, e2},
        // (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3 at t = 0.25, plus the arc 2 * sin(pi / 4)
        {s2, a2, b2, e2, 0.25f, 2.f, {0.5625f + 0.0625f, 1.6875f + std::sqrt(2.f), 0.125f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " height=" << c.height);
        ExpectNear(MyMathUtils::CalculateBezierPoint(c.p0, c.p1, c.p2, c.p3, c.t, c.height), c.expected);
    }
}

TEST(MyMathUtils, GeometricHelpers) {
    EXPECT_FLOAT_EQ(MyMathUtils::TriangleArea({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0.5f);
    EXPECT_FLOAT_EQ(MyMathUtils::TriangleArea({0, 0, 0}, {1, 1, 1}, {3, 3, 3}), 0.f);
    EXPECT_FLOAT_EQ(MyMathUtils::TriangleArea({1, 0, 0}, {1, 2, 0}, {1, 0, 3}), 3.f);

    const float halfPi = 1.5707964f;
    const Vector2 r2 = MyMathUtils::RotatePoint2D({1, 0}, {0, 0}, halfPi);
    EXPECT_NEAR(r2.x, 0.f, 1e-6f);
    EXPECT_NEAR(r2.y, 1.f, 1e-6f);
    const Vector2 about = MyMathUtils::RotatePoint2D({3, 1}, {2, 1}, halfPi);  // about a pivot off the origin
    EXPECT_NEAR(about.x, 2.f, 1e-6f);
    EXPECT_NEAR(about.y, 2.f, 1e-6f);

    // Degrees, about an axis through the pivot; the axis need not be unit length, a zero one is no turn.
    ExpectNear(MyMathUtils::RotatePoint3D({2, 0, 0}, {1, 0, 0}, {0, 5, 0}, 90.f), {1, 0, -1});
    ExpectNear(MyMathUtils::RotatePoint3D({2, 0, 0}, {1, 0, 0}, {0, 0, 0}, 90.f), {2, 0, 0});

    const Quaternion look = MyMathUtils::GetLookAtRotation({1, 1, 1}, {1, 1, 5});
    ExpectNear(look * kForward, {0, 0, 1});
    const Quaternion right = MyMathUtils::GetLookAtRotation({0, 0, 0}, {3, 0, 0});
    ExpectNear(right * kForward, {1, 0, 0});
    ExpectNear(right * kUp, {0, 1, 0});
    const Quaternion same = MyMathUtils::GetLookAtRotation({2, 2, 2}, {2, 2, 2});
    ExpectNear(same * kForward, kForward);
}

TEST(MyMathUtils, RandomVectorsStayInRangeAndDrawXThenYThenZ) {
    World world(42);
    Random reference(42);
    const Vector3 first = MyMathUtils::GetRandomRotation();
    const float x = reference.Range(-360.f, 360.f);
    const float y = reference.Range(-360.f, 360.f);
    const float z = reference.Range(-360.f, 360.f);
    EXPECT_EQ(first, Vector3(x, y, z));

    bool sawNegative = false;
    for (int i = 0; i < 500; ++i) {
        const Vector3 r = MyMathUtils::GetRandomRotation();
        const Vector3 n = MyMathUtils::GetRandomRotationNormalized();
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(r[k], -360.f);
            EXPECT_LE(r[k], 360.f);
            EXPECT_GE(n[k], 0.f);
            EXPECT_LE(n[k], 1.f);
            sawNegative = sawNegative || r[k] < 0;
        }
    }
    EXPECT_TRUE(sawNegative) << "rotations must cover the negative half of the range";
}
