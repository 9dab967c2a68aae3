// The recipe catalogue: both matching modes, the subset rule, the order pick, lookups and saved flags.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

#include "ingredients/IngredientManager.h"
#include "recipes/RecipeManager.h"
#include "support/support.h"

using namespace platform;
using IT = IngredientType;

namespace {

// One catalogue record per ingredient type, so that a cup's contents can point at them.
struct Catalogue {
    // The map owns the records while cups hold bare pointers into it, so a Catalogue has to
    // outlive each cup made from it.
    std::map<IT, std::unique_ptr<Ingredient>> byType;
    Catalogue() {
        // Types are built from the numbers 0 to 6. Asking for a type outside that range makes
        // `byType.at` throw rather than put a null in the cup.
        for (int t = 0; t <= 6; ++t) {
            auto i = std::make_unique<Ingredient>();
            i->ingredientType = static_cast<IT>(t);
            byType[static_cast<IT>(t)] = std::move(i);
        }
    }
    // The cup keeps the order of the list, which the ordered mode depends on. A type named twice
    // gives the same pointer twice, not two records.
    std::vector<Ingredient*> Cup(std::initializer_list<IT> types) {
        std::vector<Ingredient*> cup;
        for (IT t : types) cup.push_back(byType.at(t).get());
        return cup;
    }
};

RecipeManager* MakeManager(World& world) {
    return world.CreateObject("Recipes")->AddComponent<RecipeManager>();
}

// Appends without checking the id, so a test can add the same id twice on purpose. The returned
// reference points into `m.recipes`, and the lookup test goes on using such references after
// further adds, so the container must not move its elements when it grows.
Recipe& AddRecipe(RecipeManager& m, int32_t id, std::vector<IT> ingredients, bool unlocked = false, int32_t level = 0,
                  RecipeType type = RecipeType::Basic) {
    Recipe& r = m.recipes.emplace_back();
    r.recipeID = id;
    r.recipeName = "recipe " + std::to_string(id);
    r.requiredIngredientTypes = std::move(ingredients);
    r.isUnlocked = unlocked;
    r.level = level;
    r.recipeType = type;
    return r;
}

// `result` is the expected return value and `count` the expected out value. They are separate: a
// row can expect true together with a count of 0.
struct MatchCase {
    const char* name;
    bool ordered;
    std::vector<IT> recipe;
    std::vector<IT> cup;
    bool result;
    int32_t count;
};

class MatchingTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchingTable, GivesTheResultAndTheCount) {
    const MatchCase& c = GetParam();
    World world;
    Catalogue catalogue;
    RecipeManager* m = MakeManager(world);
    m->checkRecipeOrder = c.ordered;
    std::vector<Ingredient*> cup;
    for (IT t : c.cup) cup.push_back(catalogue.byType.at(t).get());
    // No row expects -7, so a case passes only if the call writes the count itself, including when
    // that count is 0.
    int32_t count = -7;
    EXPECT_EQ(m->AreIngredientsMatching(c.recipe, cup, count), c.result);
    EXPECT_EQ(count, c.count);
}

using V = std::vector<IT>;
// In the any-order rows the result stays true even when nothing matches, so only the count tells
// how good the match is. It counts recipe needs, not cup items: two Milk needs against one Milk
// give 2, while one Espresso need against three gives 1. The ordered rows compare position by
// position up to the first difference or the end of the shorter list: Espresso, Milk, Sugar
// against Espresso, Sugar agrees at the first place, differs at the second, and gives false with
// 1.
INSTANTIATE_TEST_SUITE_P(
    BothModes, MatchingTable,
    ::testing::Values(
        // any order
        MatchCase{"AnyOrderAllThereAmongOthers", false, V{IT::Espresso, IT::Milk}, V{IT::Milk, IT::Sugar, IT::Espresso}, true, 2},
        MatchCase{"AnyOrderOneCupItemMeetsARepeatedNeed", false, V{IT::Milk, IT::Milk}, V{IT::Milk}, true, 2},
        MatchCase{"AnyOrderNothingInCommon", false, V{IT::Espresso, IT::Milk}, V{IT::Sugar}, true, 0},
        MatchCase{"AnyOrderRepeatsInTheCup", false, V{IT::Espresso}, V{IT::Espresso, IT::Espresso, IT::Espresso}, true, 1},
        MatchCase{"AnyOrderEmptyCup", false, V{IT::Espresso, IT::Milk}, V{}, true, 0},
        MatchCase{"AnyOrderEmptyRecipe", false, V{}, V{IT::Milk}, true, 0},
        // ordered
        MatchCase{"OrderedGapInTheMiddle", true, V{IT::Espresso, IT::Milk, IT::Sugar}, V{IT::Espresso, IT::Sugar}, false, 1},
        MatchCase{"OrderedRightBeginning", true, V{IT::Espresso, IT::Milk}, V{IT::Espresso}, true, 1},
        MatchCase{"OrderedExtraAtTheEnd", true, V{IT::Espresso, IT::Milk}, V{IT::Espresso, IT::Milk, IT::Sugar}, true, 2},
        MatchCase{"OrderedWrongFirst", true, V{IT::Espresso}, V{IT::Milk}, false, 0},
        MatchCase{"OrderedSwapped", true, V{IT::Milk, IT::Espresso}, V{IT::Espresso, IT::Milk}, false, 0},
        MatchCase{"OrderedEmptyRecipe", true, V{}, V{IT::Milk}, true, 0},
        MatchCase{"OrderedEmptyCup", true, V{IT::Milk}, V{}, true, 0}),
    testing_support::ByName());

