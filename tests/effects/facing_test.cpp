// The two facings of world-space pictures: the billboard (its first camera only) and the upright look
// at the camera (which finds a new camera when the old one is gone).
#include <gtest/gtest.h>

#include "effects/Billboard.h"
#include "effects/LookAtCamera.h"
#include "platform/Camera.h"
#include "support/support.h"

using namespace platform;
using testing_support::StepFrames;

namespace {
Camera* MakeCamera(World& world, Vector3 at) {
    GameObject* go = world.CreateObject("Main Camera");
    go->transform().SetPosition(at);
    auto* cam = go->AddComponent<Camera>();
    cam->isMainCamera = true;
    return cam;
}

template <class Facing>
GameObject* MakePicture(World& world, Vector3 at) {
    GameObject* go = world.CreateObject("Picture");
    go->transform().SetPosition(at);
    go->transform().SetEulerAngles(Vector3(0, 70, 0));  // turned away before its first frame
    go->AddComponent<Facing>();
    return go;
}

// Forward from the camera to the picture, and no roll (its right axis stays level).
void ExpectFacing(const GameObject& picture, Vector3 cameraAt) {
    const Transform& t = picture.transform();
    const Vector3 want = glm::normalize(t.position() - cameraAt);
    EXPECT_GT(glm::dot(t.forward(), want), 1 - 1e-5f);
    EXPECT_NEAR((t.rotation() * Vector3(1, 0, 0)).y, 0, 1e-5f);
}
}  // namespace

TEST(Facing, BothTurnTheirForwardFromTheCameraToThemEveryFrameWithoutRoll) {
    World world;
    Camera* cam = MakeCamera(world, Vector3(0, 8, -5));
    GameObject* looking = MakePicture<LookAtCamera>(world, Vector3(2, 1.5f, 3));
    GameObject* billboard = MakePicture<Billboard>(world, Vector3(-2, 1, 4));
    StepFrames(world, 1);
    ExpectFacing(*looking, Vector3(0, 8, -5));
    ExpectFacing(*billboard, Vector3(0, 8, -5));
    // The camera flies; the pictures follow it, and a picture moving under it too.
    cam->transform().SetPosition(Vector3(-3, 3, -2));
    looking->transform().SetPosition(Vector3(1, 2, 0));
    StepFrames(world, 1);
    ExpectFacing(*looking, Vector3(-3, 3, -2));
    ExpectFacing(*billboard, Vector3(-3, 3, -2));
}

TEST(Facing, ABillboardOnItsCameraIsUnturnedAndOnlyTheLookFindsANewCamera) {
    World world;
    Camera* first = MakeCamera(world, Vector3(0, 1, 0));
    GameObject* billboard = MakePicture<Billboard>(world, Vector3(0, 1, 0.000005f));
    GameObject* looking = MakePicture<LookAtCamera>(world, Vector3(0, 1, 2));
    StepFrames(world, 1);
    EXPECT_GT(std::fabs(glm::dot(billboard->transform().rotation(), Quaternion(1, 0, 0, 0))), 1 - 1e-6f)
        << "no direction: the zero forward";

    world.DestroyImmediate(&first->gameObject());
    MakeCamera(world, Vector3(5, 1, 2));
    billboard->transform().SetPosition(Vector3(0, 1, 3));
    const Quaternion billboardBefore = billboard->transform().rotation();
    const Quaternion lookBefore = looking->transform().rotation();
    StepFrames(world, 1);
    EXPECT_EQ(looking->transform().rotation(), lookBefore) << "the frame that finds the new camera does not turn";
    StepFrames(world, 1);
    ExpectFacing(*looking, Vector3(5, 1, 2));
    EXPECT_EQ(billboard->transform().rotation(), billboardBefore) << "a billboard keeps to its first camera";
}
