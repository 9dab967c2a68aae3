// Camera views: flights, the look check, the follow clamp and the countdown.
#include <gtest/gtest.h>

#include "camera/CameraController.h"
#include "flow/GameManager.h"
#include "platform/Ui.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {
// Builds a camera with three views, each given as state, machine, position and rotation in
// degrees. The list is filled before EndBuild, so it is complete when building ends. Behind has no
// entry on purpose: the flight test uses it as the view that is missing.
CameraController* MakeCamera(World& world) {
    GameObject* go = world.CreateObject("Main Camera");
    world.BeginBuild();
    auto* c = go->AddComponent<CameraController>();
    c->cameraStates = {
        {CameraStateType::Front, MachineType::None, Vector3(0, 5, -5), Vector3(30, 0, 0)},
        {CameraStateType::Left, MachineType::CoffeeMachine, Vector3(-4, 4, -3), Vector3(30, 40, 0)},
        {CameraStateType::Right, MachineType::Blender, Vector3(4, 4, -3), Vector3(30, -40, 0)},
    };
    world.EndBuild();
    return c;
}
}  // namespace

TEST(CameraController, TheFirstFrameLeavesTheCameraInItsViewQuietlyAndAskingAgainWarns) {
    World world;
    LogCapture log;
    CameraController* c = MakeCamera(world);
    // A place that belongs to none of the views, so any flight or snap to Front at (0, 5, -5)
    // would be seen at the end.
    c->transform().SetPosition(Vector3(1, 2, 3));
    world.Step(1.f / 60);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid camera position index."), 0);
    // Front is already the current view, so the request is turned down with a warning and no
    // transition is started.
    c->SetCameraToPosition(CameraStateType::Front);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid camera position index."), 1);
    EXPECT_FALSE(world.scheduler().IsRunning(c->cameraTransitionTask));
    StepSeconds(world, 0.5);
    EXPECT_EQ(c->transform().position(), Vector3(1, 2, 3));
}

TEST(CameraController, LookCheckIsTrueAsSoonAsTheViewIsRequestedAndFlightsTakeTheirDuration) {
    World world;
    CameraController* c = MakeCamera(world);
    world.Step(0.25f);
    c->SetCameraToPosition(CameraStateType::Right);
    EXPECT_TRUE(c->IsCameraLookingAtTheMachine(MachineType::Blender));
    EXPECT_FALSE(c->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine));
    // Quarter-second frames add up exactly in binary, so the times below carry no rounding error.
    StepSeconds(world, 1.0, 0.25f);
    const Vector3 mid = c->transform().position();
    EXPECT_GT(mid.x, 0.5f);
    EXPECT_LT(mid.x, 3.5f);
    // A second request mid-way starts from where the camera is and lasts the full duration.
    c->SetCameraToPosition(CameraStateType::Left);
    // A flight is still under way after 1.75 seconds and over after 2.25. Had the second one only
    // used up the time left from the first, the camera would already be at -4 here.
    StepSeconds(world, 1.75, 0.25f);
    EXPECT_GT(c->transform().position().x, -4.f + 0.01f);
    StepSeconds(world, 0.5, 0.25f);
    EXPECT_NEAR(c->transform().position().x, -4.f, 1e-5f);
    EXPECT_TRUE(c->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine));
    // A view without an entry flies to the origin, unturned, and looks at no machine.
    c->SetCameraToPosition(CameraStateType::Behind);
    EXPECT_TRUE(c->IsCameraLookingAtTheMachine(MachineType::None));
    EXPECT_FALSE(c->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine));
    StepSeconds(world, 2.25, 0.25f);
    EXPECT_LT(glm::length(c->transform().position()), 1e-5f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_GT(std::fabs(glm::dot(c->transform().rotation(), Quaternion(1, 0, 0, 0))), 1 - 1e-6f);
}

