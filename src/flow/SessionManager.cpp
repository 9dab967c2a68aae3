// The start-up flow and the analytics calls of the game.
#include "flow/SessionManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ScreenDesign.h"
#include "core/sdk/SocialSdk.h"
#include "core/sdk/TXAnalytics.h"
#include "platform/Camera.h"
#include "platform/Log.h"

namespace {
constexpr float kDegreesToRadians = 3.14159265358979f / 180.f;

std::string FormatFov(float fov) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(fov));
    return buf;
}
}  // namespace

float FitFieldOfView(int screenWidth, int screenHeight, float base, float min, float max) {
    if (screenWidth <= 0 || screenHeight <= 0) return base;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    return std::clamp(base * (0.5625f / aspect), min, max);
}

float FieldOfViewToShowDesign(const platform::Screen& screen, float base) {
    const platform::Rect room = screen.centredSafeArea();
    if (screen.width <= 0 || screen.height <= 0 || room.width <= 0 || room.height <= 0) return base;
    // Half-height of the view at unit depth: the design frame's height and width must both fit the room.
    const float tanBase = std::tan(base * 0.5f * kDegreesToRadians);
    const float designAspect = kDesignScreen.x / kDesignScreen.y;
    const float roomAspect = room.width / room.height;
    const float share = room.height / static_cast<float>(screen.height);  // of the screen's height
    const float tanHalf = std::max(tanBase, tanBase * designAspect / roomAspect) / share;
    return 2 * std::atan(tanHalf) / kDegreesToRadians;
}

void SessionManager::Start() {
    auto& world = platform::World::Current();
    SocialSdk::Init(SocialSdk::ResolveCredentials(world.settings()), "en_US");
    TXAnalytics::Initialize();
    platform::Log::Debug("Session started; the play scene loads in " + FormatFov(sceneTransitionDelayTime) + " s");
    StartCoroutine(SceneTransition());
}

platform::Task SessionManager::SceneTransition() {
    co_await platform::WaitForSeconds(sceneTransitionDelayTime);
    platform::Log::Debug("Loading the play scene (scene " + std::to_string(kPlaySceneIndex) + ")");
    auto op = platform::World::Current().LoadSceneAsync(kPlaySceneIndex);
    while (!op->isDone) co_await platform::NextFrame();
    platform::Log::Debug("Play scene loaded");
    if (shouldAdaptCamera) {
        AdaptCameraForAndroid();
        fitFollowsScreen_ = true;
    }
}

void SessionManager::Update() {
    if (!fitFollowsScreen_ || !shouldAdaptCamera) return;
    platform::World& world = platform::World::Current();
    if (world.screen().version != fittedScreen_ || world.sceneLoadCount() != fittedLoads_) AdaptCameraForAndroid();
}

void SessionManager::AdaptCameraForAndroid() {
    const auto& screen = platform::World::Current().screen();
    const float clamped =
        FitFieldOfView(screen.width, screen.height, baseAndroidCameraSize, minAndroidCameraSize, maxAndroidCameraSize);
    // The clamp is the rule for the screens it was made for; a screen that needs a wider view to show
    // the whole counter (a very tall one, large insets) gets it. Within a hair the clamp's value stays.
    const float needed = FieldOfViewToShowDesign(screen, baseAndroidCameraSize);
    fittedFieldOfView_ = needed > clamped + 1e-3f ? needed : clamped;
    platform::Camera* camera = platform::Camera::main();
    const bool applied = camera != nullptr;
    fittedScreen_ = screen.version;
    fittedLoads_ = platform::World::Current().sceneLoadCount();
    if (camera) {
        camera->fieldOfView = fittedFieldOfView_;
        // The money decks fly to a point placed through the camera: it moves with the new view.
        cameraViewChanged();
    }
    platform::Log::Debug("Field of view fitted to the " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height) + " screen: " + FormatFov(fittedFieldOfView_) +
                         (applied ? "" : " (no main camera in the scene)"));
}

void SessionManager::OnApplicationQuit() { platform::World::Current().settings().SetInt("first_game", 0); }

void SessionManager::LogGameStarted(int lvl) {
    if (!shouldUseSDK) return;
    TXAnalytics::NewProgressionEvent(LevelStatus::Start, LevelName(lvl), "", -1);
}

void SessionManager::LogGameEnded(int lvl, bool didWin, int score) {
    if (!shouldUseSDK) return;
    TXAnalytics::NewProgressionEvent(didWin ? LevelStatus::Complete : LevelStatus::Fail, LevelName(lvl), "", score);
}

void SessionManager::LogCustomEvent(const std::string& eventId, float eventValue) {
    TXAnalytics::NewDesignEvent(eventId, eventValue);
}
