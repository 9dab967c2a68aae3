// The milk jug's batch.
#include "cups/MilkCupController.h"

#include <algorithm>

#include "platform/Audio.h"
#include "recipes/Ingredient.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "tween/CoroutineUtils.h"

using namespace platform;

namespace {
void Show(const Ref<GameObject>& go, bool visible) {
    // An absent part is skipped, so a jug authored without one still runs its whole batch.
    if (GameObject* o = go.Get()) o->SetActive(visible);
}
CoroutineUtils& Tweens() { return *CoroutineUtils::instance(); }
}  // namespace

bool MilkCupController::GetCupCanBeFilled(IngredientType ingredientType) const {
    // AddLiquidIngredient itself checks just the idle flag, so the caller has to ask here first to
    // keep other ingredients out.
    return isReadyToBeFilled && ingredientType == IngredientType::Milk;
}

// The override below ignores the 1 passed as duration; the batch is timed by the jug's own fields.
void MilkCupController::AddIngredient(Ingredient& ingredient) { AddLiquidIngredient(ingredient, 1); }

void MilkCupController::AddLiquidIngredient(Ingredient& ingredient, float /*animationDuration*/) {
    if (!isReadyToBeFilled) return;
    // Cleared before the task is started, so a second drop is refused even if the batch has not
    // run a step yet. MilkFillingHeating_Anim sets it again near its end.
    isReadyToBeFilled = false;
    gameObject().world().scheduler().Start(MilkFillingHeating_Anim(&ingredient).Anchor(this));
}

void MilkCupController::AddSolidIngredient(Ingredient& ingredient, float /*animDuration*/) {
    Log::Error("MilkCupController.AddSolidIngredient is not implemented: the milk jug takes liquids only (" +
               ingredient.ingredientName + " refused).");
}

void MilkCupController::AddPowderIngredient(Ingredient& ingredient, float /*animDuration*/) {
    Log::Error("MilkCupController.AddPowderIngredient is not implemented: the milk jug takes liquids only (" +
               ingredient.ingredientName + " refused).");
}

// Every position and rotation of the batch is local to the part's parent, the carton's and the
// ripple's starting ones included, so the carton rests where it set out from.
Task MilkCupController::MilkFillingHeating_Anim(Ref<Ingredient> ingredient) {
    const float P = milkPackagePouringAnimDuration;
    const float F = milkPouringDuration;
    const float H = milkCupHeatingDuration;
    const float M = milkCupTransitionPositionDuration;

    // 1. carton in
    if (GameObject* carton = milkPackage.Get()) {
        carton->transform().SetLocalPosition(milkPackageIdlePosition);
        carton->transform().SetLocalRotation(Euler(milkPackageIdleRotation));
        carton->SetActive(true);
        // Move and turn are given the same duration P and run side by side, so waiting for the
        // turn covers both.
        Tweens().MoveTransformToTargetPosition(carton->transform(), milkPackagePouringPosition, P, true);
        co_await WaitFor(Tweens().RotateTransformToTargetRotation(carton->transform(), Euler(milkPouringRotation), P, true));
    }
    // 2. pour
    platform::Audio::instance().Hold(platform::Cue::Pour, transform().position(), F);
    Show(milkDrop, true);
    Show(rippleEffect, true);
    if (GameObject* ripple = rippleEffect.Get()) ripple->transform().SetLocalPosition(rippleEffectStartPos);
    if (SkinnedMeshRenderer* milk = milkSkinnedMesh.Get()) {
        milk->SetBlendShapeWeight(0, 0);
        milk->gameObject().SetActive(true);
        // 3. fill
        float clock = 0;
        // With F at 0 the body never runs, so the division by F cannot meet a zero. For F = 2 and
        // clock = 0.5, t is 0.25: blend weight 25, and the ripple a quarter of the way along its
        // path.
        while (clock < F) {
            const float t = std::clamp(clock / F, 0.f, 1.f);
            // Looked up again on each pass, because the loop gives up a frame every round and the
            // mesh or the ripple may be gone when it resumes.
            if (SkinnedMeshRenderer* m = milkSkinnedMesh.Get()) m->SetBlendShapeWeight(0, t * 100.f);
            if (GameObject* ripple = rippleEffect.Get())
                ripple->transform().SetLocalPosition(rippleEffectStartPos + (rippleEffectEndPos - rippleEffectStartPos) * t);
            clock += World::Current().deltaTime();
            co_await NextFrame();
        }
    }
    // 4. carton out
    Show(milkDrop, false);
    if (GameObject* carton = milkPackage.Get()) {
        Tweens().MoveTransformToTargetPosition(carton->transform(), milkPackageIdlePosition, P, true);
        co_await WaitFor(Tweens().RotateTransformToTargetRotation(carton->transform(), Euler(milkPackageIdleRotation), P, true));
    }
    // 5. to the heater
    Show(milkPackage, false);
    if (GameObject* jug = milkCup.Get())
        co_await WaitFor(Tweens().MoveTransformToTargetPosition(jug->transform(), milkCupHeatingPosition, M, true));
    // 6. to 8. heating: the needle swings up over half the time, steam after a quarter
    const float h = H * 0.5f;
    if (GameObject* needle = thermometerChronograph.Get())
        Tweens().RotateTransformToTargetRotation(needle->transform(), Euler(tempChronographEndRot), h, true);
    // The needle's swing is not awaited; these waits add up to H around it. With H = 4, h is 2:
    // steam starts at 1 s, the needle arrives at 2 s and the last wait ends at 4 s. The steam
    // sound is held for h * 1.5 = 3 s, the time left from 1 s.
    co_await WaitForSeconds(h * 0.5f);
    Show(gasEffect, true);
    platform::Audio::instance().Hold(platform::Cue::Steam, transform().position(), h * 1.5f);
    co_await WaitForSeconds(h * 0.5f);
    co_await WaitForSeconds(h);
    // 9. back
    if (GameObject* needle = thermometerChronograph.Get())
        Tweens().RotateTransformToTargetRotation(needle->transform(), Euler(tempChronographStartRot), H, true);
    if (GameObject* jug = milkCup.Get())
        co_await WaitFor(Tweens().MoveTransformToTargetPosition(jug->transform(), milkCupFillPosition, M, true));
    // 10. and 11. the product
    co_await WaitForSeconds(0.2f);
    // A world position, unlike the local ones of the animation; without a jug body the component's
    // own position stands in.
    const Vector3 from = milkCup ? milkCup->transform().position() : transform().position();
    // The ingredient is held by Ref over many frames and may be gone by now. Then no product is
    // announced, but the steps below still empty the jug and free it.
    if (const Ingredient* warmed = ingredient.Get()) productReady(*warmed, MachineType::CoffeeMachine, from);
    co_await WaitForSeconds(0.2f);
    // 12. empty
    if (SkinnedMeshRenderer* milk = milkSkinnedMesh.Get()) {
        milk->SetBlendShapeWeight(0, 0);
        milk->gameObject().SetActive(false);
    }
    Show(rippleEffect, false);
    // From here the jug takes the next drop; milk and ripple are already hidden, while the steam
    // lingers 0.2 s more.
    isReadyToBeFilled = true;
    co_await WaitForSeconds(0.2f);
    // 13.
    Show(gasEffect, false);
}
