// What the renderer's shortcuts must not change: culled back faces never open a view into an object
// (mirrored ones included) and a single sheet shows from both sides; texts drawn in one batch keep
// their place between the pictures drawn before and after them. And what it adds to the room: blob
// shadows on the surface an object stands on, surface patterns, softened edges when multisampled;
// every interface shape under every fill.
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

// As bytes this is about 51, 76.5 and 102. The checks below tell drawn pixels from bare ones by
// their distance from these values, so a new background needs their thresholds looked at again.
const Color kBackground{0.2f, 0.3f, 0.4f, 1};
const Color kHidden{1, 0, 0, 1};  // what must not show through

// Channels are held as int, so differences between two pixels can go negative and be passed to
// std::abs without wrapping.
struct Rgb {
    int r, g, b;
};

// Reads the pixel under a screen point whose y grows upwards. The point must lie inside the
// picture, since nothing here clamps it.
Rgb At(const std::vector<uint8_t>& rgba, int width, int height, Vector2 screen) {
    // The fraction is cut off first, then the row is flipped. At 540x960, the point (10.7, 0.5)
    // gives row 959 and column 10, so the index is (959 * 540 + 10) * 4 = 2071480.
    const size_t i = (static_cast<size_t>(height - 1 - static_cast<int>(screen.y)) * width +
                      static_cast<size_t>(screen.x)) * 4;  // rows start at the top
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

// One frame of a scene built by `build`, offscreen at the default 540x960, handed to `check`.
void DrawOnce(const std::function<void(World&)>& build,
              const std::function<void(World&, const std::vector<uint8_t>&, int, int)>& check, int samples = 0) {
    // Declared before the world that uses its path, so it is destroyed after it.
    testing_support::TempDir dir;
    World world(1, dir.path());
    // The lambda holds `build` by reference, which is enough because the scene is loaded and run
    // before this function returns.
    world.RegisterScene(0, "fixture", [&](World& w) {
        // The camera comes before `build` runs, so a scene can already move it through
        // Camera::main(), as LookDown does.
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
    options.samples = samples;
    // Without this flag a run that never handed over frame 2 would pass with none of the checks
    // made.
    bool checked = false;
    options.inspect = [&](World& w, int frame, const std::vector<uint8_t>& rgba, int width, int height) {
        // Only the second of the two frames is checked; the first is let go by.
        if (frame != 2) return;
        check(w, rgba, width, height);
        checked = true;
    };
    // A failed ASSERT leaves only this function, not the test that called it. The failure is still
    // recorded, but code after DrawOnce goes on running.
    ASSERT_EQ(sdl::RunWindowed(world, options), 0);
    EXPECT_TRUE(checked);
}

// Returns the renderer rather than the object, so a caller can go on to set its material or shadow
// flag, or reach the transform through gameObject(). The name is what the checks later look the
// object up by.
MeshRenderer* AddMesh(World& w, const std::string& name, MeshKind kind, Vector3 position, Vector3 scale, Color color) {
    GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(position);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = kind;
    r->material().SetColor(Material::kBaseColor, color);
    return r;
}

// The name is also the scene object's name, and its hidden box gets the same name with " hidden"
// added, so names must differ between cases for FindObject to find the right one.
struct Case {
    const char* name;
    MeshKind kind;
    // A negative component mirrors the mesh. One reverses the winding of its triangles and two
    // cancel out, so the cases hold one of each: a renderer that culls by winding has to tell them
    // apart.
    Vector3 scale;
    Vector3 turn;  // degrees
};

}  // namespace

// Each case is a light grey object with a small red box inside or behind it. The pixel at the
// object's centre must be neither red nor background: red means a face was wrongly left out,
// background means nothing was drawn there at all.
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
        {"rounded box", MeshKind::RoundedBox, Vector3(0.7f), Vector3(20, 30, 0)},
        {"dome from below", MeshKind::Dome, Vector3(0.7f), Vector3(120, 0, 0)},
        {"cone", MeshKind::Cone, Vector3(0.7f), Vector3(0)},
        {"tumbler", MeshKind::Tumbler, Vector3(0.7f), Vector3(-20, 0, 0)},
    };
    DrawOnce(
        [&](World& w) {
            // Even cases go left and odd ones right, with a new row every two. Case 5 lands at x
            // 1.1, y 2.7 - 0.9 * 2 = 0.9, and the twelve cases reach down to y -1.8.
            for (size_t i = 0; i < cases.size(); ++i) {
                // Two columns of rows on the screen.
                const Vector3 at(i % 2 ? 1.1f : -1.1f, 2.7f - 0.9f * static_cast<float>(i / 2), 0);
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
                // Projected with the camera of the frame just drawn, so the test keeps working if
                // the grid or the picture's size changes.
                const Vector3 at = Camera::main()->WorldToScreenPoint(w.FindObject(c.name)->transform().position());
                const Rgb p = At(rgba, width, height, Vector2(at));
                EXPECT_FALSE(p.r > 150 && p.g < 80 && p.b < 80) << c.name << ": the red box shows through";
                const bool background = std::abs(p.r - kBackground.r * 255) < 20 && std::abs(p.g - kBackground.g * 255) < 20 &&
                                        std::abs(p.b - kBackground.b * 255) < 20;
                EXPECT_FALSE(background) << c.name << ": the object is drawn";
            }
        });
}

