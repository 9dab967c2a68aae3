// The product flight to the shelf.
#include "machines/ProductFlight.h"

#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "platform/World.h"

namespace product_flight {

namespace {
// Turns a used ingredient into its product through the catalogue and hands that to a replaceable
// flight function. The function lives in one static slot, so a replacement made through flight()
// affects all later calls until the run reset.
Flight& Slot() {
    // Both statics are initialised on the first call only, so the reset hook is registered once
    // however often the slot is read.
    static Flight slot = DefaultFlight();
    // A new run starts with the real flight again.
    static const bool hooked = (platform::World::AddRunResetHook([] { Slot() = DefaultFlight(); }), true);
    (void)hooked;
    return slot;
}
}  // namespace

Flight& flight() { return Slot(); }

Flight DefaultFlight() {
    return [](IngredientType product, platform::Vector3 worldStart, MachineType machineType) {
        if (IngredientUIHandler* button = IngredientManager::instance()->GetIngredientUIHandler<IngredientUIHandler>(product))
            button->MoveSpriteToPositions(worldStart, machineType);
    };
}

void FlyProduct(const Ingredient* ingredient, MachineType lookup, platform::Vector3 worldStart, MachineType marker) {
    if (!ingredient) return;
    bool didFind = false;
    const IngredientType product = IngredientManager::instance()->GetIngredientTypeResult(ingredient, lookup, didFind);
    if (!didFind) return;
    // An empty function is skipped, as calling it would throw.
    if (Flight& f = flight()) f(product, worldStart, marker);
}

}  // namespace product_flight
