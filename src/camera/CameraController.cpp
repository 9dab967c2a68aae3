// The camera's views, follow and countdown.
#include "camera/CameraController.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "ui/MenuManager.h"

using namespace platform;

// Moves the camera in three ways: timed flights between fixed views, a spring that follows a
// target, and a start countdown that ends by starting the game. Flights and the countdown are
// tasks that advance once a frame; FixedUpdate and LateUpdate share FollowStep, and onlyOnLate and
// didFinish decide which of the two runs it. All of them write the same transform. Clamp holds the
// follow goal inside the boundaries and needs each minimum to be no greater than its maximum.
Vector3 WorldBoundaries::Clamp(const Vector3& p) const {
    return {std::clamp(p.x, xMin, xMax), std::clamp(p.y, yMin, yMax), std::clamp(p.z, zMin, zMax)};
}

namespace {
Task ViewChange(Transform* cam, Vector3 startPos, Quaternion startRot, Vector3 goalPos, Quaternion goalRot,
                float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        const float u = std::clamp(elapsed / duration, 0.f, 1.f);
        cam->SetRotation(Slerp(startRot, goalRot, u));
        cam->SetPosition(startPos + (goalPos - startPos) * u);
        elapsed += World::Current().deltaTime();
        co_await NextFrame();
    }
    // The loop ends before u reaches 1, so the exact goal is set here; a duration of 0 skips the
    // loop and jumps straight to it.
    cam->SetPosition(goalPos);
    cam->SetRotation(goalRot);
}

Task CountDown(CameraController* self) {
    Transform& cam = self->transform();
    if (self->hasCountdown) {
        int seconds = self->waitTime;
        if (Text* label = self->countDownText.Get()) {
            label->gameObject().SetActive(true);
            label->text = std::to_string(seconds);
        }
        float actual = 0, t = 0;
        // The lower limit of 1 avoids dividing by zero. A waitTime of 3 gives a speed of 1/3, so t
        // reaches 1 after three seconds.
        const float speed = 1.f / static_cast<float>(std::max(1, self->waitTime));
        while (t < 1) {
            const float dt = World::Current().deltaTime();
            t += dt * speed;
            const float u = std::clamp(t, 0.f, 1.f);
            cam.SetPosition(Lerp(self->startInitPos, self->startEndPos, u));
            // Angles are blended number by number, unlike the Slerp in ViewChange: going from 350
            // to 10 turns back through 180, not across 0.
            cam.SetEulerAngles(self->startInitRot + (self->startEndRot - self->startInitRot) * u);
            actual += dt;
            if (actual >= 1) {
                seconds -= 1;
                actual = 0;
                if (Text* label = self->countDownText.Get()) label->text = std::to_string(seconds);
            }
            co_await NextFrame();
        }
        if (Text* label = self->countDownText.Get()) label->text = "GO!";
    }
    // Without a countdown the camera is placed here at once and the game starts in the same step.
    cam.SetPosition(self->startEndPos);
    cam.SetEulerAngles(self->startEndRot);
    GameManager::instance()->StartGame();
    co_await WaitForSeconds(0.5f);
    if (Text* label = self->countDownText.Get()) label->gameObject().SetActive(false);
}
}  // namespace

void CameraController::Init() {
    persistOnSceneLoad = false;
    MonoSingleton::Init();
}

void CameraController::Awake() { curOffset = cameraOffset; }

void CameraController::Start() {
    // When the state is already Front this does nothing, and the camera keeps the pose it has.
    if (!cameraStates.empty()) SetStartingView(CameraStateType::Front);
}

const CameraStates* CameraController::Entry(CameraStateType type) const {
    for (const auto& s : cameraStates)
        if (s.cameraStateType == type) return &s;
    return nullptr;
}

