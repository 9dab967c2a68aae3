// Building the start-up scene.
#include "scenes/startup_section.h"

#include "core/ScreenDesign.h"
#include "flow/LevelManager.h"
#include "flow/SessionManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ui.h"

namespace {

// What the player sees while the play scene loads: the game's name instead of an empty screen.
void BuildSplash(SceneContext& ctx) {
    // The splash has its own section, so it can be authored or left out without touching the
    // session settings.
    SceneNode n = ctx.Section("splash");
    // Without the section no canvas is made at all.
    if (!n.exists()) return;
    platform::World& world = ctx.world();
    platform::GameObject* root = world.CreateObject("SplashCanvas");
    root->AddComponent<platform::RectTransform>();
    root->AddComponent<platform::Canvas>()->referenceResolution = kDesignScreen;
    platform::GameObject* back = platform::CreateStretchedWidget(world, "SplashBackground", root);
    back->AddComponent<platform::Image>()->color = n.Color("background", {0.16f, 0.11f, 0.08f, 1});
    // Read once and captured by the lambda below, so the title and the subtitle share one text
    // colour.
    const platform::Color ink = n.Color("color", {0.98f, 0.94f, 0.86f, 1});
    // Adds one line of centred text under the canvas. Both lines are 480 wide and anchored to the
    // middle of the screen, so only y and height keep them apart.
    auto label = [&](const char* name, const std::string& text, float y, float height, float fontSize, bool bold) {
        platform::GameObject* go =
            platform::CreateWidget(world, name, root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {480, height});
        auto* t = go->AddComponent<platform::Text>();
        t->text = text;
        t->fontSize = fontSize;
        t->color = ink;
        t->alignment = platform::TextAlignment::Center;
        t->bold = bold;
    };
    label("SplashTitle", n.String("title", "Brewline"), 40, 90, n.Float("titleSize", 72, 8, 400), true);
    label("SplashSubtitle", n.String("subtitle", ""), -30, 40, n.Float("subtitleSize", 26, 8, 400), false);
}

}  // namespace

// Creates the session manager first, then overwrites its settings from the section. The component
// has to exist before reading, because its own field values serve as the fallbacks for whatever
// the section leaves out.
void BuildStartupSection(SceneContext& ctx) {
    SceneNode n = ctx.Section("session");
    platform::World& world = ctx.world();
    auto* session = world.CreateObject("SessionManager")->AddComponent<SessionManager>();
    session->shouldUseSDK = n.Bool("shouldUseSDK", session->shouldUseSDK);
    session->shouldAdaptCamera = n.Bool("shouldAdaptCamera", session->shouldAdaptCamera);
    session->sceneTransitionDelayTime = n.Float("sceneTransitionDelayTime", session->sceneTransitionDelayTime, 0, 1);
    session->baseAndroidCameraSize = n.Float("baseAndroidCameraSize", session->baseAndroidCameraSize, 1, 179);
    session->minAndroidCameraSize = n.Float("minAndroidCameraSize", session->minAndroidCameraSize, 1, 179);
    session->maxAndroidCameraSize = n.Float("maxAndroidCameraSize", session->maxAndroidCameraSize, 1, 179);
    // Each limit is in range by itself, but the pair can still be crossed, also when only one is
    // authored and passes the other's default. A minimum of 60 with a maximum of 40 is reported
    // and the minimum becomes 40.
    if (session->minAndroidCameraSize > session->maxAndroidCameraSize) {
        n.Report("minAndroidCameraSize", "expected a value not above maxAndroidCameraSize");
        session->minAndroidCameraSize = session->maxAndroidCameraSize;
    }
    // The level manager keeps the base's defaults and survives loads: made once, here.
    world.CreateObject("LevelManager")->AddComponent<LevelManager>();
    BuildSplash(ctx);
    platform::Log::Debug("Start-up scene loaded");
}
