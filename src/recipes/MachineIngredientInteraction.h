// What one machine makes of an ingredient: authored inside the ingredient's record.
#pragma once
#include "core/SharedTypes.h"

struct MachineIngredientInteraction {
    MachineType machineType = MachineType::None;          // the machine that processes the ingredient
    IngredientType resultType = IngredientType::CoffeeBeans;  // the product it makes of it

    bool operator==(const MachineIngredientInteraction&) const = default;
};
