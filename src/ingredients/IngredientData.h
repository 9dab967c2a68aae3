// The saved stock of one catalogue ingredient (-1 for an unlimited ingredient).
#pragma once
#include <cstdint>

#include "core/SharedTypes.h"

struct IngredientData {
    IngredientType ingredientType = IngredientType::CoffeeBeans;
    int32_t ingredientAmount = 0;

    bool operator==(const IngredientData&) const = default;
};
