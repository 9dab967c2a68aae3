// The blender's drops and blend.
#include "machines/BlenderMachine.h"

#include <algorithm>
#include <string>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/World.h"

using namespace platform;

namespace {
// Takes dropped ingredients and turns them into a product over a timed blend. HandleInteraction
// spawns the pieces and remembers the ingredient, and the button leads to BlandObjects, which
// starts BlendRoutine when its state checks pass. The routine spins and shrinks the contents,
// changes the liquid's shape, then announces the product through productReady. isBlending stays
// set until after that announcement, which keeps a second blend from starting.
std::string Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

void BlenderMachine::MachineStart() {
    // Weight 100 is the resting shape; a blend takes it down towards 0.
    if (SkinnedMeshRenderer* liquid = liquidMesh.Get()) liquid->SetBlendShapeWeight(0, 100);
}

void BlenderMachine::HandleInteraction(Ingredient& ingredient, bool& didInterect) {
    didInterect = false;
    if (!CheckIfCanInterectWithIngredientByType(ingredient.ingredientType)) return;
    // Each accepted drop replaces the last one, so the latest ingredient decides both the liquid's
    // colour and the product announced.
    currentIngredient = &ingredient;
    SpawnObjectsWithRigidbody(ingredient.ingredientRigidBody, ingredient.spawnAmount, true);
    didInterect = true;
}

void BlenderMachine::HandleButtonInteraction(int /*buttonId*/, MachineButton* btn) {
    currentButton = btn ? Ref<MachineButton>(*btn) : nullptr;
    BlandObjects();
}

void BlenderMachine::BlandObjects() {
    Log::Debug("isSpawning: " + Bool(isSpawning) + ", isBlending: " + Bool(isBlending) + ", didBlend: " +
               Bool(didBlend) + ", HasIngredients: " + Bool(HasIngredients()));
    if (isSpawning || isBlending || didBlend || !HasIngredients()) return;
    platform::Audio::instance().Hold(platform::Cue::Blender, transform().position(), blendDuration);
    gameObject().world().scheduler().Start(BlendRoutine(this).Anchor(this));
}

void BlenderMachine::DestroyObjects(float t) {
    GameObject* holder = currentObjectHolder.Get();
    if (!holder) return;
    // The multiplier sets how early the pieces vanish. With a value of 2, a quarter of the blend
    // gives a scale of 0.5, and halfway gives 0.
    const float s = std::clamp(destroyObjMultiplier * t, 0.f, 1.f);
    holder->transform().SetLocalScale(Vector3(1 - s));
    if (t >= 0.95f) {
        gameObject().world().DestroyImmediate(holder);
        // With the reference cleared, the calls in later frames return at the top.
        currentObjectHolder.Reset();
    }
}

Task BlenderMachine::BlendRoutine(Ref<BlenderMachine> selfRef) {
    BlenderMachine* self = selfRef.Get();
    self->EnableButton();
    self->isBlending = true;
    float elapsed = 0;
    if (SkinnedMeshRenderer* liquid = self->liquidMesh.Get()) {
        if (const Ingredient* ing = self->currentIngredient.Get())
            liquid->material().SetColor(Material::kBaseColor, ing->blandShapeColor);
        liquid->gameObject().SetActive(true);
    }
    if (GameObject* lid = self->blanderLid.Get()) lid->SetActive(true);
    while (elapsed < self->blendDuration) {
        const float dt = World::Current().deltaTime();
        GameObject* spinner = self->objectsHolder ? self->objectsHolder.Get() : nullptr;
        if (spinner) spinner->transform().SetLocalRotation(spinner->transform().localRotation() *
                                                           AngleAxis(self->blendSpeed * dt, kUp));
        // The fraction is taken before this frame's time is added, so the first pass uses 0 and
        // weight 100. In a blend of 3 seconds, 1.5 elapsed gives 0.5 and weight 50.
        const float u = elapsed / self->blendDuration;
        if (SkinnedMeshRenderer* liquid = self->liquidMesh.Get())
            liquid->SetBlendShapeWeight(0, 100.f * (1.f - std::clamp(u, 0.f, 1.f)));
        self->DestroyObjects(u);
        elapsed += dt;
        co_await NextFrame();
        self = selfRef.Get();
    }
    co_await WaitForSeconds(0.25f);
    self = selfRef.Get();
    if (SkinnedMeshRenderer* liquid = self->liquidMesh.Get()) {
        // Returns the liquid to the shape MachineStart gave it, ready for the next blend.
        liquid->SetBlendShapeWeight(0, 100);
        liquid->gameObject().SetActive(false);
    }
    const Vector3 from = self->movingSpriteSpawnTransform ? self->movingSpriteSpawnTransform->transform().position()
                                                          : self->transform().position();
    // Without a remembered ingredient nothing is announced, but the clean-up below still runs.
    if (const Ingredient* ingredient = self->currentIngredient.Get())
        self->productReady(*ingredient, MachineType::Blender, from);
    if (GameObject* lid = self->blanderLid.Get()) lid->SetActive(false);
    self->didBlend = false;
    self->isBlending = false;
    self->DisableButton();
}
