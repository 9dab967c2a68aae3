// Building the main camera from the "camera" section.
#include "scenes/camera_section.h"

#include "camera/CameraController.h"
#include "platform/Camera.h"

using namespace platform;

void BuildCameraSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("camera");
    World& world = ctx.world();
    GameObject* go = world.CreateObject("Main Camera");
    const SceneNode start = section["start"];
    go->transform().SetPosition(start.Vec3("position", Vector3(0, 4.2f, -3.2f)));
    go->transform().SetRotation(Euler(start.Vec3("rotation", Vector3(32, 0, 0))));
    auto* cam = go->AddComponent<Camera>();
    cam->isMainCamera = true;
    cam->fieldOfView = section.Float("fieldOfView", 60, 10, 120);
    cam->backgroundColor = section.Color("background", cam->backgroundColor);

    auto* controller = go->AddComponent<CameraController>();
    controller->cameraStateTransitionDuration = section.Float("transitionDuration", 2, 0.05f, 3);
    controller->smoothFactor = section.Float("smoothFactor", 0.5f, 0.01f, 1);
    controller->hasCountdown = section.Bool("hasCountdown", true);
    controller->waitTime = section.Int("waitTime", 3, 1, 3);
    controller->currentCameraState = section.Enum("initialState", CameraStateType::Front);
    SceneNode views = section.OptionalList("views");
    for (size_t i = 0; i < views.size(); ++i) {
        SceneNode v = views[i];
        CameraStates s;
        s.cameraStateType = v.Enum("state", CameraStateType::Front);
        s.MachineType = v.Enum("machine", MachineType::None);
        s.cameraPositions = v.Vec3("position", Vector3(0));
        s.cameraRotations = v.Vec3("rotation", Vector3(0));
        controller->cameraStates.push_back(s);
    }
    const SceneNode countdown = section["countdown"];
    controller->startInitPos = countdown.Vec3("fromPosition", go->transform().position());
    controller->startEndPos = countdown.Vec3("toPosition", go->transform().position());
    controller->startInitRot = countdown.Vec3("fromRotation", start.Vec3("rotation", Vector3(32, 0, 0)));
    controller->startEndRot = countdown.Vec3("toRotation", start.Vec3("rotation", Vector3(32, 0, 0)));
    ctx.AddObject("Main Camera", go, section);
}
