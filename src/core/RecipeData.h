// The saved state of one catalogue recipe: which recipe, and the two flags the player changes.
#pragma once
#include <cstdint>

struct RecipeData {
    int32_t recipeID = 0;
    bool isUnlocked = false;
    bool ReciepTutorialFinished = false;

    bool operator==(const RecipeData&) const = default;
};
