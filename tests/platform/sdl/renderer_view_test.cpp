// What the renderer leaves out never shows: a mesh wholly outside the view is not drawn while one
// across the view's edge is, and a round mesh small on the screen takes fewer triangles with its
// outline kept within half a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "platform/sdl/GlMesh.h"
#include "platform/sdl/Renderer.h"
#include "support/offscreen_scene.h"

using namespace platform;

namespace {

constexpr int kW = 200, kH = 300;
const Color kBackground{0.2f, 0.3f, 0.4f, 1};

MeshRenderer* AddMesh(World& w, MeshKind kind, Vector3 at, float scale, Color color) {
    GameObject* go = w.CreateObject("mesh");
    go->transform().SetPosition(at);
    go->transform().SetLocalScale(Vector3(scale));
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = kind;
    r->material().SetColor(Material::kBaseColor, color);
    return r;
}

// One frame of a scene (a camera at z -8 looking along +z, then `build`) drawn offscreen; `check`
// gets the renderer's figures and the pixels (top row first).
void DrawOnce(const std::function<void(World&)>& build,
              const std::function<void(World&, const sdl::RenderStats&, const std::vector<uint8_t>&)>& check) {
    std::string error;
    testing_support::OffscreenScene scene;
    const bool opened = scene.Open(kW, kH, kW, kH, [&](World& w) {
        GameObject* camera = w.CreateObject("Main Camera");
        camera->transform().SetPosition(Vector3(0, 0, -8));
        auto* cam = camera->AddComponent<Camera>();
        cam->isMainCamera = true;
        cam->backgroundColor = kBackground;
        build(w);
    }, error);
    ASSERT_TRUE(opened) << error;
    World& world = scene.world;
    sdl::GameRenderer renderer;
    ASSERT_TRUE(renderer.Init(BREWLINE_FONT_FILE, error, 1)) << error;
    renderer.Draw(world, kW, kH);
    check(world, renderer.stats(), renderer.ReadPixels(kW, kH));
}

bool IsBackground(const std::vector<uint8_t>& rgba, int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
    return std::abs(p[0] - kBackground.r * 255) < 12 && std::abs(p[1] - kBackground.g * 255) < 12 &&
           std::abs(p[2] - kBackground.b * 255) < 12;
}

}  // namespace

TEST(RendererView, MeshesWhollyOutsideTheViewAreLeftOutAndOnesAcrossItsEdgeAreDrawn) {
    float edgeX = 0;
    DrawOnce(
        [&](World& w) {
            AddMesh(w, MeshKind::Box, {0, 0, 0}, 1, Color{0.9f, 0.2f, 0.2f, 1});
            // A box whose centre lies just past the right edge of the view: its left half shows.
            while (Camera::main()->WorldToScreenPoint(Vector3(edgeX, 0, 0)).x < kW) edgeX += 0.02f;
            AddMesh(w, MeshKind::Box, {edgeX + 0.1f, 0, 0}, 1, Color{0.2f, 0.9f, 0.3f, 1});
            AddMesh(w, MeshKind::Sphere, {-40, 0, 0}, 1, Color{1, 1, 1, 1});  // far to the left
            AddMesh(w, MeshKind::Capsule, {0, 0, -12}, 1, Color{1, 1, 1, 1});  // behind the camera
        },
        [&](World&, const sdl::RenderStats& stats, const std::vector<uint8_t>& rgba) {
            EXPECT_EQ(stats.meshes, 2);
            EXPECT_EQ(stats.outside, 2);
            const uint8_t* p = &rgba[(static_cast<size_t>(kH / 2) * kW + kW - 2) * 4];
            EXPECT_TRUE(p[1] > 120 && p[0] < 100) << "the box across the edge shows its green there";
        });
}

TEST(RendererView, ASmallSphereTakesFewerTrianglesAndKeepsItsOutlineWithinHalfAPixel) {
    const int finest = static_cast<int>(sdl::BuildPrimitive(sdl::Primitive::Sphere).size() / 3);
    DrawOnce([](World& w) { AddMesh(w, MeshKind::Sphere, {0, 0, 0}, 5, Color{1, 1, 1, 1}); },
             [&](World&, const sdl::RenderStats& stats, const std::vector<uint8_t>&) {
                 EXPECT_EQ(stats.triangles, finest) << "a sphere filling the view keeps every triangle";
             });
    // About 12 pixels across on the screen: an outline of the finest level's accuracy, not an octagon's.
    constexpr float kScale = 0.75f;
    DrawOnce([](World& w) { AddMesh(w, MeshKind::Sphere, {0, 0, 0}, kScale, Color{1, 1, 1, 1}); },
             [&](World&, const sdl::RenderStats& stats, const std::vector<uint8_t>& rgba) {
                 EXPECT_LT(stats.triangles, finest);
                 const Vector3 centre = Camera::main()->WorldToScreenPoint(Vector3(0));
                 const float r = std::abs(Camera::main()->WorldToScreenPoint(Vector3(kScale * 0.5f, 0, 0)).x - centre.x);
                 ASSERT_GT(r, 8.f);
                 ASSERT_LT(r, 16.f);
                 int covered = 0;
                 for (int y = 0; y < kH; ++y)
                     for (int x = 0; x < kW; ++x) covered += !IsBackground(rgba, x, y);
                 const float disc = 3.14159265f * r * r;
                 EXPECT_NEAR(covered, disc, 0.35f * 2 * 3.14159265f * r) << "radius " << r << " pixels";
             });
}
