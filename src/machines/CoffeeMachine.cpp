// The coffee machine's hopper, brew, cup and end routines.
#include "machines/CoffeeMachine.h"

#include <algorithm>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "tween/CoroutineUtils.h"

using namespace platform;

namespace {
// Runs a coffee machine from the bean drop to the finished product. A drop raises the piece count
// and starts the base's falling pieces. A press of button 0 goes through BrewCoffee into
// BrewRoutine, which turns the handle and then destroys pieces one by one while CupRoutine fills
// the cup in parallel. CupRoutine hands over to EndRoutine, which resets the visuals and reports
// the product through productReady. isBrewing and isMakingCoffee overlap, so a new brew has to
// wait until both have been cleared.
void Show(const Ref<GameObject>& go, bool visible) {
    if (GameObject* o = go.Get()) o->SetActive(visible);
}
}  // namespace

// Blend shape 0 carries the fill level: CupRoutine raises its weight from 0 towards 100 and
// EndRoutine puts it back to 0.
void CoffeeMachine::SetLiquid(float weight) {
    if (SkinnedMeshRenderer* liquid = liquidMesh.Get()) liquid->SetBlendShapeWeight(0, weight);
}

// Sets the same rest state that EndRoutine returns to, so the first brew starts like the later
// ones: liquid hidden, cup at its start position, handle at its idle rotation.
void CoffeeMachine::MachineStart() {
    if (SkinnedMeshRenderer* liquid = liquidMesh.Get()) liquid->gameObject().SetActive(false);
    if (GameObject* cup = coffeeCup.Get()) {
        cup->transform().SetLocalPosition(coffeeCupStartPosition);
        cup->SetActive(true);
    }
    if (GameObject* handle = coffeeHandler.Get()) handle->transform().SetLocalRotation(Euler(coffeeHandlerMakeCoffeRot));
}

void CoffeeMachine::HandleInteraction(Ingredient& ingredient, bool& didInterect) {
    didInterect = false;
    // Capacity is tested before the portion is added, so a drop at 140 of 150 is taken whole,
    // whatever its spawnAmount. A running brew does not refuse a drop.
    if (coffeePeacesCount >= coffeePeacesFullAmount || isSpawning) return;
    if (!CheckIfCanInterectWithIngredientByType(ingredient.ingredientType)) return;
    // Must be set before the spawn call, which takes the stream's texture from it.
    currentIngredient = &ingredient;
    isSpawning = true;  // at once, so a second drop in this frame is refused
    // The whole portion counts at once, although its pieces arrive over spawnDuration.
    coffeePeacesCount += ingredient.spawnAmount;
    // Passing false puts the drops into one shared holder, so a brew can use up pieces from
    // several of them.
    SpawnObjectsWithRigidbody(ingredient.ingredientRigidBody, ingredient.spawnAmount, false);
    didInterect = true;
}

// A full hopper is named before the base's "machine busy"; an ingredient of the wrong type still
// gets the base's own answer, even when the hopper is full.
std::string CoffeeMachine::WhyRefused(const Ingredient& ingredient) const {
    if (CheckIfCanInterectWithIngredientByType(ingredient.ingredientType) && coffeePeacesCount >= coffeePeacesFullAmount)
        return "machine full";
    return Machine::WhyRefused(ingredient);
}

void CoffeeMachine::HandleButtonInteraction(int buttonId, MachineButton* btn) {
    switch (buttonId) {
        case 0:
            // Stored before BrewCoffee runs, because EnableButton changes the look of
            // currentButton. A press without a button clears it, and the looks then do nothing.
            currentButton = btn ? Ref<MachineButton>(*btn) : nullptr;
            BrewCoffee();
            break;
        case 1:
            currentButton = btn ? Ref<MachineButton>(*btn) : nullptr;
            break;
        default:
            Log::Debug("The button ID is not one that has been considerd");
            break;
    }
}

void CoffeeMachine::BrewCoffee() {
    if (isBrewing || isMakingCoffee) return;
    if (!HasIngredients()) {
        // The holder exists but is empty: no piece to brew with (a brew never waits for a full portion).
        if (!currentObjectHolder) return;
        // Reached only with an empty holder: a portion of 10 stops here, while a portion of 0
        // needs no pieces and goes on.
        if (0 < coffeeAmountForOneExpresso) return;
    }
    // Set before the routine starts, so a second press during the handle's turn is refused;
    // isMakingCoffee is still false then.
    isBrewing = true;
    EnableButton();
    gameObject().world().scheduler().Start(BrewRoutine(this).Anchor(this));
}

