// The camera section's follow mode and start countdown, switched on in a copy of the shipped scene
// (which keeps both off), and the section's refusals of bad follow and countdown data.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "camera/CameraController.h"
#include "flow/GameManager.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "scenes/PlayScene.h"
#include "scenes/SceneContext.h"
#include "scenes/camera_section.h"
#include "support/support.h"

using namespace platform;
using testing_support::StepSeconds;

namespace {

// Parses the file anew on each call, so a test's changes stay in its own copy. If the file cannot
// be read the text is empty and the parse throws.
nlohmann::json ShippedScene() {
    std::ifstream in(DefaultScenesDir() + "/play.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// The shipped play scene with its camera section changed by `change`, loaded and past its first frames.
struct CameraScene {
    // Declared before the world because the world is built with its path. Members are destroyed in
    // reverse order, so the directory also outlasts the world.
    testing_support::TempDir data;
    World world;
    explicit CameraScene(const std::function<void(nlohmann::json&)>& change) : world(1, data.path()) {
        nlohmann::json scene = ShippedScene();
        change(scene["camera"]);
        const std::string text = scene.dump();
        // The text is captured by value: the builder is stored in the world and may run after the
        // constructor's locals are gone.
        world.RegisterScene(1, "play", [text](World& w) {
            const SceneBuildResult result = BuildPlaySceneFromText(w, text, "scenes/play.json");
            EXPECT_TRUE(result.ok());
        });
        world.LoadScene(1);
        StepSeconds(world, 0.5);
    }
    // Press and release are queued in separate steps, so the UI sees the button go down in one
    // frame and up in the next. The ASSERT leaves only this helper, not the calling test.
    void PressPlay() {
        GameObject* play = world.FindObject("PlayButton");
        ASSERT_NE(play, nullptr);
        const Vector2 at = play->GetComponent<RectTransform>()->screenRect().center();
        world.input().QueueDown(at);
        world.Step(1.f / 60);
        world.input().QueueUp(at);
        world.Step(1.f / 60);
    }
    GameState state() { return GameManager::instance()->gameState; }
    Transform& camera() { return Camera::main()->transform(); }
};

// Builds the camera section alone, with no ui section beside it, which is what makes the `onPlay`
// case below an error. Errors are collected after `Finish`, so any it adds are included.
std::vector<std::string> SectionErrors(const std::string& camera) {
    World world;
    auto reader = SceneReader::FromText("{\"camera\": " + camera + "}", "scenes/play.json");
    SceneContext ctx(world, *reader);
    BuildCameraSection(ctx);
    ctx.Finish();
    std::vector<std::string> out;
    for (const SceneError& e : reader->errors()) out.push_back(e.path + ": " + e.expected);
    return out;
}

}  // namespace

TEST(CameraScene, PlayRunsTheCountdownWhenTheSceneAsksAndTheDayStartsOnGo) {
    CameraScene s([](nlohmann::json& camera) {
        camera["hasCountdown"] = true;
        camera["waitTime"] = 2;
        // The fly-in runs from height 14 down to 8.6, and the checks below use both ends.
        camera["countdown"] = {{"onPlay", true},
                               {"fromPosition", {0, 14, -12}},
                               {"toPosition", {0, 8.6, -5.2}},
                               {"fromRotation", {60, 0, 0}},
                               {"toRotation", {44, 0, 0}},
                               {"label", {{"fontSize", 150}}}};
    });
    Text* text = CameraController::instance()->countDownText.Get();
    ASSERT_NE(text, nullptr) << "the scene's label";
    GameObject* label = &text->gameObject();
    EXPECT_EQ(label->name, "CountdownText");
    EXPECT_FALSE(label->activeSelf());
    s.PressPlay();
    EXPECT_EQ(s.state(), GameState::NotStarted) << "Play runs the countdown instead of starting the day";
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(text->text, "2");
    // 12 lies between the two heights, so this holds only while the camera is still near the
    // start.
    EXPECT_GT(s.camera().position().y, 12.f) << "the fly-in starts high";
    StepSeconds(s.world, 1.2);
    EXPECT_EQ(text->text, "1");
    EXPECT_EQ(s.state(), GameState::NotStarted);
    // 1.2 and 0.85 make 2.05 seconds, just past the wait time of 2. At that moment the text, the
    // game state and the camera's arrival at `toPosition` must all have changed together.
    StepSeconds(s.world, 0.85);
    EXPECT_EQ(text->text, "GO!");
    EXPECT_EQ(s.state(), GameState::Started);
    EXPECT_LT(glm::distance(s.camera().position(), Vector3(0, 8.6f, -5.2f)), 1e-4f);
    // "GO!" may stay on the screen for a moment, but must be gone by 0.6 seconds later.
    StepSeconds(s.world, 0.6);
    EXPECT_FALSE(label->activeSelf());
}

TEST(CameraScene, TheCameraFollowsTheNamedTargetInsideItsBoxOnceTheDayRuns) {
    CameraScene s([](nlohmann::json& camera) {
        camera["follow"] = {{"target", "Door"},
                            {"offset", {0, 5, -6}},
                            {"lookAtTarget", true},
                            {"bounds", {{"xMin", -2}, {"xMax", 2}, {"yMin", 1}, {"yMax", 9}}}};
    });
    Transform& door = s.world.FindObject("Door")->transform();
    const Vector3 before = s.camera().position();
    StepSeconds(s.world, 1.0);
    // The positions are compared exactly, since the camera must not drift at all before the start.
    EXPECT_EQ(s.camera().position(), before) << "no follow before the day starts";
    s.PressPlay();
    ASSERT_EQ(s.state(), GameState::Started) << "without the countdown Play starts the day at once";
    door.SetPosition(Vector3(5, 0, 4));
    StepSeconds(s.world, 0.25);
    // The door at (5, 0, 4) plus the offset (0, 5, -6) gives (5, 5, -2). The box cuts x to 2, and
    // y is already between 1 and 9.
    const Vector3 goal(2, 5, -2);  // x held at the box's side; z has no limit
    EXPECT_GT(glm::distance(s.camera().position(), goal), 0.1f) << "smoothed, not a jump";
    StepSeconds(s.world, 5.0);
    EXPECT_LT(glm::distance(s.camera().position(), goal), 1e-3f);
    // The direction is taken from the held position, which is 3 units to the side of the door. A
    // camera that merely kept its old rotation would not point there; 0.999 allows about 2.6
    // degrees.
    const Vector3 towards = glm::normalize(door.position() - s.camera().position());
    EXPECT_GT(glm::dot(s.camera().forward(), towards), 0.999f) << "it looks at the target";
}

TEST(CameraSectionData, BadFollowAndCountdownDataIsReportedByField) {
    // Each expected text is only the beginning of an error, so a case can leave out the wording
    // that follows.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"follow": {"offset": [0, 1, 2]}})", "camera.follow.target: expected the name of the scene object"},
        {R"({"follow": {"target": "Nowhere"}})", "camera.follow.target: expected"},
        {R"({"follow": {"target": "Main Camera", "bounds": {"yMin": 3, "yMax": 1}}})",
         "camera.follow.bounds.yMax: expected a value not below yMin"},
        {R"({"countdown": {"onPlay": true}})", "camera.countdown.onPlay: expected the menus of the ui section"},
    };
    for (const auto& [camera, expected] : cases) {
        SCOPED_TRACE(camera);
        const std::vector<std::string> errors = SectionErrors(camera);
        // One bad field must give exactly one error. The message guards against an empty list,
        // because this check also fails when nothing was reported.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front());
        // `rfind` with position 0 looks only at the start of the string, so this is a starts-with
        // test.
        EXPECT_EQ(errors.front().rfind(expected, 0), 0u) << errors.front();
    }
}
