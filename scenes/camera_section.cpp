// Building the main camera from the "camera" section: its start pose, the fixed views, the follow
// mode ("follow") and the start countdown ("countdown").
#include "scenes/camera_section.h"

#include <limits>

#include "core/ScreenDesign.h"
#include "camera/CameraController.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "ui/MenuManager.h"

using namespace platform;

namespace {

// Each axis of the follow box; a side left out does not limit the camera.
WorldBoundaries ReadBounds(const SceneNode& n) {
    // The largest finite float stands for no limit, so a finite position passes the comparison on
    // a side that was left out.
    constexpr float kFar = std::numeric_limits<float>::max();
    WorldBoundaries b{-kFar, kFar, -kFar, kFar, -kFar, kFar};
    // Ties the two keys of an axis to the two fields they fill. The pointers lead into the local
    // box, so the loop writes straight into the value that is returned.
    struct Axis {
        const char* minKey;
        const char* maxKey;
        float* min;
        float* max;
    };
    for (const Axis& a : {Axis{"xMin", "xMax", &b.xMin, &b.xMax}, Axis{"yMin", "yMax", &b.yMin, &b.yMax},
                          Axis{"zMin", "zMax", &b.zMin, &b.zMax}}) {
        *a.min = n.Float(a.minKey, *a.min);
        *a.max = n.Float(a.maxKey, *a.max);
        // Keeps each minimum at or below its maximum. With xMin 3 and xMax 1 the error is reported
        // on xMax and both become 3, which leaves the axis a single allowed value.
        if (*a.min > *a.max) {
            n.Report(a.maxKey, std::string("expected a value not below ") + a.minKey);
            *a.max = *a.min;
        }
    }
    return b;
}

// Without a follow section the controller keeps its own settings. The offset, flags and box are
// read before the target is checked, so they apply even when the target is missing and reported.
void ReadFollow(SceneContext& ctx, const SceneNode& follow, CameraController* controller) {
    if (!follow.exists()) return;
    controller->cameraOffset = follow.Vec3("offset", controller->cameraOffset);
    controller->lookAtTarget = follow.Bool("lookAtTarget", false);
    controller->onlyOnLate = follow.Bool("onlyOnLate", false);
    controller->moveBoundaries = ReadBounds(follow["bounds"]);
    if (!follow.Has("target")) {
        follow.Report("target", "expected the name of the scene object the camera follows");
        return;
    }
    // The callback holds a handle, not the raw pointer, so it does nothing if the controller has
    // gone when the target is handed over.
    Ref<CameraController> ref(*controller);
    ctx.UseObject(follow, "target", [ref](GameObject& target) {
        if (ref) ref->SetTarget(&target.transform());
    });
}

// The countdown's big number in the middle of the screen, hidden until the countdown shows it.
Text* BuildCountdownLabel(World& world, const SceneNode& n) {
    GameObject* root = world.CreateObject("CountdownCanvas");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = kDesignScreen;
    canvas->FitToScreen();
    canvas->sortingOrder = n.Int("canvasSortingOrder", 20);  // above the menus and the HUD
    const float fontSize = n.Float("fontSize", 140, 8, 400);
    // The box height follows the font size to leave room for the line: size 140 gives a height of
    // 196.
    GameObject* go = CreateWidget(world, "CountdownText", root, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  n.Vec2("position", {0, 120}), {480, fontSize * 1.4f});
    auto* text = go->AddComponent<Text>();
    text->fontSize = fontSize;
    text->bold = true;
    text->color = n.Color("color", {1, 1, 1, 1});
    // Only the text object is switched off. Its canvas stays active, so switching the text on is
    // enough to show it.
    go->SetActive(false);
    return text;
}

// The camera must already stand at its start pose, because its position is the fallback for both
// ends of the move. With no keys given, both ends are equal and the camera stays where it is.
void ReadCountdown(World& world, const SceneNode& countdown, const SceneNode& start, CameraController* controller,
                   const Transform& cam) {
    // Read as angles from the same key as the camera's own rotation. The fallback (32, 0, 0) must
    // match the one in BuildCameraSection, or a scene without the key would jump when the
    // countdown begins.
    const Vector3 startRotation = start.Vec3("rotation", Vector3(32, 0, 0));
    controller->startInitPos = countdown.Vec3("fromPosition", cam.position());
    controller->startEndPos = countdown.Vec3("toPosition", cam.position());
    controller->startInitRot = countdown.Vec3("fromRotation", startRotation);
    controller->startEndRot = countdown.Vec3("toRotation", startRotation);
    if (countdown.Has("label")) controller->countDownText = BuildCountdownLabel(world, countdown["label"]);
    if (!countdown.Bool("onPlay", false)) return;
    // The menus are looked up right now, inactive ones included, so they must be built before the
    // camera section. When none is found, the poses and label read above stay in place and only
    // the button is left without its handler.
    MenuManager* menu = world.FindObjectOfType<MenuManager>(true);
    if (!menu) {
        countdown.Report("onPlay", "expected the menus of the ui section, whose Play button would run the countdown");
        return;
    }
    // The Play button runs the countdown, which starts the day on "GO!".
    Ref<CameraController> ref(*controller);
    menu->playHandler = [ref] {
        if (ref) ref->StartCountDown();
    };
}

}  // namespace

void BuildCameraSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("camera");
    World& world = ctx.world();
    GameObject* go = world.CreateObject("Main Camera");
    const SceneNode start = section["start"];
    // The pose is set before the countdown is read, which takes its default positions from this
    // transform.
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
    // Views are appended in the order of the list. An entry without a state counts as Front, and
    // one without a machine as None.
    for (size_t i = 0; i < views.size(); ++i) {
        SceneNode v = views[i];
        CameraStates s;
        s.cameraStateType = v.Enum("state", CameraStateType::Front);
        s.MachineType = v.Enum("machine", MachineType::None);
        s.cameraPositions = v.Vec3("position", Vector3(0));
        s.cameraRotations = v.Vec3("rotation", Vector3(0));
        controller->cameraStates.push_back(s);
    }
    ReadFollow(ctx, section["follow"], controller);
    ReadCountdown(world, section["countdown"], start, controller, go->transform());
    ctx.AddObject("Main Camera", go, section);
}
