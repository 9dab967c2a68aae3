// The teglla visual shared by every drop target.
#include "cups/InteractableController.h"

#include "ingredients/Ingredient.h"
#include "platform/World.h"

void InteractableController::ActivateTeglla(const Ingredient* currentIngredient) {
    platform::GameObject* holder = tegllaHolder.Get();
    if (!holder) return;
#ifdef BREWLINE_HAS_MESH_RENDERER
    if (currentIngredient)
        if (platform::MeshRenderer* mesh = tegllaMesh.Get())
            mesh->SetMaterialTexture(1, kTegllaTextureProperty, currentIngredient->tegellTexture);
#else
    (void)currentIngredient;
#endif
    holder->SetActive(true);
}

void InteractableController::DeactiveTeglla(float delay) {
    gameObject().world().scheduler().Start(DeactiveTegllaWithDelay(delay).Anchor(this));
}

platform::Task InteractableController::DeactiveTegllaWithDelay(float delay) {
    co_await platform::WaitForSeconds(delay);
    if (platform::GameObject* holder = tegllaHolder.Get()) holder->SetActive(false);
}