TEST(CameraController, FollowClampsEachAxisToTheBoundaries) {
    World world;
    CameraController* c = MakeCamera(world);
    // The values are minimum and maximum for x, then y, then z: x from -1 to 1, y from 0 to 10, z
    // from -2 to 2.
    c->moveBoundaries = WorldBoundaries{-1, 1, 0, 10, -2, 2};
    GameObject* target = world.CreateObject("target");
    target->transform().SetPosition(Vector3(5, 3, 0));
    c->SetTarget(&target->transform());
    // The wanted place is target plus offset, (5, 3, 0) + (0, 2, 0) = (5, 5, 0). Only x is out of
    // range and becomes 1, while y still reaches 5.
    c->SetCurrentOffset(Vector3(0, 2, 0));
    GameManager::instance()->gameState = GameState::Started;
    // The camera approaches its place over several frames; five seconds bring it within the
    // tolerance used below.
    StepSeconds(world, 5.0);
    const Vector3 p = c->transform().position();
    EXPECT_NEAR(p.x, 1.f, 1e-3f);  // slides along the box face
    EXPECT_NEAR(p.y, 5.f, 1e-3f);
    // With true as the second argument the camera is placed at once, without a frame. The wanted
    // place (-2, 23, 0) is cut to -1 in x and 10 in y.
    c->SetCurrentOffset(Vector3(-7, 20, 0), true);
    EXPECT_EQ(c->transform().position(), Vector3(-1, 10, 0));
}

namespace {
// A camera set up for the opening flight, with a hidden label for the count. The constructor runs
// one frame after the fields are set, so a test can call StartCountDown straight away.
struct CountDownRig {
    World world;
    CameraController* camera = nullptr;
    Text* label = nullptr;
    CountDownRig(bool hasCountdown) {
        camera = MakeCamera(world);
        camera->hasCountdown = hasCountdown;
        camera->startInitPos = Vector3(0, 10, -10);
        camera->startEndPos = Vector3(0, 4, -4);
        camera->startInitRot = Vector3(60, 0, 0);
        camera->startEndRot = Vector3(30, 0, 0);
        GameObject* go = world.CreateObject("Countdown");
        label = go->AddComponent<Text>();
        // The label starts hidden, so a test that sees it active knows the countdown turned it on.
        go->SetActive(false);
        camera->countDownText = *label;
        world.Step(1.f / 60);
    }
    bool started() const { return GameManager::instance()->gameState == GameState::Started; }
};
}  // namespace

TEST(CameraCountDown, CountsThreeTwoOneWhileFlyingInThenStartsTheGameOnGo) {
    CountDownRig rig(true);
    rig.camera->StartCountDown();
    std::vector<std::string> shown;
    bool startedBeforeGo = false;
    Vector3 halfway{0};
    // Four seconds cover the count of three, the half second of "GO!" and some spare frames.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        // Notes the text only while the label is visible and only when it differs from the last
        // one noted, so sixty frames of "3" give one entry.
        if (rig.label->gameObject().activeSelf() && (shown.empty() || shown.back() != rig.label->text))
            shown.push_back(rig.label->text);
        if (rig.label->text != "GO!" && rig.started()) startedBeforeGo = true;
        // Read before the step, so 90 frames or 1.5 of the 3 seconds have passed. Height goes from
        // 10 to 4, which makes 7 at the middle.
        if (frame == 90) halfway = rig.camera->transform().position();
        rig.world.Step(1.f / 60);
    }
    // "0" may show for the single last frame of the flight.
    std::erase(shown, std::string("0"));
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO!"}));
    EXPECT_FALSE(startedBeforeGo);
    EXPECT_TRUE(rig.started());
    EXPECT_NEAR(halfway.y, 7.f, 0.15f) << "the fly-in is half done after half the count";
    EXPECT_EQ(rig.camera->transform().position(), Vector3(0, 4, -4));
    EXPECT_NEAR(rig.camera->transform().eulerAngles().x, 30.f, 1e-3f);
    EXPECT_FALSE(rig.label->gameObject().activeSelf()) << "hidden half a second after GO!";

    rig.camera->StartCountDown();  // once per scene
    rig.world.Step(1.f / 60);
    EXPECT_FALSE(rig.label->gameObject().activeSelf());
}

TEST(CameraCountDown, WithoutTheCountdownTheCameraIsPlacedAndTheGameStartsAtOnce) {
    CountDownRig rig(false);
    // No frame is run between this call and the checks, so the placing and the start must both
    // happen inside it.
    rig.camera->StartCountDown();
    EXPECT_TRUE(rig.started());
    EXPECT_EQ(rig.camera->transform().position(), Vector3(0, 4, -4));
    EXPECT_EQ(rig.label->text, "") << "no numbers";
}
