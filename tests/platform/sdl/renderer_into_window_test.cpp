// A frame drawn straight into a window's framebuffer (the browser page's way without multisampling)
// is the frame the renderer draws into its own: the same pixels at the play area's place, depth
// tested, a scroll view's clipping in the same place, and black bars around.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/Gl.h"
#include "platform/sdl/Renderer.h"
#include "support/offscreen_scene.h"

using namespace platform;

namespace {

constexpr int kPlayW = 200, kPlayH = 300;  // the play area
constexpr int kWindowW = 260, kWindowH = 340, kAtX = 40, kAtY = 30;  // the window and the area's place in it

void Build(World& w) {
    GameObject* camera = w.CreateObject("Main Camera");
    camera->transform().SetPosition(Vector3(0, 0, -6));
    auto* cam = camera->AddComponent<Camera>();
    cam->isMainCamera = true;
    cam->backgroundColor = Color{0.2f, 0.3f, 0.4f, 1};
    // A box in front of a bigger one: the depth test decides what shows where they overlap.
    auto mesh = [&](Vector3 at, Vector3 scale, Color color) {
        GameObject* go = w.CreateObject("mesh");
        go->transform().SetPosition(at);
        go->transform().SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = MeshKind::Box;
        r->material().SetColor(Material::kBaseColor, color);
    };
    mesh({0, 0, 1}, Vector3(2.5f), Color{0.9f, 0.2f, 0.2f, 1});
    mesh({0.6f, 0.4f, -0.5f}, Vector3(1), Color{0.2f, 0.8f, 0.3f, 1});
    // A panel half inside a scroll view's viewport: only that half is drawn.
    GameObject* canvas = w.CreateObject("canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* view = w.CreateObject("view", &canvas->transform());
    auto* viewRect = view->AddComponent<RectTransform>();
    viewRect->SetSizeDelta({120, 60});
    viewRect->SetAnchoredPosition({0, -100});
    view->AddComponent<ScrollRect>();
    GameObject* panel = w.CreateObject("panel", &view->transform());
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->SetSizeDelta({80, 80});
    panelRect->SetAnchoredPosition({0, 40});
    panel->AddComponent<Image>()->color = Color{0.95f, 0.85f, 0.2f, 1};
}

// The window's own framebuffer stands in for the canvas: colour and depth, the window's size.
struct WindowTarget {
    unsigned fbo = 0, color = 0, depth = 0;
    WindowTarget() {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWindowW, kWindowH);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWindowW, kWindowH);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        // Whatever the last frame left: the new one must cover it, bars included.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ~WindowTarget() {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
    std::vector<uint8_t> Pixels() const {  // bottom row first
        std::vector<uint8_t> rgba(static_cast<size_t>(kWindowW) * kWindowH * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWindowW, kWindowH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
};

}  // namespace

TEST(RendererIntoWindow, DrawsItsOwnFramebuffersPictureAtThePlayAreaWithBlackBars) {
    std::string error;
    testing_support::OffscreenScene scene;
    ASSERT_TRUE(scene.Open(kWindowW, kWindowH, kPlayW, kPlayH, Build, error)) << error;
    World& world = scene.world;

    sdl::GameRenderer own;
    ASSERT_TRUE(own.Init(BREWLINE_FONT_FILE, error, 1)) << error;
    own.Draw(world, kPlayW, kPlayH);
    const std::vector<uint8_t> expected = own.ReadPixels(kPlayW, kPlayH);  // top row first

    sdl::GameRenderer direct;
    ASSERT_TRUE(direct.Init(BREWLINE_FONT_FILE, error, 1)) << error;
    WindowTarget target;
    ASSERT_TRUE(direct.DrawInto(target.fbo, kWindowW, kWindowH, kAtX, kAtY));
    direct.Draw(world, kPlayW, kPlayH);
    direct.Present(kWindowW, kWindowH, kAtX, kAtY);
    EXPECT_TRUE(direct.ReadPixels(kPlayW, kPlayH) == expected) << "ReadPixels reads the play area";
    const std::vector<uint8_t> got = target.Pixels();

    int differing = 0, barsLit = 0;
    for (int y = 0; y < kWindowH; ++y)
        for (int x = 0; x < kWindowW; ++x) {
            const uint8_t* p = &got[(static_cast<size_t>(y) * kWindowW + x) * 4];
            const int px = x - kAtX, py = y - kAtY;
            if (px < 0 || py < 0 || px >= kPlayW || py >= kPlayH) {
                barsLit += p[0] + p[1] + p[2] > 0;
                continue;
            }
            const uint8_t* e = &expected[(static_cast<size_t>(kPlayH - 1 - py) * kPlayW + px) * 4];
            differing += !std::equal(p, p + 3, e);
        }
    EXPECT_EQ(differing, 0) << "pixels of the play area unlike the renderer's own frame";
    EXPECT_EQ(barsLit, 0) << "pixels of the bars not black";
}
