// Who answers each upward call. The bodies look the callee up when called, so a manager rebuilt with
// the next scene is the one reached.
#include "scenes/Wiring.h"

#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "customers/CustomerManager.h"
#include "effects/EffectsManager.h"
#include "recipes/CustomerOrder.h"

namespace {

void WireCups(CupControllerManager& cups) {
    cups.serveClient.Fill([](int32_t routeIndex, CupController& cup) {
        return CustomerManager::instance()->TryToServeClient(routeIndex, &cup);
    });
    cups.nextOrder.Fill([] { return CustomerManager::instance()->GetNextOrderRecipe(); });
    cups.ingredientEffect.Fill(
        [](EffectType type, platform::Vector3 atPos, platform::Vector3 rot, const Ingredient& ingredient) {
            if (EffectsManager* effects = EffectsManager::Instance()) effects->RequestEffect(type, atPos, rot, &ingredient);
        });
}

}  // namespace

void WireScene(platform::World& world) {
    for (CupControllerManager* cups : world.FindObjectsOfType<CupControllerManager>(true)) WireCups(*cups);
}
