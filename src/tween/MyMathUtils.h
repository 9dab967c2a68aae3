// Vector helpers: the arced Bézier point of the tweens, random impulse directions, and small
// geometric helpers (look-at rotation, triangle area, rotating a point about a pivot).
#pragma once
#include "platform/Math.h"

namespace MyMathStuff {

/// Stateless; everything but the two random draws is a pure function of its arguments.
struct MyMathUtils {
    /// Each component uniform in [-360, 360] degrees (both ends possible), drawn x, then y, then z.
    static platform::Vector3 GetRandomRotation();
    /// Each component uniform in [0, 1], drawn x, then y, then z (not scaled to unit length).
    static platform::Vector3 GetRandomRotationNormalized();

    /// The cubic Bézier point of the four control points at `t` (clamped to [0, 1]) lifted along +y by
    /// curveHeight * sin(pi * t), with the unclamped t in the sine: an arc that peaks at t = 0.5.
    static platform::Vector3 CalculateBezierPoint(const platform::Vector3& startPoint,
                                                  const platform::Vector3& pointA,
                                                  const platform::Vector3& pointB,
                                                  const platform::Vector3& endPoint, float t,
                                                  float curveHeight);

    /// The rotation whose forward axis points from objPosition to targetPosition, world up as the hint;
    /// identity when the two positions are equal.
    static platform::Quaternion GetLookAtRotation(const platform::Vector3& objPosition,
                                                  const platform::Vector3& targetPosition);

    /// Area of the triangle ABC (0 for collinear points).
    static float TriangleArea(const platform::Vector3& vertexA, const platform::Vector3& vertexB,
                              const platform::Vector3& vertexC);

    /// `point` rotated counter-clockwise by `angle` radians about `pivot`.
    static platform::Vector2 RotatePoint2D(const platform::Vector2& point, const platform::Vector2& pivot,
                                           float angle);

    /// `point` rotated by `angle` degrees about `axis` through `pivot`. The axis need not be unit
    /// length; a zero axis leaves the point where it is.
    static platform::Vector3 RotatePoint3D(const platform::Vector3& point, const platform::Vector3& pivot,
                                           const platform::Vector3& axis, float angle);
};

}  // namespace MyMathStuff
