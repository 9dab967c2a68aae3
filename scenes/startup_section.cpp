// Building the start-up scene.
#include "scenes/startup_section.h"

#include "core/LevelManager.h"
#include "core/SessionManager.h"
#include "platform/Log.h"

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
    if (session->minAndroidCameraSize > session->maxAndroidCameraSize) {
        n.Report("minAndroidCameraSize", "expected a value not above maxAndroidCameraSize");
        session->minAndroidCameraSize = session->maxAndroidCameraSize;
    }
    // The level manager keeps the base's defaults and survives loads: made once, here.
    world.CreateObject("LevelManager")->AddComponent<LevelManager>();
    platform::Log::Debug("Start-up scene loaded");
}
