// The cups section of the scene data: the shipped play scene's cups and holders, played through the
// real camera, and the refusals of bad data.
#include <gtest/gtest.h>

#include <string>

#include "flow/GameManager.h"
#include "scenes/PlayScene.h"
#include "scenes/SceneContext.h"
#include "scenes/cups_section.h"
#include "support/cup_scene.h"

namespace {

// Checks how the "cups" part of the scene data becomes playable cups and how bad values are
// refused. One test builds the whole shipped play scene, queues pointer input at points projected
// by the main camera, and steps frames until a cup has moved from one holder to another. The
// others put together a small JSON text from the macros and run it through SceneReader,
// SceneContext and BuildCupsSection, then look at the reader's errors or at the manager that was
// built. In those tests ctx.Finish() comes before the results are read.
std::vector<SceneError> CupsErrors(const std::vector<SceneError>& all) {
    std::vector<SceneError> out;
    // rfind with position 0 can match only at the start, so a path such as "cups.models[0].layers"
    // is kept by its prefix. An error from another section is kept too when its expected text
    // mentions "cup".
    for (const SceneError& e : all)
        if (e.path.rfind("cups", 0) == 0 || e.expected.find("cup") != std::string::npos) out.push_back(e);
    return out;
}

std::string Dump(const std::vector<SceneError>& errors) {
    std::string s;
    for (const SceneError& e : errors) s += e.Message() + "\n";
    return s;
}

// Gives null when no object has the name, without asking a null object for its component.
CupHolder* Holder(platform::World& world, const std::string& name) {
    platform::GameObject* go = world.FindObject(name, true);
    return go ? go->GetComponent<CupHolder>() : nullptr;
}

}  // namespace

TEST(CupsSection, ShippedPlaySceneCupsArePlayableThroughTheCamera) {
    platform::World world;
    testing_support::LogCapture log;
    const SceneBuildResult result = BuildPlayScene(world, DefaultScenesDir());
    EXPECT_TRUE(CupsErrors(result.errors).empty()) << Dump(result.errors);
    // Queued presses need something to route them to the cups; the helper is added only when the
    // scene has not brought an InputManager of its own.
    if (!world.FindObjectOfType<InputManager>()) cups_test::AddTapRouting(world);
    testing_support::StepFrames(world, 2);

    auto* manager = world.FindObjectOfType<CupControllerManager>();
    ASSERT_NE(manager, nullptr);
    // Three sizes with a pool of three cups each, so nine cups exist before any is put out.
    EXPECT_EQ(manager->spawnedCups.size(), 3u);
    for (const auto& [size, pool] : manager->spawnedCups) EXPECT_EQ(pool.size(), 3u) << EnumName(size);
    CupHolder* spawn = Holder(world, "SpawnHolder");
    CupHolder* work = Holder(world, "WorkingHolder1");
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(work, nullptr);
    ASSERT_EQ(manager->spawnCupHolder.Get(), spawn);
    EXPECT_EQ(Holder(world, "ServingHolder1")->routeIndex, 1);

    // The day is on (the menu panel would take the press), and a cup is put out and dragged onto a
    // working holder with the pointer, at the camera's points.
    GameManager::instance()->StartGame();
    testing_support::StepFrames(world, 1);
    manager->TryToSpawnRandomCup();
    // The holder has the cup as soon as the spawn call returns, before another frame runs. The
    // pointer is kept to recognise this same cup after the drag.
    CupController* cup = spawn->GetCupController();
    ASSERT_NE(cup, nullptr);
    testing_support::StepFrames(world, 1);
    platform::Camera* cam = platform::Camera::main();
    ASSERT_NE(cam, nullptr);
    // Drops the depth, since the input queue takes flat screen points.
    auto screen = [&](platform::Vector3 p) {
        const platform::Vector3 s = cam->WorldToScreenPoint(p);
        return platform::Vector2(s.x, s.y);
    };
    // Aims 0.12 units above the cup's own position, which is where it touches the holder, so the
    // press lands on the body.
    const platform::Vector3 body = cup->transform().position() + platform::Vector3(0, 0.12f, 0);
    const platform::Vector2 press = screen(body);
    // Checked before the press, so that a badly framed cup shows up here and not only as a drag
    // that never starts.
    EXPECT_GT(press.x, 0);
    EXPECT_LT(press.x, static_cast<float>(world.screen().width));
    EXPECT_GT(press.y, 0);
    // Each queued event is followed by at least one step, so the press, the move and the release
    // are handled in separate frames and in that order.
    world.input().QueueDown(press);
    testing_support::StepFrames(world, 1);
    ASSERT_TRUE(cup->_grabController->isDraggingCup);
    world.input().QueueMove(screen(work->transform().position()));
    // The cup gets 120 frames to follow the pointer before the release at the same point.
    testing_support::StepFrames(world, 120);
    world.input().QueueUp(screen(work->transform().position()));
    testing_support::StepFrames(world, 1);
    EXPECT_EQ(work->GetCupController(), cup);
    // The spawn holder is occupied again, by a different cup: taking one away makes room for the
    // next.
    EXPECT_NE(spawn->GetCupController(), nullptr);
    EXPECT_NE(spawn->GetCupController(), cup);
    // It stands on the holder, and it is wide enough on screen to be pressed with a finger.
    EXPECT_EQ(cup->transform().position(), work->transform().position());
    // Both edges are projected and subtracted, so the limit of 40 applies to the width as the
    // camera shows it, not to the size in the world.
    const float radius = cup->transform().lossyScale().x * 0.8f;
    const platform::Vector3 at = cup->transform().position();
    EXPECT_GE(screen(at + platform::Vector3(radius, 0, 0)).x - screen(at - platform::Vector3(radius, 0, 0)).x, 40.f);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning, "No instance of CupControllerManager"), 0);
}