TEST(RecipeMatching, AcceptsHandlesAndTreatsAGoneRecordAsNoMatch) {
    World world;
    RecipeManager* m = MakeManager(world);
    m->checkRecipeOrder = true;
    auto milk = std::make_unique<Ingredient>();
    milk->ingredientType = IT::Milk;
    auto espresso = std::make_unique<Ingredient>();
    espresso->ingredientType = IT::Espresso;
    // The handles do not own the records. The two unique_ptrs do, which lets the test destroy one
    // while its entry stays in the cup.
    std::vector<Ref<Ingredient>> cup{espresso.get(), milk.get()};
    int32_t count = 0;
    EXPECT_TRUE(m->AreIngredientsMatching({IT::Espresso, IT::Milk}, cup, count));
    EXPECT_EQ(count, 2);
    espresso.reset();  // the record is gone: its entry reads as absent and matches nothing
    // The dead entry sits in the first place, so the ordered comparison fails there and the living
    // Milk behind it is not counted. The count goes from 2 to 0, so each call sets it afresh.
    EXPECT_FALSE(m->AreIngredientsMatching({IT::Espresso, IT::Milk}, cup, count));
    EXPECT_EQ(count, 0);
    m->checkRecipeOrder = false;
    // Without order the Milk need is still met by the second entry, giving 1, and the result is
    // true as in the other any-order cases.
    EXPECT_TRUE(m->AreIngredientsMatching({IT::Espresso, IT::Milk}, cup, count));
    EXPECT_EQ(count, 1);
}

TEST(RecipeSubsetRule, ListsEveryCoveredRecipeInCatalogueOrder) {
    World world;
    Catalogue catalogue;
    RecipeManager* m = MakeManager(world);
    // This recipe asks for Milk twice but is covered by a cup with one Milk: the rule looks at
    // which types are present, not at how many.
    AddRecipe(*m, 10, {IT::Espresso, IT::Milk, IT::Milk});
    AddRecipe(*m, 11, {IT::Espresso, IT::Sugar});
    AddRecipe(*m, 12, {});
    AddRecipe(*m, 13, {IT::Milk});
    AddRecipe(*m, 14, {IT::BlueBerry});
    // With Milk and Espresso in the cup, 11 lacks Sugar and 14 lacks BlueBerry. Recipe 12 needs
    // nothing, so it is covered too, and the result follows the catalogue's order rather than the
    // cup's.
    auto found = m->GetRecipesByIngredients(catalogue.Cup({IT::Milk, IT::Espresso}));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->recipeID, 10);
    EXPECT_EQ(found[1]->recipeID, 12);
    EXPECT_EQ(found[2]->recipeID, 13);

    bool didFind = false;
    // Recipe 10 fails for want of Milk, so 11 is the first one covered. The empty recipe 12 is
    // covered as well but comes later, which shows that the first match wins.
    EXPECT_EQ(m->GetRecipeByIngredients(catalogue.Cup({IT::Sugar, IT::Espresso}), didFind)->recipeID, 11);
    EXPECT_TRUE(didFind);
    // An empty cup is covered only by the recipe with an empty list.
    EXPECT_EQ(m->GetRecipeByIngredients(std::vector<Ingredient*>{}, didFind)->recipeID, 12);

    // While recipe 12 had an empty list, any cup would find it. Giving it a need is what makes a
    // search without a result possible: Sugar alone does not cover 11, which also needs Espresso.
    m->recipes[2].requiredIngredientTypes = {IT::BlueBerry};
    EXPECT_EQ(m->GetRecipeByIngredients(catalogue.Cup({IT::Sugar}), didFind), nullptr);
    EXPECT_FALSE(didFind);
}

TEST(RecipePick, NeverPicksTheFirstEntryAndReachesBothOthers) {
    World world(42);
    RecipeManager* m = MakeManager(world);
    AddRecipe(*m, 1, {IT::Milk});
    AddRecipe(*m, 2, {IT::Espresso});
    AddRecipe(*m, 3, {IT::Sugar});
    std::map<int32_t, int> picks;
    for (int i = 0; i < 600; ++i) ++picks[m->GetRandomRecipe()->recipeID];
    // `count` is used because `picks[1]` would insert the key it is asking about.
    EXPECT_EQ(picks.count(1), 0u);
    // With 600 even draws the spread is about 12, so a bound 100 below the mean does not fail by
    // chance.
    EXPECT_GT(picks[2], 200);  // uniform: about 300 each
    EXPECT_GT(picks[3], 200);
    // The sum rules out any draw that returned some other id.
    EXPECT_EQ(picks[2] + picks[3], 600);
}