// Two overlapping stacks are told apart by how many colours show in a widget's rectangle: a panel
// alone gives one, a text over it gives several.
TEST(Renderer, TextsDrawnTogetherStayUnderTheWidgetsAfterThemAndOverTheOnesBefore) {
    DrawOnce(
        [](World& w) {
            GameObject* canvas = w.CreateObject("canvas");
            canvas->AddComponent<RectTransform>();
            canvas->AddComponent<Canvas>();
            // Widgets are siblings, and the expectations below rest on later ones being drawn over
            // earlier ones, so the order of these calls is part of the test.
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
            // A second text at the same place gives two texts in a row, which may share a batch;
            // the panel after them must still cover both.
            widget("text under too", {0, -200}, true);
            widget("panel over", {0, -200}, false);
        },
        [](World& w, const std::vector<uint8_t>& rgba, int width, int height) {
            // Counts the distinct colours in a widget's rectangle, sampled every other pixel and 2
            // pixels in from its border so that the edge adds no colours of its own.
            auto variety = [&](const char* name) {
                const Rect r = w.FindObject(name)->GetComponent<RectTransform>()->screenRect();
                std::set<int> seen;
                for (float y = r.y + 2; y < r.y + r.height - 2; y += 2)
                    for (float x = r.x + 2; x < r.x + r.width - 2; x += 2) {
                        const Rgb p = At(rgba, width, height, Vector2(x, y));
                        // Each channel is cut to 16 steps so that tiny differences don't count,
                        // then the three are packed into one number. For 229, 204, 51 that is 14 *
                        // 256 + 12 * 16 + 3 = 3779.
                        seen.insert(p.r / 16 * 256 + p.g / 16 * 16 + p.b / 16);
                    }
                return seen.size();
            };
            // More than two, because the panel's colour and solid black come with the blends at
            // the edges of the letters.
            EXPECT_GT(variety("text over"), 2u) << "a text over a panel is seen";
            EXPECT_EQ(variety("panel over"), 1u) << "texts under a panel are hidden";
        });
}

namespace {

// The camera straight above the origin, looking down (+z up the screen).
void LookDown(World&) {
    // Needs the main camera to exist already, which holds inside a `build` function.
    Transform& t = Camera::main()->transform();
    t.SetPosition({0, 8, 0});
    t.SetEulerAngles({90, 0, 0});
}

// The plain mean of the three channels, 0 to 255, not weighted for the eye.
float Brightness(const Rgb& p) { return (p.r + p.g + p.b) / 3.f; }

// Reads the pixel a world point projects to. It doesn't ask whether the point itself is visible:
// if something stands in front, that is the colour returned.
Rgb Seen(World&, const std::vector<uint8_t>& rgba, int width, int height, Vector3 at) {
    return At(rgba, width, height, Vector2(Camera::main()->WorldToScreenPoint(at)));
}

}  // namespace

