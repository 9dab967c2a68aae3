// Drives the main camera: flies between the fixed views of the counter, answers whether it looks at
// a machine, follows a target inside world boundaries, and runs the optional start countdown.
#pragma once
#include <vector>

#include "core/CameraStates.h"
#include "core/MonoSingleton.h"
#include "platform/Ui.h"

class CameraController : public MonoSingleton<CameraController> {
public:
    static constexpr const char* kClassName = "CameraController";

    platform::Vector3 cameraOffset{0};
    float smoothFactor = 0.5f;
    bool lookAtTarget = false;
    bool onlyOnLate = false;
    CameraStateType currentCameraState = CameraStateType::Front;
    platform::Vector3 followVel{0};
    platform::Vector3 curOffset{0};
    WorldBoundaries moveBoundaries;
    bool didFinish = false;
    platform::Vector3 startInitPos{0}, startEndPos{0};
    platform::Vector3 startInitRot{0}, startEndRot{0};
    int waitTime = 3;
    platform::TaskHandle countDownCor;
    platform::Ref<platform::Text> countDownText;
    bool hasCountdown = true;
    float cameraStateTransitionDuration = 2;
    std::vector<CameraStates> cameraStates;
    platform::TaskHandle cameraTransitionTask;

    void Init() override;
    /// Creation step of its own: the follow offset.
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    /// Flies to a view; asking for the view the camera is in (or flying to) warns and changes nothing.
    void SetCameraToPosition(CameraStateType type);
    /// The scene's start-up request for a view: as SetCameraToPosition, except that the view the
    /// camera already has is taken as given, without the warning.
    void SetStartingView(CameraStateType type);
    bool IsCameraLookingAtTheMachine(MachineType machineType) const;
    /// What the follow mode follows (nullptr: no follow).
    void SetTarget(platform::Transform* newTarget);
    platform::Transform* target() const { return TargetTransform(); }
    void SetCurrentOffset(const platform::Vector3& newOffset, bool isInit = false);
    /// Shows the gameplay panel and runs the countdown, which ends by starting the game; at most
    /// once per scene.
    void StartCountDown();

    std::string TypeName() const override { return kClassName; }

private:
    void FollowStep(float dt);
    const CameraStates* Entry(CameraStateType type) const;
    platform::Transform* TargetTransform() const;
    platform::Ref<platform::GameObject> targetObject_;
};
