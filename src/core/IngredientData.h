// The saved stock of one catalogue ingredient (-1 for an unlimited ingredient).
#pragma once
#include <cstdint>

#include "core/SharedTypes.h"

struct IngredientData {
    static constexpr int32_t kUnlimited = -1;
    /// The largest stock one ingredient may hold (as the scene data allows).
    static constexpr int32_t kMaxAmount = 1000000;

    IngredientType ingredientType = IngredientType::CoffeeBeans;
    int32_t ingredientAmount = 0;

    bool operator==(const IngredientData&) const = default;
};
