// The default links of the cups to the other subsystems: the scene's customer manager, menus and
// effects. Tests replace single entries with recorders.
#include "cups/CupLinks.h"

#include "cups/CupController.h"
#include "effects/EffectsManager.h"
#include "core/LinkTable.h"
#include "platform/World.h"

#include "customers/CustomerManager.h"
#include "ui/MenuManager.h"

namespace cup_links {
Links& links() { return LinkTable<Links, &DefaultLinks>(); }

Links DefaultLinks() {
    Links l;
    l.tryToServeClient = [](int32_t routeIndex, CupController& cup) {
        return CustomerManager::instance()->TryToServeClient(routeIndex, &cup);
    };
    l.getNextOrderRecipe = [] { return CustomerManager::instance()->GetNextOrderRecipe(); };
    l.popUpIsOn = [] { return MenuManager::instance()->popUpIsOn; };
    l.requestIngredientEffect = [](EffectType type, platform::Vector3 atPos, platform::Vector3 rot,
                                   const Ingredient& ingredient) {
        if (EffectsManager* effects = EffectsManager::Instance()) effects->RequestEffect(type, atPos, rot, &ingredient);
    };
    return l;
}

}  // namespace cup_links
