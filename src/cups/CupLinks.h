// The calls that the cups make into other subsystems (customers, menus, effects), kept in one
// replaceable table. The defaults reach the real managers where they are part of the build; tests swap
// single entries for recorders. The table is reset to the defaults with every new World.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "core/SharedTypes.h"
#include "platform/Math.h"

class CupController;
class Ingredient;
struct CustomerOrder;

namespace cup_links {

struct Links {
    /// CustomerManager.TryToServeClient: offers the cup to the customer at the ordering spot of the
    /// route; true when that customer accepted it.
    std::function<bool(int32_t routeIndex, CupController& cup)> tryToServeClient;
    /// CustomerManager.GetNextOrderRecipe: the oldest order without a cup, or nullptr.
    std::function<std::shared_ptr<CustomerOrder>()> getNextOrderRecipe;
    /// MenuManager.popUpIsOn: a pop-up is shown, so cups cannot be grabbed.
    std::function<bool()> popUpIsOn;
    /// EffectsManager.RequestEffect: the particle burst of a solid or powder add, dressed after the
    /// ingredient, at a world position with Euler rotation `rot` (degrees).
    std::function<void(EffectType type, platform::Vector3 atPos, platform::Vector3 rot, const Ingredient& ingredient)>
        requestIngredientEffect;
};

/// The table in use.
Links& links();
/// The table that reaches the real managers.
Links DefaultLinks();

inline bool TryToServeClient(int32_t routeIndex, CupController& cup) { return links().tryToServeClient(routeIndex, cup); }
inline std::shared_ptr<CustomerOrder> GetNextOrderRecipe() { return links().getNextOrderRecipe(); }
inline bool PopUpIsOn() { return links().popUpIsOn(); }
inline void RequestIngredientEffect(EffectType type, platform::Vector3 atPos, platform::Vector3 rot,
                                    const Ingredient& ingredient) {
    links().requestIngredientEffect(type, atPos, rot, ingredient);
}

}  // namespace cup_links
