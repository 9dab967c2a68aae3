// The camera: a perspective view along its object's forward (+z), with screen/world mapping.
//
// Screen points are pixels, origin bottom-left, y up; their z is the distance in world units in front
// of the camera (along its forward). The aspect ratio comes from the world's screen.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    /// Tagged as the main camera (Camera::main prefers it).
    bool isMainCamera = false;

    /// The first active and enabled camera tagged main, else the first active camera; nullptr if none.
    static Camera* main();

    /// Screen width / height.
    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;

    /// x, y in pixels; z = depth in front of the camera (negative: behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The world point at pixel (x, y), `screen.z` world units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray from the near plane through pixel (x, y) (z is ignored). Direction is unit length.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }

    /// For the renderer: a right-handed view matrix (eye looks down -z) and a GL projection.
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;

    std::string TypeName() const override { return "Camera"; }

    /// The world-to-screen mapping as it stands, worked out again only after the pose, the field of
    /// view or the screen changed (the interface's layout and the bot map thousands of points a
    /// frame). Valid until the camera moves: for mapping many points in a row.
    struct Projection {
        uint32_t poseChanges = 0;  // the transform's change count when read
        float fieldOfView = 0;
        int width = 0, height = 0;
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0}, inverseRotation{1, 0, 0, 0};
        float tanHalfFov = 0, aspect = 1, pixelWidth = 0, pixelHeight = 0;
        /// As WorldToScreenPoint.
        Vector3 ToScreen(const Vector3& world) const { return FromView(inverseRotation * (world - position)); }
        /// A point in the camera's own space (x right, y up, z forward) on the screen.
        Vector3 FromView(const Vector3& local) const {
            const float z = std::fabs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
            const float ndcX = local.x / (z * tanHalfFov * aspect);
            const float ndcY = local.y / (z * tanHalfFov);
            return {(ndcX + 1) * 0.5f * pixelWidth, (ndcY + 1) * 0.5f * pixelHeight, local.z};
        }
    };
    const Projection& projection() const;

private:
    mutable Projection projection_;
    mutable bool projectionValid_ = false;
};

}  // namespace platform
