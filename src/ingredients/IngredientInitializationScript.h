// Builds the ingredient shelf on its first frame: one button per catalogue record, in catalogue
// order (machine products included), each registered with the IngredientManager.
#pragma once
#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/World.h"

/// The shelf's own look of one ingredient's icon (scene data): a sprite and a tint that set the
/// ingredients apart at a glance. Ingredients without one show their catalogue sprite, untinted.
struct IngredientIconLook {
    IngredientType ingredientType = IngredientType::CoffeeBeans;
    std::string sprite;
    platform::Color color{1, 1, 1, 1};
};

class IngredientInitializationScript : public platform::Component {
public:
    platform::Ref<platform::GameObject> ingredientUIHandlerHolder;  // the shelf container
    platform::Template ingredientUIHandlerTemplate;                 // one shelf button
    /// Pixels between two neighbouring buttons of the row.
    float buttonSpacing = 6;
    std::vector<IngredientIconLook> iconLooks;

    void Start() override { InitializeIngredientUIIcons(); }
    /// Makes and registers the buttons, side by side and centred in the container (shrunk to fit
    /// when the catalogue is too long for it).
    void InitializeIngredientUIIcons();

    std::string TypeName() const override { return "IngredientInitializationScript"; }
};
