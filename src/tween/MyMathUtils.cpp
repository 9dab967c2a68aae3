// Vector helpers.
#include "tween/MyMathUtils.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"

namespace MyMathStuff {

using platform::Vector2;
using platform::Vector3;

namespace {
// Small geometry helpers that work on their arguments alone, apart from the two random draws,
// which share one helper and advance the current world's generator by three values a call. Angles
// are in radians for the 2D rotation but in degrees for the 3D one, so the two are not
// interchangeable.
constexpr float kPi = 3.1415927f;

Vector3 RandomVector(float min, float max) {
    platform::Random& random = platform::World::Current().random();
    // Separate statements: the draw order x, y, z must not depend on argument evaluation order.
    const float x = random.Range(min, max);
    const float y = random.Range(min, max);
    const float z = random.Range(min, max);
    return {x, y, z};
}
}  // namespace

Vector3 MyMathUtils::GetRandomRotation() { return RandomVector(-360.f, 360.f); }

Vector3 MyMathUtils::GetRandomRotationNormalized() { return RandomVector(0.f, 1.f); }

Vector3 MyMathUtils::CalculateBezierPoint(const Vector3& startPoint, const Vector3& pointA, const Vector3& pointB,
                                          const Vector3& endPoint, float t, float curveHeight) {
    const float u = std::clamp(t, 0.f, 1.f);
    // Repeated interpolation of the control points: four give three, three give two, two give the
    // curve point. At u = 0.5 the four points end up weighted 1/8, 3/8, 3/8 and 1/8.
    auto lerp = [u](const Vector3& a, const Vector3& b) { return a + (b - a) * u; };
    const Vector3 q0 = lerp(startPoint, pointA);
    const Vector3 q1 = lerp(pointA, pointB);
    const Vector3 q2 = lerp(pointB, endPoint);
    const Vector3 curve = lerp(lerp(q0, q1), lerp(q1, q2));
    return curve + platform::kUp * (curveHeight * std::sin(kPi * t));
}

platform::Quaternion MyMathUtils::GetLookAtRotation(const Vector3& objPosition, const Vector3& targetPosition) {
    return platform::LookRotation(targetPosition - objPosition, platform::kUp);
}

float MyMathUtils::TriangleArea(const Vector3& vertexA, const Vector3& vertexB, const Vector3& vertexC) {
    const Vector3 u = vertexB - vertexA;
    const Vector3 v = vertexC - vertexA;
    // The cross product's length is the area of the parallelogram on both edges, hence the half
    // below. Perpendicular edges of 3 and 4 give (0, 0, 12) and an area of 6.
    const Vector3 cross(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    return 0.5f * std::sqrt(glm::dot(cross, cross));
}

Vector2 MyMathUtils::RotatePoint2D(const Vector2& point, const Vector2& pivot, float angle) {
    const Vector2 d = point - pivot;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

Vector3 MyMathUtils::RotatePoint3D(const Vector3& point, const Vector3& pivot, const Vector3& axis, float angle) {
    // Compares the squared length, so an axis shorter than about 1e-6 counts as having no
    // direction to turn about.
    if (glm::dot(axis, axis) < 1e-12f) return point;
    return pivot + platform::AngleAxis(angle, axis) * (point - pivot);
}

}  // namespace MyMathStuff
