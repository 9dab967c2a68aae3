// Perspective mapping between the world and the screen, for the camera on its object's transform.
#include "platform/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace platform {

namespace {
float TanHalfFov(float fieldOfView) { return std::tan(glm::radians(fieldOfView) * 0.5f); }
}  // namespace

Camera* Camera::main() {
    if (!World::Exists()) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : World::Current().ObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->isMainCamera) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::pixelWidth() const { return static_cast<float>(gameObject().world().screen().width); }
float Camera::pixelHeight() const { return static_cast<float>(gameObject().world().screen().height); }

float Camera::aspect() const {
    const float h = pixelHeight();
    return h > 0 ? pixelWidth() / h : 1.f;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Transform& t = transform();
    const Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float z = std::fabs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    const float tanHalf = TanHalfFov(fieldOfView);
    const float ndcX = local.x / (z * tanHalf * aspect());
    const float ndcY = local.y / (z * tanHalf);
    return {(ndcX + 1) * 0.5f * pixelWidth(), (ndcY + 1) * 0.5f * pixelHeight(), local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Transform& t = transform();
    const float ndcX = screen.x / pixelWidth() * 2 - 1;
    const float ndcY = screen.y / pixelHeight() * 2 - 1;
    const float tanHalf = TanHalfFov(fieldOfView);
    const Vector3 local{ndcX * screen.z * tanHalf * aspect(), ndcY * screen.z * tanHalf, screen.z};
    return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const Transform& t = transform();
    const float ndcX = screen.x / pixelWidth() * 2 - 1;
    const float ndcY = screen.y / pixelHeight() * 2 - 1;
    const float tanHalf = TanHalfFov(fieldOfView);
    const Vector3 local = glm::normalize(Vector3(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1));
    Ray r;
    r.direction = glm::normalize(t.rotation() * local);
    r.origin = t.position() + r.direction * (nearClipPlane / local.z);
    return r;
}

Matrix4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Matrix4 cameraToWorld = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +z; GL's eye looks along -z.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

}  // namespace platform