// Seen from straight above, each caster's spot is compared with a bare spot on the same surface,
// so the result doesn't depend on the exact light or colour.
TEST(Renderer, ABlobShadowFallsOnTheHighestReceivingTopBelowItsObject) {
    DrawOnce(
        [](World& w) {
            LookDown(w);
            AddMesh(w, "floor", MeshKind::Plane, {0, 0, 0}, {8, 1, 8}, {0.8f, 0.8f, 0.8f, 1})->receivesShadows = true;
            // Centred at y 0.5 and 1 high, so its top is at y 1. The casters at y 1.0 and 0.5
            // stand on that top and below it.
            AddMesh(w, "counter", MeshKind::Box, {-1.5f, 0.5f, 0}, {2, 1, 3}, {0.8f, 0.8f, 0.8f, 1})->receivesShadows = true;
            // Its top is skipped when a receiver is sought, so the shadow of the caster on it
            // belongs on the floor beneath, where the shelf itself covers it from above.
            AddMesh(w, "shelf", MeshKind::Box, {1.5f, 0.5f, 1.5f}, {1, 1, 1}, {0.8f, 0.8f, 0.8f, 1});  // takes none
            auto caster = [&](const char* name, Vector3 at, float strength = 1) {
                // Casters carry no mesh, so nothing of their own covers the spot that is measured.
                GameObject* go = w.CreateObject(name);
                go->transform().SetPosition(at);
                auto* s = go->AddComponent<BlobShadow>();
                s->radius = 0.4f;
                s->strength = strength;
            };
            caster("on the counter", {-1.5f, 1.0f, 0.8f});
            caster("inside the counter", {-1.5f, 0.5f, -0.8f});  // its shadow goes to the floor, hidden
            caster("on the floor", {1.5f, 0.0f, -1.5f});
            caster("on the shelf", {1.5f, 1.0f, 1.5f});
            caster("faint", {0.2f, 0.0f, 2.5f}, 0);
        },
        [](World& w, const std::vector<uint8_t>& rgba, int width, int height) {
            // Each spot against a bare spot of the same surface beside it.
            struct Spot {
                const char* name;
                Vector3 bare;
                bool shaded;
            };
            // The bare spots of the two shaded cases lie 0.9 and 1.0 from their casters, well
            // beyond the shadow's radius of 0.4.
            const Spot spots[] = {{"on the counter", {-1.5f, 1.0f, -0.1f}, true},
                                  {"inside the counter", {-1.5f, 1.0f, -0.1f}, false},
                                  {"on the floor", {2.5f, 0, -1.5f}, true},
                                  {"on the shelf", {1.5f, 1.0f, 1.9f}, false},
                                  {"faint", {0.2f, 0, 3.3f}, false}};
            for (const Spot& s : spots) {
                Vector3 at = w.FindObject(s.name)->transform().position();
                // The caster is at y 0.5 inside the box; what the camera sees there is the
                // counter's top at y 1, so that point is the one to project.
                if (std::string(s.name) == "inside the counter") at.y = 1.0f;
                const float here = Brightness(Seen(w, rgba, width, height, at));
                const float bare = Brightness(Seen(w, rgba, width, height, s.bare));
                // The two limits leave a gap on purpose: a real shadow must darken by more than 25
                // of 255, while an absent one may differ by no more than 4.
                if (s.shaded)
                    EXPECT_LT(here, bare - 25) << s.name << ": darker where the object stands";
                else
                    EXPECT_NEAR(here, bare, 4) << s.name << ": no shadow shows";
            }
        });
}

// Four planes side by side share one base colour. The last is the reference: its mean brightness
// is what the patterned ones are held to, and their range from lightest to darkest shows that the
// pattern is there.
TEST(Renderer, SurfacePatternsVaryAPlainColourAndKeepItOnAverage) {
    const char* patterns[] = {"tex_wood", "tex_tiles", "tex_plaster", ""};
    // Indexed like `patterns`, for the first three only; the reference plane is held to a limit of
    // its own.
    const float spread[] = {8, 8, 5};  // the least difference between its lightest and darkest spot
    DrawOnce(
        [&](World& w) {
            LookDown(w);
            for (int i = 0; i < 4; ++i) {
                MeshRenderer* r = AddMesh(w, std::string("plane ") + patterns[i], MeshKind::Plane,
                                          {-1.8f + 1.2f * i, 0, 0}, {1.1f, 1, 4}, {0.7f, 0.6f, 0.5f, 1});
                r->material().SetTexture(Material::kBaseMap, patterns[i]);
                r->material().SetColor(Material::kSpecColor, {0, 0, 0, 0});  // no highlight: the pattern alone
            }
        },
        [&](World& w, const std::vector<uint8_t>& rgba, int width, int height) {
            float plainMean = 0;
            // Runs backwards because the reference at index 3 must set plainMean before the
            // patterned planes are compared with it.
            for (int i = 3; i >= 0; --i) {
                const Vector3 centre = w.FindObject(std::string("plane ") + patterns[i])->transform().position();
                float lo = 1e9f, hi = -1e9f, sum = 0;
                int n = 0;
                for (float z = -1.8f; z <= 1.8f; z += 0.02f)
                    for (float x = -0.4f; x <= 0.4f; x += 0.2f, ++n) {
                        const float b = Brightness(Seen(w, rgba, width, height, centre + Vector3(x, 0, z)));
                        lo = std::min(lo, b), hi = std::max(hi, b), sum += b;
                    }
                const float mean = sum / n;
                if (i == 3) {
                    plainMean = mean;
                    EXPECT_LT(hi - lo, 3) << "a plain material is one colour";
                } else {
                    EXPECT_GT(hi - lo, spread[i]) << patterns[i] << " shows its pattern";
                    // The allowance is a share of the reference: a plain mean of 150 lets a
                    // pattern's mean lie between 132 and 168.
                    EXPECT_NEAR(mean, plainMean, plainMean * 0.12f) << patterns[i] << " keeps the colour on average";
                }
            }
        });
}

