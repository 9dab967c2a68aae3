// The recipe catalogue: lookups, matching, the order pick and the saved flags.
#include "recipes/RecipeManager.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"

namespace {
// Tests presence only: one entry of the type is enough however often a recipe repeats it, and null
// entries are skipped.
bool Holds(const std::vector<const Ingredient*>& given, IngredientType type) {
    return std::any_of(given.begin(), given.end(), [type](const Ingredient* i) { return i && i->ingredientType == type; });
}
}  // namespace

// Returns a pointer into the catalogue itself, so writes through it change the shared record. If
// an ID occurs twice, the first entry wins.
Recipe* RecipeManager::GetRecipesByID(int32_t id) {
    for (Recipe& r : recipes)
        if (r.recipeID == id) return &r;
    return nullptr;
}

std::vector<Recipe*> RecipeManager::GetRecipesByType(RecipeType recipeType) {
    std::vector<Recipe*> out;
    for (Recipe& r : recipes)
        if (r.recipeType == recipeType) out.push_back(&r);
    return out;
}

std::vector<Recipe*> RecipeManager::GetRecipesByLevel(int32_t level) {
    std::vector<Recipe*> out;
    for (Recipe& r : recipes)
        if (r.level == level) out.push_back(&r);
    return out;
}

std::vector<Recipe*> RecipeManager::GetUnlockedRecipes() {
    std::vector<Recipe*> out;
    for (Recipe& r : recipes)
        if (r.isUnlocked) out.push_back(&r);
    return out;
}

std::vector<Recipe*> RecipeManager::RecipesCoveredBy(const std::vector<const Ingredient*>& given, bool firstOnly) {
    std::vector<Recipe*> out;
    for (Recipe& r : recipes) {
        const auto& need = r.requiredIngredientTypes;
        // Extra ingredients in the cup do not rule a recipe out, and a recipe with no required
        // ingredients is covered by anything, even an empty cup.
        if (std::all_of(need.begin(), need.end(), [&](IngredientType t) { return Holds(given, t); })) {
            out.push_back(&r);
            if (firstOnly) break;
        }
    }
    return out;
}

// With checkRecipeOrder set, count is the length of the correct beginning: for required A, B, C,
// given A, B yields true with 2, while A, C yields false with 1. Additions beyond the recipe's
// length are not looked at.
bool RecipeManager::Match(const std::vector<IngredientType>& required, const std::vector<const Ingredient*>& given,
                          int32_t& count) const {
    count = 0;
    if (checkRecipeOrder) {
        for (size_t i = 0; i < required.size(); ++i) {
            if (i >= given.size()) return true;  // a correct beginning of the recipe
            if (!given[i] || given[i]->ingredientType != required[i]) return false;
            ++count;
        }
        return true;
    }
    // Without the order check the result is true even when nothing matches, so callers must read
    // count to judge the cup.
    for (IngredientType t : required)
        if (Holds(given, t)) ++count;
    return true;
}

Recipe* RecipeManager::GetRandomRecipe() {
    const int count = static_cast<int>(recipes.size());
    if (count < 2) {
        // Entry 0 is never ordered, so there is nothing to pick from.
        platform::Log::Error("RecipeManager: the catalogue needs at least two recipes to pick an order");
        return nullptr;
    }
    // The pick ignores isUnlocked and level.
    return &recipes[static_cast<size_t>(platform::World::Current().random().Range(1, count))];
}

void RecipeManager::UpdateRecipeInfo(const Recipe& orderingRecipe) {
    Recipe* r = GetRecipesByID(orderingRecipe.recipeID);
    // An order normally holds the catalogue's own record, which needs no copying; only a separate
    // copy carries flags to bring back.
    if (!r || r == &orderingRecipe) return;
    r->isUnlocked = orderingRecipe.isUnlocked;
    r->SetReciepTutorialFinished(orderingRecipe.ReciepTutorialFinished());
}

void RecipeManager::LoadRecipeManagerData(const std::vector<RecipeData>& saved) {
    for (const RecipeData& d : saved) {
        // Saved IDs absent from the catalogue are skipped, and recipes without a saved entry keep
        // their current flags.
        if (Recipe* r = GetRecipesByID(d.recipeID)) {
            r->isUnlocked = d.isUnlocked;
            r->SetReciepTutorialFinished(d.ReciepTutorialFinished);
        }
    }
}
