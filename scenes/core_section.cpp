// Building the core section of the play scene.
#include "scenes/core_section.h"

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "platform/Render.h"

namespace {

// Creates the managers for the game flow, the save data and the day's progression, and builds the
// shop door out of simple meshes. BuildCoreSection makes each object and fills it from its own
// part of the section; ReadGameplay lays the given numbers over the gameplay manager's own values,
// so a key left out changes nothing. BuildDoor returns the hinge, not the panel, and the gameplay
// manager keeps that hinge together with its open and closed angles. The gameplay object and the
// door are registered by name last, once they are complete.
void ReadGameplay(const SceneNode& n, GameplayManager& g) {
    g.moneyDeckValue = n.Float("moneyDeckValue", g.moneyDeckValue, 0.1f, 10.0f);
    g.baseTipAmount = n.Float("baseTipAmount", g.baseTipAmount, 0.0f, 1e6f);
    g.minTipMultiplier = n.Float("minTipMultiplier", g.minTipMultiplier, 0.0f, 1e3f);
    g.maxTipMultiplier = n.Float("maxTipMultiplier", g.maxTipMultiplier, 0.0f, 1e3f);
    g.baseXpAmount = n.Float("baseXpAmount", g.baseXpAmount, 0.0f, 1e6f);
    g.minXpMultiplier = n.Float("minXpMultiplier", g.minXpMultiplier, 0.0f, 1e3f);
    g.maxXpMultiplier = n.Float("maxXpMultiplier", g.maxXpMultiplier, 0.0f, 1e3f);
    g.maxConsecutiveAmount = n.Int("maxConsecutiveAmount", g.maxConsecutiveAmount, 1, 1000);
    // The upper limit of one billion still fits in a 32-bit int.
    g.levelUpXpAmount = n.Int("levelUpXpAmount", g.levelUpXpAmount, 1, 1000000000);
    g.clientsPerDay = n.Int("clientsPerDay", g.clientsPerDay, 1, 1000);
    g.maxClientsMultiplier = n.Float("maxClientsMultiplier", g.maxClientsMultiplier, 0.0f, 1000.0f);
    // The key has the same spelling as the field, and scene data must use exactly that spelling to
    // be read.
    g.maxiumumClientsPerDay = n.Float("maxiumumClientsPerDay", g.maxiumumClientsPerDay, 0.0f, 1000.0f);
    g.currentDay = n.Int("currentDay", g.currentDay, 0, 1000000);
}

// The door swings about its hinge: the hinge object turns, the panel hangs beside it.
platform::GameObject* BuildDoor(platform::World& world, const SceneNode& n) {
    platform::GameObject* hinge = world.CreateObject("Door");
    hinge->transform().SetLocalPosition(n.Vec3("hinge", {-0.6f, 0, 8.42f}));
    const platform::Vector3 size = n.Vec3("size", {1.2f, 2.2f, 0.08f});
    platform::GameObject* panel = world.CreateObject("Door panel", &hinge->transform());
    // The panel's centre lies half its width and height from the hinge, so its lower edge corner
    // sits on the hinge. A panel of 1.2 by 2.2 is moved by (0.6, 1.1), and turning the hinge
    // swings it without shifting that edge.
    panel->transform().SetLocalPosition({size.x * 0.5f, size.y * 0.5f, 0});
    auto* renderer = panel->AddComponent<platform::MeshRenderer>();
    renderer->mesh = platform::MeshKind::Box;
    renderer->size = size;
    const platform::Color wood = n.Color("color", {0.55f, 0.36f, 0.22f, 1});
    renderer->material().SetColor(platform::Material::kBaseColor, wood);
    renderer->material().SetTexture(platform::Material::kBaseMap, "tex_wood");
    // Depth on the room side (-z): a glazed top with the street's light in it, a raised panel below,
    // a kick plate and a knob away from the hinge.
    auto part = [&](const char* name, platform::MeshKind kind, platform::Vector3 at, platform::Vector3 extent,
                    platform::Color color) {
        // Parts are children of the panel, so they swing with it, and their positions count from
        // the panel's centre. The renderer is returned so that a caller can add further colours.
        platform::GameObject* go = world.CreateObject(name, &panel->transform());
        go->transform().SetLocalPosition(at);
        auto* r = go->AddComponent<platform::MeshRenderer>();
        r->mesh = kind;
        r->size = extent;
        r->material().SetColor(platform::Material::kBaseColor, color);
        return r;
    };
    // The room side of the panel: a thickness of 0.08 gives -0.04. A smaller z lies closer to the
    // room.
    const float front = -size.z * 0.5f;
    // The panel's colour at 72 percent, so the trim follows whatever colour the scene gives: a red
    // of 0.55 becomes 0.396.
    const platform::Color dark{wood.r * 0.72f, wood.g * 0.72f, wood.b * 0.72f, 1};
    // Sizes are shares of the panel, so the layout keeps its proportions. At a height of 2.2 the
    // glass is centred 0.528 above the middle and is 0.66 high. In depth it reaches 0.015 out of
    // the front and 0.005 into it, which leaves no gap behind it.
    auto* glass = part("Door glass", platform::MeshKind::Box, {0, size.y * 0.24f, front - 0.005f},
                       {size.x * 0.6f, size.y * 0.3f, 0.02f}, {0.78f, 0.88f, 0.95f, 1});
    glass->material().SetColor(platform::Material::kEmissionColor, {0.45f, 0.5f, 0.52f, 1});
    glass->material().SetColor(platform::Material::kSpecColor, {0.9f, 0.9f, 0.9f, 0.3f});
    // The bar is centred 0.015 further out than the glass, so it stands in front of it instead of
    // sharing its surface.
    part("Door frame bar", platform::MeshKind::Box, {0, size.y * 0.24f, front - 0.02f}, {0.04f, size.y * 0.3f, 0.02f}, dark);
    part("Door panel inset", platform::MeshKind::RoundedBox, {0, -size.y * 0.18f, front - 0.015f},
         {size.x * 0.62f, size.y * 0.34f, 0.04f}, dark);
    // The plate ends at 0.415 of the height below the centre and the inset at 0.35, so the two do
    // not overlap.
    part("Door kick plate", platform::MeshKind::Box, {0, -size.y * 0.45f, front - 0.01f}, {size.x * 0.9f, size.y * 0.07f, 0.02f},
         {0.72f, 0.7f, 0.66f, 1});
    // The side position grows with the width, but the knob keeps a fixed size of 0.09. At a width
    // of 1.2 it sits 0.456 from the centre, on the side away from the hinge.
    part("Door knob", platform::MeshKind::Sphere, {size.x * 0.38f, -size.y * 0.02f, front - 0.05f}, {0.09f, 0.09f, 0.09f},
         {0.86f, 0.7f, 0.36f, 1})
        ->material().SetColor(platform::Material::kSpecColor, {0.8f, 0.7f, 0.5f, 0});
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
    // An empty name is reported and then replaced, so the data manager is left with a usable file
    // name and the rest of the section is still built.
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
    // The door is put in its closed pose at once, so it starts closed even when the scene gives a
    // closed angle other than zero.
    door->transform().SetLocalRotation(platform::Euler(gameplay->closeDoorRotation));

    ctx.AddObject("GameplayManager", gameplayObject, gameplayNode);
    ctx.AddObject("Door", door, doorNode);
}