// Compares the two boxes at the centre of each face that both show to the camera, allowing 2 of
// 255 per channel for rounding.
TEST(Renderer, AMatteFlatFacedMeshIsLitAsTheFullProgramLightsIt) {
    // The same box twice, turned to show three faces: matte (its program has no highlight and takes
    // the corners' normal as it is) and with a highlight of strength 0 (the full program).
    const Vector3 turn(20, 30, 0);
    DrawOnce(
        [&](World& w) {
            for (const char* name : {"matte", "full"}) {
                MeshRenderer* r = AddMesh(w, name, MeshKind::Box, {name[0] == 'm' ? -1.2f : 1.2f, 0, 0},
                                          {1.4f, 1.4f, 1.4f}, {0.7f, 0.55f, 0.4f, 1});
                r->gameObject().transform().SetEulerAngles(turn);
                // Setting the highlight colour, even to zero, is what makes this box differ from
                // the matte one, whose colour is left unset.
                if (name[0] == 'f') r->material().SetColor(Material::kSpecColor, {0, 0, 0, 0});
            }
        },
        [&](World& w, const std::vector<uint8_t>& rgba, int width, int height) {
            const Quaternion q = Euler(turn);
            const Vector3 eye = Camera::main()->transform().position();
            int faces = 0;
            for (const Vector3 normal : {kRight, -kRight, kUp, -kUp, kForward, -kForward}) {
                const Vector3 n = q * normal;
                // The box is 1.4 wide, so its face centre lies 0.7 from its middle along the
                // turned normal.
                const Vector3 matte = w.FindObject("matte")->transform().position() + n * 0.7f;
                const Vector3 full = w.FindObject("full")->transform().position() + n * 0.7f;
                // The dot product is the cosine between the face's normal and the direction to the
                // eye; 0.2 is about 78 degrees. The boxes stand at different places, so a face
                // counts only if both turn it towards the camera enough.
                if (glm::dot(n, glm::normalize(eye - matte)) < 0.2f || glm::dot(n, glm::normalize(eye - full)) < 0.2f)
                    continue;  // a face seen edge on or from behind
                const Rgb a = Seen(w, rgba, width, height, matte), b = Seen(w, rgba, width, height, full);
                EXPECT_TRUE(std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2)
                    << "face (" << normal.x << ", " << normal.y << ", " << normal.z << "): " << a.r << " " << a.g << " "
                    << a.b << " against " << b.r << " " << b.g << " " << b.b;
                ++faces;
            }
            // Keeps the test from passing with no comparison made, should a change of turn or
            // camera hide the faces.
            EXPECT_GE(faces, 2);
        });
}

// Counts pixels whose red lies between background and white. With the background at 51, that means
// above 71 and below 235.
TEST(Renderer, MultisamplingSoftensTheEdgesOfAShape) {
    // A white box turned on the background: with samples, its slanted edges get colours between the
    // two; without, every pixel is one or the other.
    auto between = [](int samples) {
        int count = 0;
        DrawOnce(
            [](World& w) {
                // White emission on a white base keeps the face at full brightness, so shading
                // can't produce in-between values that would be counted as soft edges.
                AddMesh(w, "box", MeshKind::Box, {0, 0, 0}, {3, 3, 0.1f}, {1, 1, 1, 1})
                    ->material()
                    .SetColor(Material::kEmissionColor, {1, 1, 1, 1});
                w.FindObject("box")->transform().SetEulerAngles({0, 0, 17});
            },
            [&](World&, const std::vector<uint8_t>& rgba, int width, int height) {
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        // Adding 0.5 aims at the middle of the pixel; At cuts it off again, so
                        // each pixel is read once.
                        const Rgb p = At(rgba, width, height, Vector2(x + 0.5f, y + 0.5f));
                        if (p.r > kBackground.r * 255 + 20 && p.r < 235) ++count;
                    }
            },
            samples);
        return count;
    };
    EXPECT_EQ(between(1), 0) << "one sample: hard edges";
    EXPECT_GT(between(4), 200) << "four samples: the edges are blended";
}

