// Camera views: flights, the look check, the follow clamp and the countdown.
#include <gtest/gtest.h>

#include "camera/CameraController.h"
#include "core/GameManager.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {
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

TEST(CameraController, FirstFrameFrontRequestWarnsAndLeavesTheCameraWhereItIs) {
    World world;
    LogCapture log;
    CameraController* c = MakeCamera(world);
    c->transform().SetPosition(Vector3(1, 2, 3));
    world.Step(1.f / 60);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Invalid camera position index."), 1);
    EXPECT_EQ(c->transform().position(), Vector3(1, 2, 3));
}

TEST(CameraController, LookCheckIsTrueAsSoonAsTheViewIsRequestedAndFlightsTakeTheirDuration) {
    World world;
    CameraController* c = MakeCamera(world);
    world.Step(0.25f);
    c->SetCameraToPosition(CameraStateType::Right);
    EXPECT_TRUE(c->IsCameraLookingAtTheMachine(MachineType::Blender));
    EXPECT_FALSE(c->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine));
    StepSeconds(world, 1.0, 0.25f);
    const Vector3 mid = c->transform().position();
    EXPECT_GT(mid.x, 0.5f);
    EXPECT_LT(mid.x, 3.5f);
    // A second request mid-way starts from where the camera is and lasts the full duration.
    c->SetCameraToPosition(CameraStateType::Left);
    StepSeconds(world, 1.75, 0.25f);
    EXPECT_GT(c->transform().position().x, -4.f + 0.01f);
    StepSeconds(world, 0.5, 0.25f);
    EXPECT_NEAR(c->transform().position().x, -4.f, 1e-5f);
    EXPECT_TRUE(c->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine));
    // A view without an entry flies to the origin and looks at no machine.
    c->SetCameraToPosition(CameraStateType::Behind);
    EXPECT_TRUE(c->IsCameraLookingAtTheMachine(MachineType::None));
}

TEST(CameraController, FollowClampsEachAxisToTheBoundaries) {
    World world;
    CameraController* c = MakeCamera(world);
    c->moveBoundaries = WorldBoundaries{-1, 1, 0, 10, -2, 2};
    GameObject* target = world.CreateObject("target");
    target->transform().SetPosition(Vector3(5, 3, 0));
    c->SetTarget(&target->transform());
    c->SetCurrentOffset(Vector3(0, 2, 0));
    GameManager::instance()->gameState = GameState::Started;
    StepSeconds(world, 5.0);
    const Vector3 p = c->transform().position();
    EXPECT_NEAR(p.x, 1.f, 1e-3f);  // slides along the box face
    EXPECT_NEAR(p.y, 5.f, 1e-3f);
    c->SetCurrentOffset(Vector3(-7, 20, 0), true);
    EXPECT_EQ(c->transform().position(), Vector3(-1, 10, 0));
}
