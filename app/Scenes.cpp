// Scene builders. The start-up scene holds the session manager (and the level manager, which
// survives loads too, so it is made once). The play scene holds the managers of a day; until the
// authored play scene is wired in, a small set-up with the flow's own managers and a door.
#include "app/Scenes.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/GameplayManager.h"
#include "core/LevelManager.h"
#include "core/SessionManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "tween/CoroutineUtils.h"

namespace brewline {
namespace {

void BuildStartupScene(platform::World& world) {
    world.CreateObject("SessionManager")->AddComponent<SessionManager>();
    world.CreateObject("LevelManager")->AddComponent<LevelManager>();
    platform::Log::Debug("Start-up scene loaded");
}

void BuildPlayScene(platform::World& world) {
    auto* flow = world.CreateObject("GameManager")->AddComponent<GameManager>();
    flow->mainSceneId = kPlayScene;
    world.CreateObject("DataManager")->AddComponent<DataManager>();
    world.CreateObject("CoroutineUtils")->AddComponent<CoroutineUtils>();
    auto* gameplay = world.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
    platform::GameObject* door = world.CreateObject("Door");
    door->transform().SetLocalPosition({0, 0, 6});
    gameplay->sceneDoor = door;
    gameplay->openDoorRotation = {0, 90, 0};
    gameplay->closeDoorRotation = {0, 0, 0};
    platform::Log::Debug("Play scene built");
}

}  // namespace

void RegisterScenes(platform::World& world) {
    world.RegisterScene(kStartupScene, "Startup", BuildStartupScene);
    world.RegisterScene(kPlayScene, "Play", BuildPlayScene);
}

}  // namespace brewline
