// The product flight to the shelf.
#include "ingredients/ProductFlight.h"

#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"

namespace product_flight {

// The catalogue lookup reports success through didFind, so the returned type is used only after
// that flag is checked. The type then selects the button, and a null ingredient stops the call
// before the manager is asked.
void FlyProduct(const Ingredient* ingredient, MachineType machineType, platform::Vector3 worldStart) {
    if (!ingredient) return;
    IngredientManager* ingredients = IngredientManager::instance();
    bool didFind = false;
    const IngredientType product = ingredients->GetIngredientTypeResult(ingredient, machineType, didFind);
    if (!didFind) return;
    if (IngredientUIHandler* button = ingredients->GetIngredientUIHandler<IngredientUIHandler>(product))
        button->MoveSpriteToPositions(worldStart, machineType);
}

}  // namespace product_flight
