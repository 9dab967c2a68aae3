// Perspective mapping between the world and the screen, for the camera on its object's transform.
#include "platform/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace platform {

namespace {
// Maps points between the world and the screen and builds the renderer's matrices. The point and
// ray methods share the values cached by projection(), while viewMatrix and projectionMatrix read
// the transform and the fields directly. Going from screen to world, pixels become coordinates
// from -1 to 1, which are scaled by the tangent of half the field of view and, sideways, by the
// aspect ratio.
float TanHalfFov(float fieldOfView) { return std::tan(glm::radians(fieldOfView) * 0.5f); }
}  // namespace

Camera* Camera::main() {
    if (!World::Exists()) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : World::Current().ObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->isMainCamera) return c;
        // Only remembered, since a tagged camera may still follow in the list.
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

const Camera::Projection& Camera::projection() const {
    const Transform& t = transform();
    const Screen& screen = gameObject().world().screen();
    Projection& m = projection_;
    // These are the inputs the cached values depend on; a new input must join this test or stale
    // results are returned. The clip planes are absent because nothing cached uses them.
    if (projectionValid_ && m.poseChanges == t.changeCount() && m.fieldOfView == fieldOfView && m.width == screen.width &&
        m.height == screen.height)
        return m;
    projectionValid_ = true;
    m.rotation = t.rotation();  // refreshes the pose, so that the next move counts a change
    m.poseChanges = t.changeCount();
    m.fieldOfView = fieldOfView;
    m.width = screen.width;
    m.height = screen.height;
    m.position = t.position();
    m.inverseRotation = glm::inverse(m.rotation);
    m.tanHalfFov = TanHalfFov(fieldOfView);
    m.aspect = aspect();
    m.pixelWidth = pixelWidth();
    m.pixelHeight = pixelHeight();
    return m;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return projection().ToScreen(world);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Projection& m = projection();
    // On an 800 by 800 screen, x = 600 gives 0.5; with a 90 degree view and depth 10, local x is
    // 5.
    const float ndcX = screen.x / m.pixelWidth * 2 - 1;
    const float ndcY = screen.y / m.pixelHeight * 2 - 1;
    const Vector3 local{ndcX * screen.z * m.tanHalfFov * m.aspect, ndcY * screen.z * m.tanHalfFov, screen.z};
    return m.position + m.rotation * local;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const Projection& m = projection();
    const float ndcX = screen.x / m.pixelWidth * 2 - 1;
    const float ndcY = screen.y / m.pixelHeight * 2 - 1;
    const Vector3 local = glm::normalize(Vector3(ndcX * m.tanHalfFov * m.aspect, ndcY * m.tanHalfFov, 1));
    Ray r;
    r.direction = glm::normalize(m.rotation * local);
    // local.z is the cosine of the angle between ray and forward, so the division gives the
    // distance along the ray to the near plane: 0.3 / 0.5 = 0.6 at 60 degrees.
    r.origin = m.position + r.direction * (nearClipPlane / local.z);
    return r;
}

Matrix4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation alone, so the object's scale does not enter the view.
    const Matrix4 cameraToWorld = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +z; GL's eye looks along -z.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

}  // namespace platform
