// The teglla visual shared by every drop target.
#include "cups/InteractableController.h"

#include "recipes/Ingredient.h"
#include "platform/World.h"

// Without an ingredient the holder is still shown, with whatever texture it already had; without a
// holder nothing happens.
void InteractableController::ActivateTeglla(const Ingredient* currentIngredient) {
    platform::GameObject* holder = tegllaHolder.Get();
    if (!holder) return;
    if (currentIngredient)
        if (platform::MeshRenderer* mesh = tegllaMesh.Get())
            if (platform::Material* second = mesh->materialAt(1))
                second->SetTexture(platform::Material::kBaseMap, currentIngredient->tegellTexture);
    holder->SetActive(true);
}

void InteractableController::DeactiveTeglla(float delay) {
    // Anchoring ties the waiting task to this component.
    gameObject().world().scheduler().Start(DeactiveTegllaWithDelay(delay).Anchor(this));
}

platform::Task InteractableController::DeactiveTegllaWithDelay(float delay) {
    co_await platform::WaitForSeconds(delay);
    // The holder is looked up after the wait, since it may have gone in the meantime.
    if (platform::GameObject* holder = tegllaHolder.Get()) holder->SetActive(false);
}