Task CoffeeMachine::BrewRoutine(Ref<CoffeeMachine> selfRef) {
    CoffeeMachine* self = selfRef.Get();
    if (GameObject* handle = self->coffeeHandler.Get()) {
        TaskHandle turn = CoroutineUtils::instance()->RotateTransformToTargetRotation(
            handle->transform(), Euler(self->coffeeHandlerBrewingRot), self->coffeeHandlerDuration, true);
        co_await WaitFor(turn);
        // The raw pointer is fetched again after each wait. It is not tested for null: the routine
        // relies on having been anchored to the machine.
        self = selfRef.Get();
    }
    // The handle is in: the beans are ground while the shot runs.
    self->grinding_ = platform::Audio::instance().Hold(platform::Cue::Grinder, self->transform().position(), self->brewDuration);
    // The cup runs on its own timer, so a brew that finds a single piece still fills it and yields
    // a product.
    self->MakeCoffee();
    const int portion = self->coffeeAmountForOneExpresso;
    // Spreads the portion evenly: 5 s for 10 pieces gives one every 0.5 s. The test keeps a
    // portion of 0 from dividing by zero.
    const float interval = portion > 0 ? self->brewDuration / static_cast<float>(portion) : 0.f;
    for (int i = 0; i < portion; ++i) {
        GameObject* holder = self->currentObjectHolder.Get();
        if (!holder || holder->transform().childCount() == 0) break;
        // Removed at once rather than later, so that childCount and child 0 are right for the next
        // pass.
        self->gameObject().world().DestroyImmediate(&holder->transform().GetChild(0)->gameObject());
        self->coffeePeacesCount -= 1;
        co_await WaitForSeconds(interval);
        self = selfRef.Get();
    }
    platform::Audio::instance().Stop(self->grinding_);  // ran out of beans early: the grinder stops with them
    self->isBrewing = false;
}

void CoffeeMachine::MakeCoffee() {
    isMakingCoffee = true;
    platform::Audio::instance().Hold(platform::Cue::Brew, transform().position(), makeCoffeeDuration);
    gameObject().world().scheduler().Start(CupRoutine(this).Anchor(this));
    Show(gasEffect, true);
}

Task CoffeeMachine::CupRoutine(Ref<CoffeeMachine> selfRef) {
    CoffeeMachine* self = selfRef.Get();
    Show(self->coffeeDrop, true);
    if (SkinnedMeshRenderer* liquid = self->liquidMesh.Get()) {
        liquid->gameObject().SetActive(true);
        if (const Ingredient* ing = self->currentIngredient.Get())
            liquid->material().SetColor(Material::kBaseColor, ing->blandShapeColor);
    }
    if (GameObject* ripple = self->rippleEffect.Get()) {
        ripple->SetActive(true);
        ripple->transform().SetLocalPosition(self->rippleEffectStartPos);
    }
    float elapsed = 0;
    while (elapsed < self->makeCoffeeDuration) {
        // The loop condition rules out a zero duration here. Time advances after the write, so the
        // first frame shows an empty cup and the last one stays just short of 100.
        const float t = std::clamp(elapsed / self->makeCoffeeDuration, 0.f, 1.f);
        self->SetLiquid(100.f * t);
        if (GameObject* ripple = self->rippleEffect.Get())
            ripple->transform().SetLocalPosition(Lerp(self->rippleEffectStartPos, self->rippleEffectEndPos, t));
        elapsed += World::Current().deltaTime();
        co_await NextFrame();
        self = selfRef.Get();
    }
    Show(self->coffeeDrop, false);
    self->CoffeEndProcess();
}

void CoffeeMachine::CoffeEndProcess() { gameObject().world().scheduler().Start(EndRoutine(this).Anchor(this)); }

Task CoffeeMachine::EndRoutine(Ref<CoffeeMachine> selfRef) {
    CoffeeMachine* self = selfRef.Get();
    if (GameObject* cup = self->coffeeCup.Get()) cup->transform().SetLocalPosition(self->coffeeCupStartPosition);
    self->SetLiquid(0);
    if (SkinnedMeshRenderer* liquid = self->liquidMesh.Get()) liquid->gameObject().SetActive(false);
    if (GameObject* handle = self->coffeeHandler.Get())
        CoroutineUtils::instance()->RotateTransformToTargetRotation(
            handle->transform(), Euler(self->coffeeHandlerMakeCoffeRot), self->coffeeHandlerDuration, true);
    // Read after the cup has been put back, so the product starts from the cup's rest position, or
    // from the machine itself when it has no cup.
    const Vector3 from = self->coffeeCup ? self->coffeeCup->transform().position() : self->transform().position();
    if (const Ingredient* ingredient = self->currentIngredient.Get())
        self->productReady(*ingredient, MachineType::CoffeeMachine, from);
    Show(self->gasEffect, false);
    Show(self->rippleEffect, false);
    // isMakingCoffee stays set through this short pause, so a new brew cannot start until the
    // reset is done.
    co_await WaitForSeconds(0.1f);
    self = selfRef.Get();
    self->isMakingCoffee = false;
    self->DisableButton();
}