// Lays out a grid of 8 shapes by 4 fills in one frame, then counts in each cell the drawn samples
// in the half that should stay and in the half that should be gone.
TEST(Renderer, EveryInterfaceShapeIsCutByItsFill) {
    // Each plain shape and a painted icon, whole and half filled each way: the kept half shows the
    // picture, the cut half (left half kept by a horizontal or radial fill, the bottom by a vertical
    // one) shows only the background.
    const char* sprites[] = {"", "circle", "panel", "ring", "diamond", "recipe_latte", "star", "icon_coffee_beans"};
    // -1 leaves the image unfilled; the others are cast to Image::FillMethod, so they depend on
    // the order of that enum.
    const int fills[] = {-1, 0, 1, 2};
    constexpr float kSize = 100, kStep = 120;
    // Shared by the building and the checking side so that both use the same name, such as "3/-1"
    // for shape 3 unfilled.
    auto name = [](int shape, int fill) { return std::to_string(shape) + "/" + std::to_string(fill); };
    DrawOnce(
        [&](World& w) {
            GameObject* canvas = w.CreateObject("canvas");
            canvas->AddComponent<RectTransform>();
            canvas->AddComponent<Canvas>();
            for (int s = 0; s < 8; ++s)
                for (int f : fills) {
                    GameObject* go = w.CreateObject(name(s, f), &canvas->transform());
                    auto* rt = go->AddComponent<RectTransform>();
                    rt->SetSizeDelta({kSize, kSize});
                    // Columns lie at -180, -60, 60 and 180, rows from 420 down to -420. With cells
                    // of 100 the grid takes 460 by 940, which fits the 540x960 frame with 20
                    // between neighbours.
                    rt->SetAnchoredPosition({(static_cast<float>(f) - 0.5f) * kStep, (3.5f - static_cast<float>(s)) * kStep});
                    auto* image = go->AddComponent<Image>();
                    image->sprite = sprites[s];
                    if (f >= 0) {
                        image->type = Image::Type::Filled;
                        image->fillMethod = static_cast<Image::FillMethod>(f);
                        image->SetFillAmount(0.5f);
                    }
                }
        },
        [&](World& w, const std::vector<uint8_t>& rgba, int width, int height) {
            for (int s = 0; s < 8; ++s)
                for (int f : fills) {
                    const Rect r = w.FindObject(name(s, f))->GetComponent<RectTransform>()->screenRect();
                    int kept = 0, leaked = 0;
                    for (float y = r.y + 2; y < r.y + r.height - 2; y += 2)
                        for (float x = r.x + 2; x < r.x + r.width - 2; x += 2) {
                            const Rgb p = At(rgba, width, height, Vector2(x, y));
                            // One channel off by more than 6 is enough, so a shape that matches
                            // the background in two channels still counts as drawn.
                            const bool drawn = std::abs(p.r - kBackground.r * 255) > 6 ||
                                               std::abs(p.g - kBackground.g * 255) > 6 ||
                                               std::abs(p.b - kBackground.b * 255) > 6;
                            // y grows upwards, so a vertical fill cuts the upper half and the
                            // other two the right half. The 2 pixels past the middle count as
                            // kept, which lets a blended edge there go by: in a cell from 0 to 100
                            // the cut part starts above 52.
                            const bool cut = f == 1 ? y > r.y + r.height * 0.5f + 2 : x > r.x + r.width * 0.5f + 2;
                            if (f >= 0 && cut)
                                leaked += drawn;
                            else
                                kept += drawn;
                        }
                    // Kept low because thin shapes such as a ring cover little of their cell,
                    // while a cut half must have no drawn sample at all.
                    EXPECT_GT(kept, 40) << "sprite \"" << sprites[s] << "\", fill " << f << ": the picture shows";
                    EXPECT_EQ(leaked, 0) << "sprite \"" << sprites[s] << "\", fill " << f << ": the cut half is empty";
                }
        });
}
