// The whole save file's content: balance, recipe and ingredient records, bought lines, progress.
// Members are in file order. A list or record that is not set is written as a null reference,
// so "no list" (nullopt) and "an empty list" are different things here, as in the file.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/GameplayManagerData.h"
#include "core/CustomerManagerData.h"
#include "core/IngredientData.h"
#include "core/RecipeData.h"

struct GameData {
    float money = 0.0f;
    float moneyMultiplier = 0.0f;  // always 0 in the game's files
    std::optional<std::vector<RecipeData>> recipData;
    std::optional<std::vector<IngredientData>> ingredientData;
    std::optional<CustomerManagerData> customerManagerData;
    std::optional<GameplayManagerData> gameplayManagerData;
    int32_t currentUpgradeSteps = 0;      // always 0 in the game's files
    float currentGameExperience = 0.0f;  // always 0 in the game's files

    bool operator==(const GameData&) const = default;  // floats compare as floats: NaN != NaN
};