// One row of the refusal table. The text in what serves both as the failure message and, through
// CaseName, as the name of the test case.
struct BadCups {
    const char* what;
    const char* section;  // the "cups" value
    const char* path;     // the path the error names
};

class CupsSectionRefuses : public testing::TestWithParam<BadCups> {};

// Passes when one of the errors has exactly the row's path, so a row may cause further errors
// without failing.
TEST_P(CupsSectionRefuses, NamesTheField) {
    const BadCups c = GetParam();
    platform::World world;
    testing_support::LogCapture log;
    auto reader = SceneReader::FromText(std::string("{\"cups\": ") + c.section + "}", "scenes/test.json");
    SceneContext ctx(world, *reader);
    BuildCupsSection(ctx);
    ctx.Finish();
    bool found = false;
    for (const SceneError& e : reader->errors()) found = found || e.path == c.path;
    EXPECT_TRUE(found) << c.what << "\n" << Dump(reader->errors());
    EXPECT_EQ(reader->errors()[0].file, "scenes/test.json");
}

// The macros are bare key and value pieces that the compiler joins with the neighbouring literals,
// so each row supplies its own braces and commas. "S" is a valid spawn holder; "Out" exists but is
// a serving holder.
#define HOLDERS R"("holders": [{"name": "S", "type": "SavingHolder"}, {"name": "Out", "type": "ServingHolder", "routeIndex": 0}])"
#define LAYERS R"("layerTemplates": [{"name": "L"}], "lids": [{"name": "Lid"}])"
// The extra text goes in before the closing brace, so it can repeat a key. The last value counts:
// MODEL with "layers": 0 as extra is read as 0 layers, not 6. MODEL("") is a valid model.
#define MODEL(extra) R"({"cupType": "SmallCup", "layers": 6, "accepts": ["Milk"], "liquidTemplate": "L", "lid": "Lid")" extra "}"

// Each row spoils one thing in an otherwise valid section. For duplicates the later entry is
// blamed: two SmallCup models give an error at models[1], and two holders named "S" give one at
// holders[1].
INSTANTIATE_TEST_SUITE_P(
    Table, CupsSectionRefuses,
    testing::Values(
        BadCups{"no layers", "{" HOLDERS ", " LAYERS R"(, "spawnCupHolder": "S", "models": [)" MODEL(R"(, "layers": 0)") "]}",
                "cups.models[0].layers"},
        BadCups{"two models of a size", "{" HOLDERS ", " LAYERS R"(, "spawnCupHolder": "S", "models": [)" MODEL("") ", " MODEL("") "]}",
                "cups.models[1].cupType"},
        BadCups{"unknown layer template", "{" HOLDERS ", " LAYERS R"(, "spawnCupHolder": "S", "models": [)" MODEL(R"(, "liquidTemplate": "X")") "]}",
                "cups.models[0].liquidTemplate"},
        BadCups{"accepts nothing", "{" HOLDERS ", " LAYERS R"(, "spawnCupHolder": "S", "models": [)" MODEL(R"(, "accepts": [])") "]}",
                "cups.models[0].accepts"},
        BadCups{"serving spawn holder", "{" HOLDERS ", " LAYERS R"(, "spawnCupHolder": "Out", "models": [)" MODEL("") "]}",
                "cups.spawnCupHolder"},
        BadCups{"unknown spawn holder", "{" HOLDERS ", " LAYERS R"(, "spawnCupHolder": "Nope", "models": [)" MODEL("") "]}",
                "cups.spawnCupHolder"},
        BadCups{"serving holder without a line",
                R"({"holders": [{"name": "S"}, {"name": "Out", "type": "ServingHolder"}], )" LAYERS R"(, "spawnCupHolder": "S", "models": [)" MODEL("") "]}",
                "cups.holders[1].routeIndex"},
        BadCups{"holder name twice", R"({"holders": [{"name": "S"}, {"name": "S"}], )" LAYERS R"(, "spawnCupHolder": "S", "models": [)" MODEL("") "]}",
                "cups.holders[1].name"},
        BadCups{"bounds upside down",
                "{" HOLDERS ", " LAYERS R"(, "drag": {"boundaries": [1, -1, 0, 0, 0, 0]}, "spawnCupHolder": "S", "models": [)" MODEL("") "]}",
                "cups.drag.boundaries"}),
    [](const auto& info) { return testing_support::CaseName(info.param.what); });

// A refused model must also leave no trace in the manager. With two SmallCup models given, one
// model and one pool of three remain, not a pool of six, and the rest of the section is still
// applied.
TEST(CupsSection, RefusedSecondModelIsNotPooled) {
    platform::World world;
    testing_support::LogCapture log;
    auto reader = SceneReader::FromText(
        "{\"cups\": {" HOLDERS ", " LAYERS R"(, "spawnCupHolder": "S", "models": [)" MODEL("") ", " MODEL("") "]}}",
        "scenes/test.json");
    SceneContext ctx(world, *reader);
    BuildCupsSection(ctx);
    ctx.Finish();
    testing_support::StepFrames(world, 1);
    auto* manager = world.FindObjectOfType<CupControllerManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->cupModels.size(), 1u);
    EXPECT_EQ(manager->spawnedCups.at(CupType::SmallCup).size(), 3u);
    EXPECT_EQ(manager->spawnCupHolder->gameObject().name, "S");
}
