// The default links of the cups to the other subsystems. A subsystem that is not part of this build
// yet is answered as if it had nothing to say (no customer takes the cup, no pop-up, no effect).
#include "cups/CupLinks.h"

#include "cups/CupController.h"
#include "effects/EffectsManager.h"
#include "platform/World.h"

#if __has_include("customers/CustomerManager.h")
#include "customers/CustomerManager.h"
#define BREWLINE_CUPS_HAVE_CUSTOMERS 1
#endif
#if __has_include("ui/MenuManager.h")
#include "ui/MenuManager.h"
#define BREWLINE_CUPS_HAVE_MENUS 1
#endif

namespace cup_links {
namespace {

Links& Current() {
    static Links table = DefaultLinks();
    return table;
}
const bool resetHook = (platform::World::AddRunResetHook([] { Current() = DefaultLinks(); }), true);

}  // namespace

Links& links() {
    (void)resetHook;
    return Current();
}

Links DefaultLinks() {
    Links l;
#ifdef BREWLINE_CUPS_HAVE_CUSTOMERS
    l.tryToServeClient = [](int32_t routeIndex, CupController& cup) {
        return CustomerManager::instance()->TryToServeClient(routeIndex, &cup);
    };
    l.getNextOrderRecipe = [] { return CustomerManager::instance()->GetNextOrderRecipe(); };
#else
    l.tryToServeClient = [](int32_t, CupController&) { return false; };
    l.getNextOrderRecipe = [] { return std::shared_ptr<CustomerOrder>(); };
#endif
#ifdef BREWLINE_CUPS_HAVE_MENUS
    l.popUpIsOn = [] { return MenuManager::instance()->popUpIsOn; };
#else
    l.popUpIsOn = [] { return false; };
#endif
    l.requestIngredientEffect = [](EffectType type, platform::Vector3 atPos, platform::Vector3 rot,
                                   const Ingredient& ingredient) {
        if (EffectsManager* effects = EffectsManager::Instance()) effects->RequestEffect(type, atPos, rot, &ingredient);
    };
    return l;
}

}  // namespace cup_links
