// The drag image: pick-up, drag, the drop ray, the targets' checks and the glide home.
#include "ingredients/IngredientController.h"

#include <algorithm>

#include "core/TextResources.h"
#include "cups/CupController.h"
#include "cups/CupNotes.h"
#include "cups/InteractableController.h"
#include "cups/MilkCupController.h"
#include "platform/Audio.h"
#include "recipes/Ingredient.h"
#include "ingredients/IngredientManager.h"
#include "machines/Machine.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {
// A refusal note stands this far above the point the drop hit (world units).
constexpr float kNoteLift = 0.25f;
}  // namespace

// Caches the components that the drag, the drop and the glide reuse; it must run before Init,
// which reads the home position through the cached rectangle.
void IngredientController::Awake() {
    ingredientRectTransform = gameObject().GetComponent<platform::RectTransform>();
    if (!image) image = gameObject().GetComponent<platform::Image>();
    // A mask of 0 counts as unset and becomes the two layers that HandleDrop tells apart; any
    // other value is kept.
    if (interactableLayerMask == 0)
        interactableLayerMask =
            platform::LayerMask(TextResources::LAYER_MACHINE) | platform::LayerMask(TextResources::LAYER_INTERACTABLE);
}

void IngredientController::SetIngredientManager() {
    if (!ingredientManager) ingredientManager = IngredientManager::instance();
}

// Loads one ingredient into the image. The position the image has at this moment becomes its home,
// so call this while the image rests there: called in mid-glide, it would make a halfway point the
// home of later returns.
void IngredientController::Init(Ingredient& ingredient) {
    SetIngredientManager();
    currIngredient = &ingredient;
    if (platform::RectTransform* rect = ingredientRectTransform.Get()) initialPosition = rect->anchoredPosition();
    level = ingredient.level;
    amount = ingredient.amount;
    if (platform::Image* picture = image.Get()) picture->sprite = ingredient.ingredientSprite;
}

// Clearing the flag here lets OnPointerUp tell a plain tap from a drag.
void IngredientController::OnPointerDown(platform::PointerEventData& /*eventData*/) {
    isDragging = false;
    HighlightIngredient();
}

void IngredientController::OnDrag(platform::PointerEventData& eventData) {
    // Set before the checks below, so the release still counts as a drop when the image could not
    // follow the pointer.
    isDragging = true;
    platform::RectTransform* rect = ingredientRectTransform.Get();
    if (!rect) return;
    // The nearest canvas above the image: its rectangle is the space the image moves in.
    platform::Transform* parent = transform().parent();
    platform::Canvas* canvas = parent ? parent->gameObject().GetComponentInParent<platform::Canvas>() : nullptr;
    platform::RectTransform* canvasRect = canvas ? canvas->rectTransform() : nullptr;
    if (!canvasRect) return;
    Vector2 local{0};
    if (platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvasRect, eventData.position, nullptr,
                                                                          local))
        rect->SetAnchoredPosition(local);
}

// A drag is resolved by the drop at the release point; a tap just hides the image, without glide
// or sound. The scale is reset in both cases, so the image is not still enlarged when it is next
// shown.
void IngredientController::OnPointerUp(platform::PointerEventData& eventData) {
    if (isDragging) {
        HandleDrop(eventData.position);
        isDragging = false;
    } else {
        HandleEndProcess();
    }
    DehighlightIngredient();
}

void IngredientController::HighlightIngredient() {
    // The scale is set outright, not multiplied, so repeated presses do not add up.
    transform().SetLocalScale(Vector3(kHighlightScale));
}

void IngredientController::DehighlightIngredient() { transform().SetLocalScale(Vector3(1)); }

// Casts a ray from the release point into the scene and lets the layer of the hit object pick the
// handler. Without a camera, a hit or a known layer, the image glides home.
void IngredientController::HandleDrop(Vector2 screenPosition) {
    platform::Camera* camera = platform::Camera::main();
    platform::RaycastHit hit;
    if (camera && gameObject().world().system<platform::Physics>().Raycast(
                      camera->ScreenPointToRay(screenPosition), platform::kInfinity, interactableLayerMask, hit)) {
        GameObject* target = hit.gameObject();
        if (target && target->layer() == TextResources::LAYER_MACHINE) {
            HandleMachineInteraction(*target, hit.point);
            return;
        }
        if (target && target->layer() == TextResources::LAYER_INTERACTABLE) {
            HandleInteractableInteraction(*target, hit.point);
            return;
        }
    }
    ReturnToInitialPosition();
}

void IngredientController::HandleMachineInteraction(GameObject& machine, Vector3 dropPoint) {
    if (Machine* m = machine.GetComponent<Machine>()) {
        // The machine reports acceptance through this flag; one that leaves it untouched counts as
        // refusing.
        bool didInterect = false;
        m->HandleInteraction(*this, didInterect);
        if (didInterect) {
            HandleEndProcess();
            return;
        }
        if (const Ingredient* ingredient = currIngredient.Get())
            cup_notes::RefuseAt(m->WhyRefused(*ingredient), dropPoint + Vector3(0, kNoteLift, 0));
    }
    ReturnToInitialPosition();
}

