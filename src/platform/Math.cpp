// Rotation conventions and damping.
#include "platform/Math.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Builds rotations and takes them apart under one convention: quaternion products apply right to
// left, so z turns first, then x, then y, and EulerAngles decomposes in that same order; the two
// must change together. Interpolation clamps its t, and damping carries its state between calls in
// the caller's velocity.
Quaternion Euler(const Vector3& d) {
    const Vector3 r = glm::radians(d);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; row 1 col 2 (m12) = -sin(x)
    const float sx = -m[2][1];
    float x, y, z;
    // Near x = 90 or -90 degrees, y and z turn about the same line and cannot be told apart, so
    // the other branch gives the whole turn to y and sets z to 0.
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(std::clamp(sx, -1.f, 1.f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.f);
        if (deg < 0) deg += 360.f;
        // A tiny negative such as -1e-6 rounds to exactly 360 in the addition above, which would
        // fall outside [0, 360).
        if (deg >= 360.f) deg -= 360.f;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // With up parallel to forward the cross product vanishes, so world z stands in as the hint;
    // when forward lies along z as well, x serves as the right axis.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so abs picks the shorter angle; min keeps rounding from
    // handing acos a value above 1.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.f);
    return d > 1.f - 1e-6f ? 0.f : glm::degrees(std::acos(d) * 2.f);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the gap bounds the chase speed; target shifts to match, while original keeps the
    // real goal for the overshoot test.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that reaches or passes the real goal lands on it with zero velocity, so the motion
    // does not swing back.
    if ((original - current > 0.f) == (out > original)) {
        out = original;
        velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.f;
    }
    return out;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
    Vector3 out;
    for (int i = 0; i < 3; ++i)
        out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
    return out;
}

Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : normal(glm::normalize(inNormal)), distance(-glm::dot(normal, inPoint)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float vdot = glm::dot(ray.direction, normal);
    // Solves dot(normal, origin + enter * direction) + distance = 0. For the plane y = 0, an
    // origin at y = 10 and direction y = -0.5, ndot is -10, vdot is -0.5 and enter is 20.
    const float ndot = -glm::dot(ray.origin, normal) - distance;
    if (std::abs(vdot) < 1e-7f) {
        enter = 0;
        return false;
    }
    enter = ndot / vdot;
    return enter > 0;
}

}  // namespace platform