TEST(RecipePick, ACatalogueOfOneRecipeGivesNoneWithAnError) {
    World world;
    RecipeManager* m = MakeManager(world);
    AddRecipe(*m, 1, {IT::Milk});
    // The capture has to exist before the call, or the error would go unrecorded.
    testing_support::LogCapture log;
    EXPECT_EQ(m->GetRandomRecipe(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "at least two recipes"), 1);
}

TEST(RecipeLookups, ReturnFirstMatchesAndFilteredListsInOrder) {
    World world;
    RecipeManager* m = MakeManager(world);
    Recipe& first = AddRecipe(*m, 5, {IT::Milk}, true, 1, RecipeType::Complex);
    AddRecipe(*m, 6, {IT::Milk}, false, 2);
    Recipe& third = AddRecipe(*m, 7, {IT::Milk}, true, 1, RecipeType::Complex);
    AddRecipe(*m, 5, {IT::Sugar});  // a repeated id: lookups take the first
    EXPECT_EQ(m->GetRecipesByID(5), &first);
    EXPECT_EQ(m->GetRecipesByID(99), nullptr);
    // The expected lists hold addresses, so the filters must return the catalogue's own records
    // and not copies of them.
    EXPECT_EQ(m->GetRecipesByType(RecipeType::Complex), (std::vector<Recipe*>{&first, &third}));
    EXPECT_EQ(m->GetRecipesByLevel(1), (std::vector<Recipe*>{&first, &third}));
    EXPECT_EQ(m->GetUnlockedRecipes(), (std::vector<Recipe*>{&first, &third}));
    EXPECT_EQ(&m->GetRecipes(), &m->recipes);
    // The fourth record shares only id and name with the first, while its ingredients, level, type
    // and unlocked flag differ, and it still counts as equal. The third agrees in all of those but
    // has another id and name, and does not.
    EXPECT_TRUE(first.Equals(m->recipes[3]));
    EXPECT_FALSE(first.Equals(third));
}

TEST(RecipeSavedFlags, LoadAppliesKnownIdsAndSkipsUnknownOnes) {
    World world;
    RecipeManager* m = MakeManager(world);
    AddRecipe(*m, 1, {IT::Milk}, true);
    AddRecipe(*m, 2, {IT::Milk});
    AddRecipe(*m, 3, {IT::Milk});
    testing_support::LogCapture log;
    // Each entry holds the id, the unlocked flag and the tutorial flag. The entries are out of
    // catalogue order, so they must be matched by id and not by position. The one for recipe 1
    // locks a recipe authored as unlocked: a saved flag wins in both directions.
    m->LoadRecipeManagerData({{2, true, true}, {404, true, true}, {1, false, true}});
    EXPECT_FALSE(m->recipes[0].isUnlocked);
    EXPECT_TRUE(m->recipes[0].ReciepTutorialFinished());
    EXPECT_TRUE(m->recipes[1].isUnlocked);
    EXPECT_TRUE(m->recipes[1].ReciepTutorialFinished());
    EXPECT_FALSE(m->recipes[2].isUnlocked);  // not in the save: keeps its authored flags
    EXPECT_FALSE(m->recipes[2].ReciepTutorialFinished());
    // The unknown id 404 is dropped without a log line.
    EXPECT_TRUE(log.lines().empty());
}

TEST(RecipeSavedFlags, UpdateRecipeInfoCopiesBothFlagsOntoTheCatalogueRecord) {
    World world;
    RecipeManager* m = MakeManager(world);
    AddRecipe(*m, 1, {IT::Milk});
    AddRecipe(*m, 2, {IT::Milk});
    // A separate Recipe, not a reference into the catalogue, so the flags can reach the stored
    // record only through the call.
    Recipe order;
    order.recipeID = 2;
    order.isUnlocked = true;
    order.SetReciepTutorialFinished(true);
    m->UpdateRecipeInfo(order);
    EXPECT_TRUE(m->recipes[1].isUnlocked);
    EXPECT_TRUE(m->recipes[1].ReciepTutorialFinished());
    EXPECT_FALSE(m->recipes[0].isUnlocked);
    order.recipeID = 77;  // no such recipe: nothing changes
    // The flag is flipped so that a write landing on recipe 2 by mistake would show in the last
    // check.
    order.isUnlocked = false;
    m->UpdateRecipeInfo(order);
    EXPECT_TRUE(m->recipes[1].isUnlocked);
}

TEST(RecipeManagerSingleton, IsBoundToItsScene) {
    World world;
    // The builder runs again on each load of scene 1, so the second load brings a manager of its
    // own.
    world.RegisterScene(1, "play", [](World& w) { w.CreateObject("Recipes")->AddComponent<RecipeManager>(); });
    world.LoadScene(1);
    RecipeManager* first = RecipeManager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->gameObject().survivesSceneLoad());
    world.LoadScene(1);
    RecipeManager* second = RecipeManager::instance();
    EXPECT_NE(second, nullptr);
    // Exactly one manager means the first went with its scene. `first` must not be dereferenced
    // after the second load.
    EXPECT_EQ(world.FindObjectsOfType<RecipeManager>().size(), 1u);
}

}  // namespace
