// The camera: a perspective view along its object's forward (+z), with screen/world mapping.
//
// Screen points are pixels, origin bottom-left, y up; their z is the distance in world units in front
// of the camera (along its forward). The aspect ratio comes from the world's screen.
#pragma once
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
};

}  // namespace platform