void CameraController::SetCameraToPosition(CameraStateType type) {
    if (type == currentCameraState) {
        Log::Warning("Invalid camera position index.");
        return;
    }
    static const CameraStates kMissing{};
    const CameraStates* entry = Entry(type);
    if (!entry) entry = &kMissing;
    // Set as the flight begins, so IsCameraLookingAtTheMachine answers for the destination while
    // the camera is still moving.
    currentCameraState = type;
    Transform& cam = transform();
    const Vector3 goalPos = entry->cameraPositions;
    const Quaternion goalRot = Euler(entry->cameraRotations);
    World& world = gameObject().world();
    // Two flights would both write the transform each frame, so the earlier one is stopped; the
    // new one starts from wherever the camera has got to.
    world.scheduler().Stop(cameraTransitionTask);
    cameraTransitionTask = world.scheduler().Start(
        ViewChange(&cam, cam.position(), cam.rotation(), goalPos, goalRot, cameraStateTransitionDuration).Anchor(&gameObject()));
}

void CameraController::SetStartingView(CameraStateType type) {
    if (type != currentCameraState) SetCameraToPosition(type);
}

bool CameraController::IsCameraLookingAtTheMachine(MachineType machineType) const {
    const CameraStates* entry = Entry(currentCameraState);
    // A view without an entry counts as MachineType::None, so asking about None is then true.
    return (entry ? entry->MachineType : MachineType::None) == machineType;
}

void CameraController::SetTarget(Transform* newTarget) {
    targetObject_ = newTarget ? &newTarget->gameObject() : nullptr;
}

Transform* CameraController::TargetTransform() const {
    GameObject* go = targetObject_.Get();
    return go ? &go->transform() : nullptr;
}

void CameraController::SetCurrentOffset(const Vector3& newOffset, bool isInit) {
    curOffset = newOffset;
    if (isInit) transform().SetPosition(moveBoundaries.Clamp(newOffset));
}

void CameraController::FollowStep(float dt) {
    Transform* t = TargetTransform();
    if (!t) return;
    const Vector3 desired = moveBoundaries.Clamp(t->position() + curOffset);
    const Vector3 current = transform().position();
    // The critically damped spring on the whole vector, stopping at the goal instead of overshooting.
    const float st = std::max(0.0001f, smoothFactor);
    const float omega = 2.f / st;
    const float x = omega * dt;
    // Approximates exp(-x). With smoothFactor 0.5 and a 1/60 s step, omega is 4, x about 0.067 and
    // k about 0.936; a camera at rest 1 unit from its goal moves only about 0.002 in the first
    // step, then gathers speed through followVel.
    const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = current - desired;
    const Vector3 temp = (followVel + omega * change) * dt;
    followVel = (followVel - omega * temp) * k;
    Vector3 output = desired + (change + temp) * k;
    // A positive product means the output went past the goal: from 0 towards 1, an output of 1.1
    // gives 1 * 0.1. Clearing the velocity keeps the next step from carrying on beyond it.
    if (glm::dot(desired - current, output - desired) > 0) {
        output = desired;
        followVel = Vector3(0);
    }
    transform().SetPosition(output);
    if (lookAtTarget) transform().LookAt(t->position(), kUp);
}

void CameraController::FixedUpdate() {
    if (onlyOnLate || didFinish) return;
    const GameState s = GameManager::instance()->gameState;
    if (s == GameState::NotStarted || s == GameState::GameOver) return;
    FollowStep(World::Current().deltaTime());
}

void CameraController::LateUpdate() {
    if (!(onlyOnLate || didFinish)) return;
    // Narrower than FixedUpdate, which follows in any state except NotStarted and GameOver.
    if (GameManager::instance()->gameState != GameState::Started) return;
    FollowStep(World::Current().deltaTime());
}

void CameraController::StartCountDown() {
    if (countDownCor) return;
    MenuManager::instance()->TogglePanel(PanelType::GamePlay, true);
    countDownCor = StartCoroutine(CountDown(this));
    if (!countDownCor) countDownCor = TaskHandle{~0ull};  // at most once per scene even when it could not run
}
