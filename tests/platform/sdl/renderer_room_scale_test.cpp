// The room drawn at a smaller scale and stretched over the frame (the page's way on a software
// rasteriser) shows the same room in the same place, while the interface over it keeps every pixel
// of the full resolution.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/Renderer.h"
#include "support/offscreen_scene.h"

using namespace platform;

namespace {

constexpr int kW = 240, kH = 320;

// A light box on a dark background, and a panel with a text at the bottom.
void Build(World& w) {
    GameObject* camera = w.CreateObject("Main Camera");
    camera->transform().SetPosition(Vector3(0, 0, -6));
    auto* cam = camera->AddComponent<Camera>();
    cam->isMainCamera = true;
    cam->backgroundColor = Color{0.1f, 0.1f, 0.15f, 1};
    GameObject* box = w.CreateObject("box");
    box->transform().SetPosition(Vector3(0, 0.8f, 0));
    box->transform().SetLocalScale(Vector3(1.6f));
    auto* r = box->AddComponent<MeshRenderer>();
    r->mesh = MeshKind::Box;
    r->material().SetColor(Material::kBaseColor, Color{0.9f, 0.85f, 0.7f, 1});
    GameObject* canvas = w.CreateObject("canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* panel = w.CreateObject("panel", &canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->SetSizeDelta({200, 60});
    rt->SetAnchoredPosition({0, -110});
    panel->AddComponent<Image>()->color = Color{0.95f, 0.9f, 0.8f, 1};
    GameObject* label = w.CreateObject("label", &panel->transform());
    label->AddComponent<RectTransform>()->SetSizeDelta({200, 60});
    auto* text = label->AddComponent<Text>();
    text->text = "Espresso 12";
    text->fontSize = 28;
    text->alignment = TextAlignment::Center;
    text->color = Color{0.1f, 0.05f, 0.02f, 1};
}

bool Light(const std::vector<uint8_t>& rgba, int x, int y) {  // rows start at the top
    return rgba[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4] > 128;
}

}  // namespace

TEST(RendererRoomScale, TheRoomKeepsItsPlaceAndTheInterfaceItsPixels) {
    std::string error;
    testing_support::OffscreenScene scene;
    ASSERT_TRUE(scene.Open(kW, kH, kW, kH, Build, error)) << error;
    World& world = scene.world;

    sdl::GameRenderer renderer;
    ASSERT_TRUE(renderer.Init(BREWLINE_FONT_FILE, error, 1)) << error;
    renderer.Draw(world, kW, kH);
    const std::vector<uint8_t> full = renderer.ReadPixels(kW, kH);
    renderer.SetRoomScale(0.5f);
    renderer.Draw(world, kW, kH);
    const std::vector<uint8_t> half = renderer.ReadPixels(kW, kH);

    // The box: light pixels in both where the full frame has them, but for its edges.
    int boxPixels = 0, moved = 0, blurred = 0;
    const Rect panel = world.FindObject("panel")->GetComponent<RectTransform>()->screenRect();
    for (int y = 2; y < kH - 2; ++y)
        for (int x = 2; x < kW - 2; ++x) {
            if (y < panel.y + panel.height + 2) continue;  // the interface, below
            const bool edge = Light(full, x - 2, y) != Light(full, x + 2, y) || Light(full, x, y - 2) != Light(full, x, y + 2);
            boxPixels += Light(full, x, y);
            moved += !edge && Light(full, x, y) != Light(half, x, y);
            const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + x) * 4;
            blurred += edge && full[i] != half[i];
        }
    EXPECT_GT(boxPixels, 2000) << "the box is in the picture";
    EXPECT_EQ(moved, 0) << "pixels of the box away from its edges that changed between light and dark";
    EXPECT_GT(blurred, 0) << "the room was drawn at half the resolution";

    // The panel and its text: every pixel as at the full resolution.
    int differing = 0;
    for (int y = static_cast<int>(panel.y) + 1; y < static_cast<int>(panel.y + panel.height) - 1; ++y)
        for (int x = static_cast<int>(panel.x) + 1; x < static_cast<int>(panel.x + panel.width) - 1; ++x) {
            const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + x) * 4;
            differing += full[i] != half[i] || full[i + 1] != half[i + 1] || full[i + 2] != half[i + 2];
        }
    EXPECT_EQ(differing, 0) << "pixels of the panel and its text unlike the full resolution's";
}
