// What the renderer's shortcuts must not change: culled back faces never open a view into an object
// (mirrored ones included) and a single sheet shows from both sides; texts drawn in one batch keep
// their place between the pictures drawn before and after them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/WindowLoop.h"
#include "support/support.h"

using namespace platform;

namespace {

const Color kBackground{0.2f, 0.3f, 0.4f, 1};
const Color kHidden{1, 0, 0, 1};  // what must not show through

struct Rgb {
    int r, g, b;
};

Rgb At(const std::vector<uint8_t>& rgba, int width, int height, Vector2 screen) {
    const size_t i = (static_cast<size_t>(height - 1 - static_cast<int>(screen.y)) * width +
                      static_cast<size_t>(screen.x)) * 4;  // rows start at the top
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

// One frame of a scene built by `build`, offscreen at the default 540x960, handed to `check`.
void DrawOnce(const std::function<void(World&)>& build,
              const std::function<void(World&, const std::vector<uint8_t>&, int, int)>& check) {
    testing_support::TempDir dir;
    World world(1, dir.path());
    world.RegisterScene(0, "fixture", [&](World& w) {
        GameObject* camera = w.CreateObject("Main Camera");
        camera->transform().SetPosition(Vector3(0, 0, -8));
        auto* cam = camera->AddComponent<Camera>();
        cam->isMainCamera = true;
        cam->backgroundColor = kBackground;
        build(w);
    });
    world.LoadScene(0);
    sdl::WindowRunOptions options;
    options.offscreen = true;
    options.fixedStep = true;
    options.frames = 2;
    bool checked = false;
    options.inspect = [&](World& w, int frame, const std::vector<uint8_t>& rgba, int width, int height) {
        if (frame != 2) return;
        check(w, rgba, width, height);
        checked = true;
    };
    ASSERT_EQ(sdl::RunWindowed(world, options), 0);
    EXPECT_TRUE(checked);
}

MeshRenderer* AddMesh(World& w, const std::string& name, MeshKind kind, Vector3 position, Vector3 scale, Color color) {
    GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(position);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = kind;
    r->material().SetColor(Material::kBaseColor, color);
    return r;
}

struct Case {
    const char* name;
    MeshKind kind;
    Vector3 scale;
    Vector3 turn;  // degrees
};

}  // namespace

TEST(Renderer, AnObjectHidesWhatIsInsideOrBehindItFromEverySide) {
    const std::vector<Case> cases = {
        {"box", MeshKind::Box, Vector3(0.7f), Vector3(0)},
        {"cylinder", MeshKind::Cylinder, Vector3(0.7f), Vector3(0)},
        {"sphere", MeshKind::Sphere, Vector3(0.7f), Vector3(0)},
        {"capsule", MeshKind::Capsule, Vector3(0.7f, 0.35f, 0.7f), Vector3(0)},
        {"box mirrored", MeshKind::Box, Vector3(-0.7f, 0.7f, 0.7f), Vector3(0, 30, 0)},
        {"sphere mirrored twice", MeshKind::Sphere, Vector3(-0.7f, -0.7f, 0.7f), Vector3(0)},
        {"quad from behind", MeshKind::Quad, Vector3(0.7f), Vector3(0, 180, 0)},
        {"plane from below", MeshKind::Plane, Vector3(0.7f), Vector3(80, 0, 0)},
    };
    DrawOnce(
        [&](World& w) {
            for (size_t i = 0; i < cases.size(); ++i) {
                const Vector3 at(0, 3.2f - 0.9f * static_cast<float>(i), 0);
                AddMesh(w, cases[i].name, cases[i].kind, at, cases[i].scale, Color{0.9f, 0.9f, 0.9f, 1})
                    ->gameObject()
                    .transform()
                    .SetEulerAngles(cases[i].turn);
                // Inside a closed object; just behind a sheet.
                AddMesh(w, std::string(cases[i].name) + " hidden", MeshKind::Box, at + Vector3(0, 0, 0.2f),
                        Vector3(0.15f), kHidden);
            }
        },
        [&](World& w, const std::vector<uint8_t>& rgba, int width, int height) {
            for (const Case& c : cases) {
                const Vector3 at = Camera::main()->WorldToScreenPoint(w.FindObject(c.name)->transform().position());
                const Rgb p = At(rgba, width, height, Vector2(at));
                EXPECT_FALSE(p.r > 150 && p.g < 80 && p.b < 80) << c.name << ": the red box shows through";
                const bool background = std::abs(p.r - kBackground.r * 255) < 20 && std::abs(p.g - kBackground.g * 255) < 20 &&
                                        std::abs(p.b - kBackground.b * 255) < 20;
                EXPECT_FALSE(background) << c.name << ": the object is drawn";
            }
        });
}

TEST(Renderer, TextsDrawnTogetherStayUnderTheWidgetsAfterThemAndOverTheOnesBefore) {
    DrawOnce(
        [](World& w) {
            GameObject* canvas = w.CreateObject("canvas");
            canvas->AddComponent<RectTransform>();
            canvas->AddComponent<Canvas>();
            auto widget = [&](const std::string& name, Vector2 at, bool text) {
                GameObject* go = w.CreateObject(name, &canvas->transform());
                auto* rt = go->AddComponent<RectTransform>();
                rt->SetSizeDelta({200, 60});
                rt->SetAnchoredPosition(at);
                if (text) {
                    auto* t = go->AddComponent<Text>();
                    t->text = "MMMMM";
                    t->fontSize = 40;
                    t->color = {0, 0, 0, 1};
                } else {
                    go->AddComponent<Image>()->color = {0.9f, 0.8f, 0.2f, 1};
                }
            };
            widget("panel under", {0, 200}, false);
            widget("text over", {0, 200}, true);
            widget("text under", {0, -200}, true);
            widget("text under too", {0, -200}, true);
            widget("panel over", {0, -200}, false);
        },
        [](World& w, const std::vector<uint8_t>& rgba, int width, int height) {
            auto variety = [&](const char* name) {
                const Rect r = w.FindObject(name)->GetComponent<RectTransform>()->screenRect();
                std::set<int> seen;
                for (float y = r.y + 2; y < r.y + r.height - 2; y += 2)
                    for (float x = r.x + 2; x < r.x + r.width - 2; x += 2) {
                        const Rgb p = At(rgba, width, height, Vector2(x, y));
                        seen.insert(p.r / 16 * 256 + p.g / 16 * 16 + p.b / 16);
                    }
                return seen.size();
            };
            EXPECT_GT(variety("text over"), 2u) << "a text over a panel is seen";
            EXPECT_EQ(variety("panel over"), 1u) << "texts under a panel are hidden";
        });
}
