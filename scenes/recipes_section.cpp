// Reading the recipe catalogue.
#include "scenes/recipes_section.h"

#include <map>

#include "recipes/RecipeManager.h"

// The names a scene file may use for a recipe type. A new RecipeType value needs a row here before
// it can be written by name. The table is a static local, so the returned reference stays valid.
template <>
const std::vector<std::pair<std::string, RecipeType>>& EnumNames<RecipeType>() {
    static const std::vector<std::pair<std::string, RecipeType>> names{{"Basic", RecipeType::Basic},
                                                                        {"Complex", RecipeType::Complex}};
    return names;
}

// Checks each recipe in full before deciding on it: the tests set `refused` instead of leaving at
// once, so one load reports all the problems of a recipe. Only an entry that is not an object is
// dropped straight away.
void ReadRecipeCatalogue(SceneContext& ctx, const SceneNode& section, RecipeManager& manager) {
    manager.checkRecipeOrder = section.Bool("checkRecipeOrder", manager.checkRecipeOrder);
    if (!section.Has("catalogue")) section.Report("catalogue", "expected the recipe catalogue: a list of recipes");
    SceneNode list = section.OptionalList("catalogue");
    if (!list.exists()) return;
    // A list that is too short is reported but still read.
    if (list.size() < 2)
        list.Report("expected at least two recipes, because entry 0 is never ordered (found " +
                    std::to_string(list.size()) + ")");

    std::map<int32_t, std::string> idsSeen;
    for (size_t i = 0; i < list.size(); ++i) {
        SceneNode r = list[i];
        if (!r.isObject()) {
            r.Report("expected a recipe object");
            continue;
        }
        bool refused = false;
        SceneNode idNode = r["recipeID"];
        if (!idNode.exists()) {
            idNode.Report("expected a whole number: every recipe needs its own id");
            refused = true;
        }
        const int32_t id = r.Int("recipeID", 0);
        // try_emplace keeps the first path stored for an id, so if entries 0 and 2 both use 7, the
        // report on entry 2 points back to entry 0. A missing id reads as 0 and has its own report
        // above; the exists() test keeps it from being called a duplicate as well.
        if (auto [it, added] = idsSeen.try_emplace(id, idNode.path()); !added && idNode.exists()) {
            idNode.Report("expected a recipe id not used before (" + std::to_string(id) + " is already used at " +
                          it->second + ")");
            refused = true;
        }
        std::vector<IngredientType> needs = r.EnumList<IngredientType>("requiredIngredientTypes");
        if (needs.empty()) {
            // The serving percentage divides by the length of this list.
            r.Report("requiredIngredientTypes", "expected at least one ingredient");
            refused = true;
        }
        const CupType cup = r.Enum("cupType", CupType::None);
        // None is also the fallback, so a missing cup and a written None are refused alike.
        if (cup == CupType::None) {
            r.Report("cupType", "expected the cup the drink is made in: SmallCup, MediumCup or LargeCup");
            refused = true;
        }
        // Read before the refusal is acted on, so the price of a refused recipe is looked at too.
        const int32_t price = r.Int("price", 0, 0, 1000000);
        if (refused) continue;

        Recipe& recipe = manager.recipes.emplace_back();
        recipe.recipeID = id;
        recipe.recipeName = r.String("recipeName");
        recipe.recipeSprite = r.String("recipeSprite");
        recipe.recipeType = r.Enum("recipeType", RecipeType::Basic);
        recipe.isUnlocked = r.Bool("isUnlocked", false);
        recipe.level = r.Int("level", 0);
        recipe.price = price;
        recipe.cupType = cup;
        // The list is moved, so `needs` must not be used after this; the declaration below takes
        // it from the recipe.
        recipe.requiredIngredientTypes = std::move(needs);
        recipe.description = r.String("description");
        ctx.DeclareRecipe(recipe.cupType, recipe.requiredIngredientTypes, r);
    }
}

// The manager object is created and registered even when the section is not an object; its
// catalogue then stays unread.
void BuildRecipesSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("recipes", true);
    platform::GameObject* go = ctx.world().CreateObject("RecipeManager");
    auto* manager = go->AddComponent<RecipeManager>();
    ctx.AddObject("RecipeManager", go, section);
    if (section.isObject()) ReadRecipeCatalogue(ctx, section, *manager);
}
