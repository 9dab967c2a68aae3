// The core's sections of the authored scenes: values read into the managers, the door, bad data
// named by file and field, and the shipped files themselves.
#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "flow/LevelManager.h"
#include "flow/SessionManager.h"
#include "scenes/PlayScene.h"
#include "scenes/SceneContext.h"
#include "scenes/core_section.h"
#include "scenes/startup_section.h"
#include "support/support.h"

using namespace platform;

namespace {
// Builds only the core section of `json`; returns the errors' messages.
std::vector<std::string> BuildCore(World& world, const std::string& json) {
    // The context works on this reader, so the reader is created first and outlives it, and its
    // errors are read only after `Finish`.
    auto reader = SceneReader::FromText(json, "scenes/play.json");
    SceneContext ctx(world, *reader);
    world.BeginBuild();
    BuildCoreSection(ctx);
    world.EndBuild();
    ctx.Finish();
    std::vector<std::string> out;
    // `Message` includes the file name as well as the field path, which the checks on bad values
    // rely on.
    for (const SceneError& e : reader->errors()) out.push_back(e.Message());
    return out;
}
}  // namespace

TEST(CoreSection, ReadsTheValuesAndBuildsAClosedDoor) {
    World world;
    auto errors = BuildCore(world, R"({"core": {
        "gameManager": {"mainSceneId": 1},
        "dataManager": {"fileName": "slot_b"},
        "gameplay": {"clientsPerDay": 12, "maxiumumClientsPerDay": 20, "levelUpXpAmount": 800,
                     "door": {"hinge": [1, 0, 9], "openRotation": [0, 80, 0], "closeRotation": [0, 5, 0]}}}})");
    // The streamed part is evaluated only when the check fails, so `front` is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(GameManager::instance()->mainSceneId, 1);
    EXPECT_EQ(DataManager::instance()->fileName, "slot_b");
    GameplayManager* g = GameplayManager::instance();
    EXPECT_EQ(g->clientsPerDay, 12);
    EXPECT_EQ(g->levelUpXpAmount, 800);
    EXPECT_FLOAT_EQ(g->maxiumumClientsPerDay, 20);
    EXPECT_FLOAT_EQ(g->moneyDeckValue, 1);  // a value not given keeps the class default
    ASSERT_TRUE(g->sceneDoor);
    EXPECT_FLOAT_EQ(g->sceneDoor->transform().position().z, 9);
    // The door starts at the closed angle of 5. The angle is converted back from a quaternion,
    // hence the tolerance.
    EXPECT_NEAR(EulerAngles(g->sceneDoor->transform().localRotation()).y, 5, 1e-3);
    // The open rotation is only stored at this point and not applied to the door.
    EXPECT_FLOAT_EQ(g->openDoorRotation.y, 80);
}

TEST(CoreSection, BadValuesAreNamedAndFallBack) {
    World world;
    testing_support::LogCapture log;
    // Three kinds of bad value: a scene id that is refused, a number out of range and text in
    // place of a number.
    auto errors = BuildCore(world, R"({"core": {"gameManager": {"mainSceneId": 4},
        "gameplay": {"clientsPerDay": 0, "levelUpXpAmount": "many"}}})");
    // Searches all messages for a fragment, so the order of the errors and their exact wording do
    // not matter.
    auto has = [&](const std::string& text) {
        for (auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("scenes/play.json: core.gameManager.mainSceneId")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(has("core.gameplay.clientsPerDay"));
    EXPECT_TRUE(has("core.gameplay.levelUpXpAmount"));
    // Each refused value leaves a usable one in its field: 1, 10 and 1000. The build goes on after
    // the first error, so all three are checked in one run.
    EXPECT_EQ(GameManager::instance()->mainSceneId, 1);
    EXPECT_EQ(GameplayManager::instance()->clientsPerDay, 10);
    EXPECT_EQ(GameplayManager::instance()->levelUpXpAmount, 1000);
}

TEST(CoreSection, ShippedScenesHoldTheSessionAndTheCore) {
    World world;
    // Both scenes are built into the same world, so the searches below look through the objects of
    // the two together.
    auto startup = BuildStartupScene(world, DefaultScenesDir());
    EXPECT_TRUE(startup.ok()) << startup.errors.front().Message();
    SessionManager* session = world.FindObjectOfType<SessionManager>();
    ASSERT_NE(session, nullptr);
    EXPECT_FLOAT_EQ(session->sceneTransitionDelayTime, 0.5f);
    EXPECT_NE(world.FindObjectOfType<LevelManager>(), nullptr);

    // The test opens and closes the build around the play scene itself, as `BuildCore` does for a
    // single section.
    World::Current().BeginBuild();
    auto play = BuildPlayScene(world, DefaultScenesDir());
    World::Current().EndBuild();
    // Only errors whose path starts with "core" fail here; `rfind` gives npos for the rest, so
    // faults in other sections are left to other checks.
    for (const SceneError& e : play.errors) EXPECT_EQ(e.path.rfind("core", 0), std::string::npos) << e.Message();
    GameplayManager* gameplay = world.FindObjectOfType<GameplayManager>();
    ASSERT_NE(gameplay, nullptr);
    EXPECT_TRUE(gameplay->sceneDoor);
    EXPECT_EQ(world.FindObjectOfType<GameManager>()->mainSceneId, 1);
}
