// Picking a cup up, dragging it over the counter and letting it go onto a holder or back home.
#include "cups/CupGrabController.h"

#include <algorithm>

#include "cups/CupBin.h"
#include "cups/CupController.h"
#include "cups/CupHolder.h"
#include "cups/CupNotes.h"
#include "cups/CupWobble.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "ui/MenuManager.h"

using platform::Camera;
using platform::Ray;
using platform::Vector3;

namespace {
// Moves a cup with the pointer through three states told by two fields: no held cup is idle, a
// held cup with isDraggingCup set is a drag, and a held cup without it is a glide back.
// HandleMouseDown starts the drag, Update runs HandleDrag until the button goes up, and
// HandleMouseUp ends in the bin, on a holder or in the glide task. The glide keeps
// currentlyHeldCup set to its end, which blocks a new press meanwhile.
float ClampTo(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
}  // namespace

void CupGrabController::Start() {
    mainCamera = Camera::main();
    _cupController = gameObject().GetComponent<CupController>();
}

Camera* CupGrabController::Cam() {
    if (!mainCamera) mainCamera = Camera::main();
    return mainCamera.Get();
}

bool CupGrabController::PointerRay(Ray& ray) {
    Camera* cam = Cam();
    if (!cam) return false;
    ray = cam->ScreenPointToRay(gameObject().world().input().mousePosition());
    return true;
}

void CupGrabController::Update() {
    if (!canBeGrabbed || MenuManager::instance()->popUpIsOn) return;
    // Release comes before the drag step: HandleMouseUp clears isDraggingCup, so a cup just placed
    // is not pulled off its holder again in the same frame.
    if (gameObject().world().input().GetMouseButtonUp(0) && isDraggingCup) HandleMouseUp();
    if (currentlyHeldCup && isDraggingCup) HandleDrag();
}

void CupGrabController::HandleMouseDown() {
    if (!canBeGrabbed || MenuManager::instance()->popUpIsOn) return;
    if (!_cupController) _cupController = gameObject().GetComponent<CupController>();
    if (CupController* own = _cupController.Get(); own && own->isBeingFilled) {
        cup_notes::Refuse(*own, cup_notes::kStillPouring);  // the press is seen: the cup is busy
        return;
    }
    // A cup that is still gliding back must reach its holder first.
    if (currentlyHeldCup) return;

    Ray ray;
    if (!PointerRay(ray)) return;
    platform::RaycastHit hit;
    if (!gameObject().world().system<platform::Physics>().Raycast(ray, platform::kInfinity, cupLayerMask, hit)) return;
    platform::GameObject* hitObject = hit.gameObject();
    CupController* cup = hitObject ? hitObject->GetComponent<CupController>() : nullptr;
    if (!cup) return;

    currentlyHeldCup = *cup;
    initialCupPosition = cup->transform().position();
    isDraggingCup = true;
}

void CupGrabController::HandleDrag() {
    CupController* cup = currentlyHeldCup.Get();
    Ray ray;
    if (!cup || !PointerRay(ray)) return;
    const Vector3 current = cup->transform().position();
    // The plane lies at the cup's own height, so the pointer maps to a point the cup can reach
    // without rising or sinking.
    const platform::Plane plane(platform::kUp, current);
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return;
    const Vector3 point = ray.GetPoint(enter);
    const Vector3 target{ClampTo(point.x, cupBoundaries.xMin, cupBoundaries.xMax), current.y,
                         ClampTo(point.z, cupBoundaries.zMin, cupBoundaries.zMax)};
    // At speed 5 a frame of 0.02 s covers a tenth of the remaining distance. From 0.2 s on the
    // clamp holds the share at 1, so a long frame lands on the target instead of overshooting it.
    const float f = std::clamp(gameObject().world().deltaTime() * speed, 0.f, 1.f);
    cup->transform().SetPosition(current + (target - current) * f);
}

void CupGrabController::HandleMouseUp() {
    CupController* cup = currentlyHeldCup.Get();
    isDraggingCup = false;
    if (!cup) return;

    Ray ray;
    const Vector3 direction = PointerRay(ray) ? ray.direction : -platform::kUp;
    // One sweep finds both bins and holders, so a bin must be on cupHolderLayerMask too and counts
    // towards kMaxReleaseHits.
    const auto hits = gameObject().world().system<platform::Physics>().BoxCastAll(
        cup->transform().position(), boxCastSize * 0.5f, direction, platform::Quaternion(1, 0, 0, 0),
        platform::kInfinity, cupHolderLayerMask, kMaxReleaseHits);
    // The bin first: a cup let go over it goes in, whatever holder the sweep meets further on.
    for (const platform::RaycastHit& hit : hits) {
        platform::GameObject* go = hit.gameObject();
        if (CupBin* bin = go ? go->GetComponent<CupBin>() : nullptr; bin && bin->TryToBinCup(*cup)) {
            currentlyHeldCup.Reset();
            return;
        }
    }
    CupHolder* target = nullptr;
    for (const platform::RaycastHit& hit : hits) {
        platform::GameObject* go = hit.gameObject();
        CupHolder* holder = go ? go->GetComponent<CupHolder>() : nullptr;
        // The cup's old holder stays occupied during the drag, so it is passed over here; a cup
        // let go above it returns by the glide.
        if (holder && !holder->isOccupied) {
            target = holder;
            break;
        }
    }
    // A free holder can still refuse, as a serving holder does with an empty cup; no further
    // holder is tried then and the cup glides back.
    if (target && target->TryToPlaceCup(*cup)) {
        cup->transform().SetPosition(target->transform().position());
        platform::Audio::instance().Play(platform::Cue::CupSet, target->transform().position());
        CupWobble::SetDown(cup->gameObject());
        currentlyHeldCup.Reset();
        return;
    }
    glideTask_ = gameObject().world().scheduler().Start(SmoothlyReturnToInitialPosition().Anchor(this));
}

platform::Task CupGrabController::SmoothlyReturnToInitialPosition() {
    CupController* cup = currentlyHeldCup.Get();
    const Vector3 start = cup ? cup->transform().position() : initialCupPosition;
    const Vector3 target = initialCupPosition;
    for (float clock = 0; clock < kReturnDuration && currentlyHeldCup;) {
        const float t = std::clamp(clock / kReturnDuration, 0.f, 1.f);
        currentlyHeldCup->transform().SetPosition(start + (target - start) * t);
        clock += gameObject().world().deltaTime();
        co_await platform::NextFrame();
    }
    // The loop ends before t reaches 1, so this last step puts the cup exactly on the point where
    // it was picked up.
    if (CupController* held = currentlyHeldCup.Get()) held->transform().SetPosition(target);
    currentlyHeldCup.Reset();
    isDraggingCup = false;
}

void CupGrabController::ResetGrab() {
    // Without the stop, a glide still waiting for its next frame could move a cup picked up in the
    // meantime and then drop it.
    gameObject().world().scheduler().Stop(glideTask_);
    currentlyHeldCup.Reset();
    isDraggingCup = false;
}
