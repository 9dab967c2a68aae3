// Screen bounds of meshes: the outline's points go through the mesh's offset and size, its object's
// pose (a turned, scaled parent included) and the camera in one matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <optional>

#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/ScreenBounds.h"
#include "platform/World.h"

using namespace platform;

namespace {

/// The bounds of points on the primitive's surface, projected one at a time.
Rect Sampled(const Camera& camera, const Renderer& mesh) {
    Vector2 lo(1e9f), hi(-1e9f);
    auto add = [&](Vector3 unit) {
        const Vector3 s = camera.WorldToScreenPoint(mesh.transform().TransformPoint(mesh.offset + unit * mesh.size));
        lo = glm::min(lo, Vector2(s));
        hi = glm::max(hi, Vector2(s));
    };
    const int n = 96;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j < n; ++j) {
            const float lat = glm::pi<float>() * (static_cast<float>(i) / n - 0.5f);
            const float lon = 2 * glm::pi<float>() * static_cast<float>(j) / n;
            const Vector3 round(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            switch (mesh.mesh) {
                case MeshKind::Sphere: add(round * 0.5f); break;
                case MeshKind::Capsule: add(round * 0.5f + Vector3(0, round.y > 0 ? 0.5f : -0.5f, 0)); break;
                case MeshKind::Cylinder: add({0.5f * std::cos(lon), static_cast<float>(i) / n - 0.5f, 0.5f * std::sin(lon)}); break;
                default: add(glm::sign(round) * 0.5f);  // the corners
            }
        }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

TEST(ScreenBounds, AMeshIsBoundedWhereItsSurfaceIsDrawn) {
    World w;
    GameObject* eye = w.CreateObject("camera");
    eye->transform().SetPosition({0, 1.5f, -6});
    eye->transform().LookAt({0, 0, 0});
    Camera* camera = eye->AddComponent<Camera>();
    GameObject* parent = w.CreateObject("parent");
    parent->transform().SetPosition({0.5f, 0.2f, 0});
    parent->transform().SetEulerAngles({0, 30, 0});
    parent->transform().SetLocalScale({1.5f, 1, 0.8f});
    GameObject* object = w.CreateObject("object", &parent->transform());
    object->transform().SetLocalPosition({0.2f, 0.1f, 0.3f});
    object->transform().SetLocalEulerAngles({20, 0, 10});
    auto* mesh = object->AddComponent<MeshRenderer>();
    mesh->offset = {0.1f, 0.2f, 0};
    mesh->size = {0.8f, 0.6f, 0.4f};

    for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule}) {
        SCOPED_TRACE(static_cast<int>(kind));
        mesh->mesh = kind;
        const std::optional<Rect> bounds = ScreenBounds(*camera, *mesh);
        ASSERT_TRUE(bounds);
        const Rect expected = Sampled(*camera, *mesh);
        // The round ones are sampled on rings: they may miss a few hundredths of the size.
        const float slack = kind == MeshKind::Box ? 0.01f : 0.03f * std::max(expected.width, expected.height);
        EXPECT_NEAR(bounds->x, expected.x, slack);
        EXPECT_NEAR(bounds->y, expected.y, slack);
        EXPECT_NEAR(bounds->width, expected.width, slack);
        EXPECT_NEAR(bounds->height, expected.height, slack);
    }

    // Behind the camera (or reaching past its near plane) there is nothing to bound.
    parent->transform().SetPosition({0, 1.5f, -6.2f});
    EXPECT_FALSE(ScreenBounds(*camera, *mesh));
}
