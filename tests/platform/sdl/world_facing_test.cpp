// World-space pictures and texts are drawn in their own object's plane: one turned away or edge-on
// is not seen, and the same one with a camera facing component is.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/LookAtCamera.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/WindowLoop.h"
#include "support/support.h"

using namespace platform;

namespace {

const Color kBackground{0.2f, 0.3f, 0.4f, 1};

// Whether anything but the background is drawn in a square of the frame around a screen point.
bool Drawn(const std::vector<uint8_t>& rgba, int width, int height, Vector3 at) {
    // The frame holds colours as bytes, so the background is scaled to the same 0 to 255 range:
    // 0.2, 0.3 and 0.4 become 51, 76.5 and 102.
    const float bg[3] = {kBackground.r * 255, kBackground.g * 255, kBackground.b * 255};
    // Samples every second pixel of a 40 by 40 square, 400 points at most. The indices are not
    // clamped, so the point must lie at least 20 pixels inside the frame.
    for (int y = static_cast<int>(at.y) - 20; y < static_cast<int>(at.y) + 20; y += 2)
        for (int x = static_cast<int>(at.x) - 20; x < static_cast<int>(at.x) + 20; x += 2) {
            const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;  // rows start at the top
            // Compares the three colour channels and leaves alpha out. One channel more than 24
            // steps off the background is enough, which lets small rounding differences pass as
            // background.
            for (int k = 0; k < 3; ++k)
                if (std::fabs(rgba[i + k] - bg[k]) > 24) return true;
        }
    return false;
}

struct Case {
    const char* name;
    bool text;
    float yaw;  // degrees about the up axis; 0 faces the camera
    bool looksAtCamera;
    bool seen;
};

}  // namespace

TEST(WorldFacing, PicturesAndTextsAreSeenOnlyFromTheirPrintedSideUnlessTheyTurnToTheCamera) {
    const std::vector<Case> cases = {
        {"picture facing", false, 0, false, true},   {"picture turned away", false, 180, false, false},
        {"picture edge-on", false, 90, false, false}, {"picture turned away, looking", false, 180, true, true},
        {"text facing", true, 0, false, true},        {"text turned away", true, 180, false, false},
        {"text turned away, looking", true, 200, true, true},
    };
    testing_support::TempDir dir;
    World world(1, dir.path());
    world.RegisterScene(0, "facing", [&](World& w) {
        GameObject* camera = w.CreateObject("Main Camera");
        camera->transform().SetPosition(Vector3(0, 0, -6));
        auto* cam = camera->AddComponent<Camera>();
        cam->isMainCamera = true;
        cam->backgroundColor = kBackground;
        for (size_t i = 0; i < cases.size(); ++i) {
            GameObject* go = w.CreateObject(cases[i].name);
            // The seven cases run from y 2.7 down to -2.7. A neighbour reaching into the square
            // sampled around an unseen case would make that case read as drawn, so keep the
            // spacing when adding a row.
            go->transform().SetPosition(Vector3(0, 2.7f - 0.9f * static_cast<float>(i), 0));  // one column
            go->transform().SetEulerAngles(Vector3(0, cases[i].yaw, 0));
            if (cases[i].text) {
                auto* t = go->AddComponent<Text>();
                t->text = "MMM";
                t->fontSize = 40;
            } else {
                go->AddComponent<Image>()->color = {0.9f, 0.2f, 0.1f, 1};
            }
            if (cases[i].looksAtCamera) go->AddComponent<LookAtCamera>();
        }
    });
    world.LoadScene(0);
    sdl::WindowRunOptions options;
    options.offscreen = true;
    options.fixedStep = true;
    options.frames = 3;
    bool checked = false;
    options.inspect = [&](World& w, int frame, const std::vector<uint8_t>& rgba, int width, int height) {
        // Inspects the last of the three frames; the earlier calls return without checking
        // anything.
        if (frame != 3) return;
        for (const Case& c : cases) {
            // Objects are found again by case name, so each name in the table must be unique.
            const Vector3 at = Camera::main()->WorldToScreenPoint(w.FindObject(c.name)->transform().position());
            EXPECT_EQ(Drawn(rgba, width, height, at), c.seen) << c.name;
        }
        // Without this flag, a run whose inspect callback never got to frame 3 would pass with
        // nothing compared.
        checked = true;
    };
    ASSERT_EQ(sdl::RunWindowed(world, options), 0);
    EXPECT_TRUE(checked);
}
