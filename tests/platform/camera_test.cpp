// Camera: screen/world round trips, rays through screen points, the main camera.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/Camera.h"
#include "platform/World.h"

using namespace platform;

namespace {

// Puts the object in place before the Camera is added. The position has to come before LookAt,
// because the direction towards the target depends on where the object stands. Nothing here frees
// the returned pointer, so use it only while the World lives.
Camera* MakeCamera(World& w, Vector3 pos, Vector3 lookAt, bool main = true) {
    GameObject* go = w.CreateObject("camera");
    go->transform().SetPosition(pos);
    go->transform().LookAt(lookAt);
    auto* cam = go->AddComponent<Camera>();
    cam->isMainCamera = main;
    return cam;
}

// Takes from v its part along the ray and measures what is left. With origin 0, direction (0,0,1)
// and p (3,4,7) the dot product is 7, the rest (3,4,0), the distance 5. This holds for a unit
// direction only, and a point behind the origin still counts as on the ray.
float DistanceToRay(const Ray& r, Vector3 p) {
    const Vector3 v = p - r.origin;
    return glm::length(v - r.direction * glm::dot(v, r.direction));
}

}  // namespace

TEST(Camera, WorldScreenRoundTrips) {
    World w;
    Camera* cam = MakeCamera(w, {0, 5, -10}, {0, 0, 0});
    cam->fieldOfView = 60;
    // The point looked at is the centre of the screen, at its distance.
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    // Half of the 540 by 960 screen that a new World has.
    EXPECT_NEAR(centre.x, 270, 1e-3);
    EXPECT_NEAR(centre.y, 480, 1e-3);
    // The offset is (0, -5, 10), so the depth is the root of 25 + 100, about 11.18.
    EXPECT_NEAR(centre.z, std::sqrt(125.f), 1e-3);
    // Right of the view is right on the screen, above is up.
    EXPECT_GT(cam->WorldToScreenPoint(cam->transform().right()).x, 270);
    EXPECT_GT(cam->WorldToScreenPoint(cam->transform().up()).y, 480);

    // All lie in front of the camera, at depths from about 4 to 19.
    const Vector3 points[] = {{0, 0, 0}, {1.5f, 0.2f, -1}, {-3, 2, 4}, {2, -1, 8}, {0.01f, 4, -6}};
    for (Vector3 p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        const Vector3 s = cam->WorldToScreenPoint(p);
        // The z of s carries the depth; x and y alone would fix just a ray, not a point.
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - p), 0, 1e-3);
        const Ray ray = cam->ScreenPointToRay(Vector2(s));
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5);
        EXPECT_NEAR(DistanceToRay(ray, p), 0, 1e-3);
        // The ray starts on the near plane, not at the camera itself.
        EXPECT_NEAR(glm::dot(ray.origin - cam->transform().position(), cam->transform().forward()),
                    cam->nearClipPlane, 1e-4);
    }
    // The screen's corners at depth 10 span the field of view vertically.
    const Vector3 top = cam->ScreenToWorldPoint({270, 960, 10});
    const Vector3 bottom = cam->ScreenToWorldPoint({270, 0, 10});
    // Half of the 60 degree view is 30, so at depth 10 the height is 20 * tan(30°), about 11.55.
    EXPECT_NEAR(glm::length(top - bottom), 2 * 10 * std::tan(glm::radians(30.f)), 1e-3);
}

TEST(Camera, AspectFollowsTheScreen) {
    World w;
    Camera* cam = MakeCamera(w, {0, 0, -10}, {0, 0, 0});
    EXPECT_NEAR(cam->aspect(), 540.f / 960.f, 1e-6);
    w.screen().Resize(1080, 2400);
    EXPECT_NEAR(cam->aspect(), 0.45f, 1e-6);
    const Vector3 s = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(s) - Vector3(1, 1, 0)), 0, 1e-3);
    // The GL matrices agree with the mapping.
    const Vector4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vector4(1, 1, 0, 1);
    // Dividing by w gives -1 to 1 across the screen; 0 lands on pixel 540 of 1080.
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 1080, s.x, 1e-2);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 2400, s.y, 1e-2);
}

TEST(Camera, MainPrefersTheTaggedActiveCamera) {
    World w;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera(w, {0, 0, 0}, {0, 0, 1}, false);
    EXPECT_EQ(Camera::main(), other);
    // Made second, so it cannot win merely by being the first camera found.
    Camera* tagged = MakeCamera(w, {0, 0, 0}, {0, 0, 1}, true);
    EXPECT_EQ(Camera::main(), tagged);
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), other);
}

TEST(Camera, MappingFollowsEveryChangeOfTheView) {
    // The mapping is kept from call to call: each change of what it depends on must show at once.
    World w;
    GameObject* rig = w.CreateObject("rig");
    Camera* cam = MakeCamera(w, {0, 2, -10}, {0, 0, 0});
    cam->transform().SetParent(&rig->transform());
    auto expected = [&](Vector3 p) {  // through the GL matrices, which are worked out anew each time
        const Vector4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vector4(p, 1);
        return Vector2((clip.x / clip.w + 1) * 0.5f * cam->pixelWidth(), (clip.y / clip.w + 1) * 0.5f * cam->pixelHeight());
    };
    // The changes pile up in this order, each on top of those before it. The first changes
    // nothing, so that a mapping is already in use when the parent moves.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"as made", [] {}},
        {"the parent moves", [&] { rig->transform().SetPosition({1, 0.5f, 2}); }},
        {"the parent turns", [&] { rig->transform().SetEulerAngles({0, 20, 0}); }},
        {"the camera turns", [&] { cam->transform().SetLocalEulerAngles({10, -5, 0}); }},
        {"the field of view", [&] { cam->fieldOfView = 35; }},
        {"the screen", [&] { w.screen().Resize(1080, 1920); }},
    };
    const Vector3 point{0.5f, 0.3f, 1};
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        const Vector3 s = cam->WorldToScreenPoint(point);
        // A mapping left over from the previous change would differ from the matrices here. The
        // next two checks put the way back and the ray to the same test.
        EXPECT_NEAR(glm::distance(Vector2(s), expected(point)), 0, 1e-2);
        EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(s) - point), 0, 1e-3);
        EXPECT_NEAR(DistanceToRay(cam->ScreenPointToRay(Vector2(s)), point), 0, 1e-3);
    }
}
