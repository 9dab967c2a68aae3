// The two scenes of a session with only the flow's managers: the start-up scene's session manager and
// a play scene with the game manager, the gameplay manager and the main camera.
#pragma once
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "flow/SessionManager.h"
#include "platform/Camera.h"
#include "platform/World.h"

namespace testing_support {

inline void RegisterBothScenes(platform::World& world) {
    world.RegisterScene(0, "Startup", [](platform::World& w) { w.CreateObject("Session")->AddComponent<SessionManager>(); });
    world.RegisterScene(1, "Play", [](platform::World& w) {
        w.CreateObject("GameManager")->AddComponent<GameManager>()->mainSceneId = 1;
        w.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
        w.CreateObject("Main Camera")->AddComponent<platform::Camera>()->isMainCamera = true;
    });
}

}  // namespace testing_support