// The target's type tag picks the case and the cast confirms the class. An accepted ingredient is
// added and the image hidden; whatever breaks out of the switch ends in the glide home.
void IngredientController::HandleInteractableInteraction(GameObject& interactable, Vector3 dropPoint) {
    Ingredient* ingredient = currIngredient.Get();
    auto* target = interactable.GetComponent<InteractableController>();
    if (!ingredient || !target) {
        ReturnToInitialPosition();
        return;
    }
    switch (target->interactableType) {
        case InteractableType::MilkCupController: {
            auto* jug = dynamic_cast<MilkCupController*>(target);
            if (jug && jug->GetCupCanBeFilled(ingredient->ingredientType)) {
                jug->AddIngredient(*ingredient);
                HandleEndProcess();
                return;
            }
            // The note follows from the ingredient alone: refused milk reads "jug busy", anything
            // else "milk only".
            if (jug)
                cup_notes::RefuseAt(ingredient->ingredientType == IngredientType::Milk ? "jug busy" : "milk only",
                                    dropPoint + Vector3(0, kNoteLift, 0));
            break;
        }
        case InteractableType::CupController: {
            auto* cup = dynamic_cast<CupController*>(target);
            // Both the room for this amount and the ingredient's type must pass before anything is
            // added, so a refused cup stays unchanged.
            if (cup && cup->GetIfCupCanBeFilled(static_cast<float>(ingredient->blandShapeAmount)) &&
                cup->CanAddIngredient(ingredient->ingredientType)) {
                cup->AddIngredient(*ingredient);
                HandleEndProcess();
                return;
            }
            if (cup) cup_notes::Refuse(*cup, cup->WhyRefused(*ingredient));
            break;
        }
        case InteractableType::None: break;
    }
    ReturnToInitialPosition();
}

// Glides at constant speed, so the time grows with the distance: 300 units at a speed of 600 take
// 0.5 s. Without a rectangle there is nothing to move and the image is hidden at once.
void IngredientController::ReturnToInitialPosition() {
    platform::RectTransform* rect = ingredientRectTransform.Get();
    if (!rect) {
        HandleEndProcess();
        return;
    }
    const float d = glm::length(rect->anchoredPosition() - initialPosition);
    const float speed = returnToInitPosSpeed * kGlideUnitsPerSecond;
    // A factor of 0 or less would never arrive: such an image is put home at once.
    const float duration = speed > 0 ? d / speed : 0.f;
    // An image released exactly at its home makes no refusal sound.
    if (d > 0) platform::Audio::instance().PlayFlat(platform::Cue::Refused);
    // The handle is kept so that HandleEndProcess can stop the glide early.
    returnHomeTask = gameObject().world().scheduler().Start(MoveToInitialPosition(initialPosition, duration).Anchor(this));
}

// The target is taken by value, so a later change of initialPosition does not bend a glide under
// way.
platform::Task IngredientController::MoveToInitialPosition(Vector2 targetPosition, float duration) {
    platform::RectTransform* rect = ingredientRectTransform.Get();
    if (!rect) co_return;
    // The rectangle can vanish while the task waits for a frame, so it is checked again through
    // this reference after each wait.
    const platform::Ref<platform::RectTransform> held = ingredientRectTransform;
    const Vector2 start = rect->anchoredPosition();
    float clock = 0;
    while (clock < duration) {
        if (!held) co_return;
        // Linear from start to target: from (100, 0) to (0, 0) in 0.5 s, a clock of 0.25 gives the
        // factor 0.5 and the point (50, 0).
        held->SetAnchoredPosition(start + (targetPosition - start) * std::clamp(clock / duration, 0.f, 1.f));
        clock += gameObject().world().deltaTime();
        co_await platform::NextFrame();
    }
    // The loop ends before a factor of 1 is drawn, so this step lands the image exactly on its
    // target. With a duration of 0 the loop is skipped, division included, and this is the only
    // move.
    if (held) held->SetAnchoredPosition(targetPosition);
    HandleEndProcess();
}

// The common end of a tap, an accepted drop and a finished glide: stops a glide still running and
// hides the image.
void IngredientController::HandleEndProcess() {
    // The member is emptied before the stop, so it no longer refers to a task that has ended.
    platform::TaskHandle glide = returnHomeTask;
    returnHomeTask = {};
    // Called from inside the glide itself too: stopping a running task from its own step is allowed.
    if (glide && platform::IsTaskRunning(glide)) gameObject().world().scheduler().Stop(glide);
    gameObject().SetActive(false);
}
