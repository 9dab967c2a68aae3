// The recipe catalogue of the play scene: lookups, the random pick of every new order, the judging of
// a cup's contents against a recipe (ordered or any-order), and the flags kept across launches.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "core/MonoSingleton.h"
#include "recipes/Ingredient.h"
#include "recipes/Recipe.h"
#include "core/RecipeData.h"

namespace recipe_detail {
// A cup's contents may be held as pointers or handles; each entry reads as an ingredient or absent.
inline const Ingredient* AsIngredient(const Ingredient* i) { return i; }
inline const Ingredient* AsIngredient(const Ingredient& i) { return &i; }
template <class T>
const Ingredient* AsIngredient(const platform::Ref<T>& r) { return r.Get(); }

template <class Range>
std::vector<const Ingredient*> Collect(const Range& given) {
    std::vector<const Ingredient*> out;
    for (const auto& entry : given) out.push_back(AsIngredient(entry));
    return out;
}
}  // namespace recipe_detail

class RecipeManager : public MonoSingleton<RecipeManager> {
public:
    static constexpr const char* kClassName = "RecipeManager";

    std::deque<Recipe> recipes;  // the catalogue: entry 0 is never ordered; addresses are stable
    bool checkRecipeOrder = false;  // true: position-by-position matching; false: any order

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton<RecipeManager>::Init();
    }

    // ---- lookups (new lists keep catalogue order) ----
    std::deque<Recipe>& GetRecipes() { return recipes; }
    /// The first recipe with that id, or nullptr.
    Recipe* GetRecipesByID(int32_t id);
    std::vector<Recipe*> GetRecipesByType(RecipeType recipeType);
    std::vector<Recipe*> GetRecipesByLevel(int32_t level);
    std::vector<Recipe*> GetUnlockedRecipes();

    /// Every recipe covered by the given ingredients: each of its entries occurs among them at least
    /// once (order, repeats and extra types do not matter; an empty recipe is always covered).
    template <class Range>
    std::vector<Recipe*> GetRecipesByIngredients(const Range& ingredients) {
        return RecipesCoveredBy(recipe_detail::Collect(ingredients), false);
    }
    /// The first covered recipe, or nullptr (didFindRecipe tells which).
    template <class Range>
    Recipe* GetRecipeByIngredients(const Range& ingredients, bool& didFindRecipe) {
        std::vector<Recipe*> found = RecipesCoveredBy(recipe_detail::Collect(ingredients), true);
        didFindRecipe = !found.empty();
        return didFindRecipe ? found.front() : nullptr;
    }

    /// Judges a cup's contents (one entry per addition, in order) against a recipe's list.
    /// Ordered mode: the count is the number of leading positions that agree; false at the first
    /// disagreement, true for a correct beginning or a full match (extra additions are ignored).
    /// Any-order mode: always true; the count is the number of recipe entries whose type occurs
    /// anywhere in the cup. An absent entry of the cup matches no type.
    template <class Range>
    bool AreIngredientsMatching(const std::vector<IngredientType>& requiredIngredients, const Range& givenIngredients,
                                int32_t& correctlyPlacedCount) const {
        return Match(requiredIngredients, recipe_detail::Collect(givenIngredients), correctlyPlacedCount);
    }

    /// The recipe of a new order: uniformly one of entries 1 to Count-1 (never entry 0). nullptr with an
    /// error when the catalogue has fewer than two recipes.
    Recipe* GetRandomRecipe();

    /// Copies the two player flags onto the catalogue recipe with the same id (if any).
    void UpdateRecipeInfo(const Recipe& orderingRecipe);
    /// Applies saved flags in list order; ids missing from the catalogue are skipped.
    void LoadRecipeManagerData(const std::vector<RecipeData>& recipes);

private:
    bool Match(const std::vector<IngredientType>& required, const std::vector<const Ingredient*>& given,
               int32_t& count) const;
    std::vector<Recipe*> RecipesCoveredBy(const std::vector<const Ingredient*>& given, bool firstOnly);
};
