// Building the core section of the play scene.
#include "scenes/core_section.h"

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "platform/Render.h"

namespace {

void ReadGameplay(const SceneNode& n, GameplayManager& g) {
    g.moneyDeckValue = n.Float("moneyDeckValue", g.moneyDeckValue, 0.1f, 10.0f);
    g.baseTipAmount = n.Float("baseTipAmount", g.baseTipAmount, 0.0f, 1e6f);
    g.minTipMultiplier = n.Float("minTipMultiplier", g.minTipMultiplier, 0.0f, 1e3f);
    g.maxTipMultiplier = n.Float("maxTipMultiplier", g.maxTipMultiplier, 0.0f, 1e3f);
    g.baseXpAmount = n.Float("baseXpAmount", g.baseXpAmount, 0.0f, 1e6f);
    g.minXpMultiplier = n.Float("minXpMultiplier", g.minXpMultiplier, 0.0f, 1e3f);
    g.maxXpMultiplier = n.Float("maxXpMultiplier", g.maxXpMultiplier, 0.0f, 1e3f);
    g.maxConsecutiveAmount = n.Int("maxConsecutiveAmount", g.maxConsecutiveAmount, 1, 1000);
    g.levelUpXpAmount = n.Int("levelUpXpAmount", g.levelUpXpAmount, 1, 1000000000);
    g.clientsPerDay = n.Int("clientsPerDay", g.clientsPerDay, 1, 1000);
    g.maxClientsMultiplier = n.Float("maxClientsMultiplier", g.maxClientsMultiplier, 0.0f, 1000.0f);
    g.maxiumumClientsPerDay = n.Float("maxiumumClientsPerDay", g.maxiumumClientsPerDay, 0.0f, 1000.0f);
    g.currentDay = n.Int("currentDay", g.currentDay, 0, 1000000);
}

// The door swings about its hinge: the hinge object turns, the panel hangs beside it.
platform::GameObject* BuildDoor(platform::World& world, const SceneNode& n) {
    platform::GameObject* hinge = world.CreateObject("Door");
    hinge->transform().SetLocalPosition(n.Vec3("hinge", {-0.6f, 0, 8.42f}));
    const platform::Vector3 size = n.Vec3("size", {1.2f, 2.2f, 0.08f});
    platform::GameObject* panel = world.CreateObject("Door panel", &hinge->transform());
    panel->transform().SetLocalPosition({size.x * 0.5f, size.y * 0.5f, 0});
    auto* renderer = panel->AddComponent<platform::MeshRenderer>();
    renderer->mesh = platform::MeshKind::Box;
    renderer->size = size;
    renderer->material().SetColor(platform::Material::kBaseColor, n.Color("color", {0.55f, 0.36f, 0.22f, 1}));
    return hinge;
}

}  // namespace

void BuildCoreSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("core");
    platform::World& world = ctx.world();

    SceneNode flowNode = section["gameManager"];
    auto* flow = world.CreateObject("GameManager")->AddComponent<GameManager>();
    flow->mainSceneId = flowNode.Int("mainSceneId", 1, 0, 1);
    flow->deleteData = flowNode.Bool("deleteData", false);

    auto* data = world.CreateObject("DataManager")->AddComponent<DataManager>();
    data->fileName = section["dataManager"].String("fileName", data->fileName);
    if (data->fileName.empty()) {
        section["dataManager"].Report("fileName", "expected a non-empty file name");
        data->fileName = "loc_gd_v2";
    }

    SceneNode gameplayNode = section["gameplay"];
    platform::GameObject* gameplayObject = world.CreateObject("GameplayManager");
    auto* gameplay = gameplayObject->AddComponent<GameplayManager>();
    ReadGameplay(gameplayNode, *gameplay);
    SceneNode doorNode = gameplayNode["door"];
    platform::GameObject* door = BuildDoor(world, doorNode);
    gameplay->sceneDoor = *door;
    gameplay->openDoorRotation = doorNode.Vec3("openRotation", {0, -95, 0});
    gameplay->closeDoorRotation = doorNode.Vec3("closeRotation", {0, 0, 0});
    door->transform().SetLocalRotation(platform::Euler(gameplay->closeDoorRotation));

    ctx.AddObject("GameplayManager", gameplayObject, gameplayNode);
    ctx.AddObject("Door", door, doorNode);
}
