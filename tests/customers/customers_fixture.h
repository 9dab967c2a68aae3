// A small play area for the customer tests: a recipe catalogue, the progression, the tween service
// and a customer manager built from plain values, with recorders on the customers' outside calls.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/GameplayManager.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupGrabController.h"
#include "cups/CupHolder.h"
#include "cups/CupTemplates.h"
#include "customers/CustomerBuilders.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "recipes/Ingredient.h"
#include "platform/World.h"
#include "recipes/RecipeManager.h"
#include "scenes/Wiring.h"
#include "ui/MenuManager.h"
#include "ui/RecipeUI.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"

namespace customers_test {

constexpr float kDt = 1.f / 60.f;

class CustomersTest : public ::testing::Test {
protected:
    platform::World world{11};
    RecipeManager* recipes = nullptr;
    GameplayManager* gameplay = nullptr;
    CustomerManager* manager = nullptr;
    CupControllerManager* cups = nullptr;
    MenuManager* menu = nullptr;
    CupHolder* spareCupHolder = nullptr;    // where the cup supply puts a spare cup
    std::vector<platform::Vector3> served;  // where each serve's pay came from, in order
    std::deque<Ingredient> ingredientCatalogue;

    void SetUp() override {
        recipes = world.CreateObject("RecipeManager")->AddComponent<RecipeManager>();
        gameplay = world.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
        world.CreateObject("CoroutineUtils")->AddComponent<CoroutineUtils>();
        // The cup supply, wired as in the game: a serving holder's offer reaches the customers.
        cups = world.CreateObject("CupControllerManager")->AddComponent<CupControllerManager>();
        WireScene(world);
        // The pay of a serve, recorded where the game would throw money decks.
        gameplay->payOut.Fill([this](platform::Vector3 at, int, float) { served.push_back(at); });
        // The menus, with just the card that introduces a recipe.
        menu = world.CreateObject("MenuManager")->AddComponent<MenuManager>();
        platform::GameObject* card = world.CreateObject("Recipe Card");
        card->SetActive(false);
        menu->popUpRecipeUIHolder = *card;
        menu->popUpRecipeUI = *card->AddComponent<RecipeUI>();
        menu->popUpRecipeUI->recipeNameText = *world.CreateObject("Card Name")->AddComponent<platform::Text>();
        // The cup supply, with one medium cup model and the holder a spare cup goes to.
        CupDesign medium;
        medium.cupType = CupType::MediumCup;
        cups->cupModels.push_back(CupModel{CupType::MediumCup, MakeCupTemplate(medium), {}});
        HolderDesign spare;
        spare.name = "Spawn Holder";
        spare.cupHolderType = CupHolderType::SavingHolder;
        spare.position = {-3, 1, -1};
        spareCupHolder = MakeCupHolder(world, spare);
        cups->spawnCupHolder = *spareCupHolder;
    }

    /// The recipe on the card that introduces a recipe, "" while the card is hidden.
    std::string RecipeCardShown() const {
        return menu->popUpRecipeUIHolder->activeSelf() ? menu->popUpRecipeUI->recipeNameText->text : "";
    }

    /// Entry 0 is never ordered; with two entries every order is for entry 1.
    Recipe& AddRecipe(int id, const std::string& name, std::vector<IngredientType> list) {
        Recipe& r = recipes->recipes.emplace_back();
        r.recipeID = id;
        r.recipeName = name;
        r.recipeSprite = "recipe_" + name;
        r.price = 10;
        r.cupType = CupType::MediumCup;
        r.requiredIngredientTypes = std::move(list);
        return r;
    }

    Ingredient& IngredientOf(IngredientType type) {
        for (Ingredient& i : ingredientCatalogue)
            if (i.ingredientType == type) return i;
        Ingredient& i = ingredientCatalogue.emplace_back();
        i.ingredientType = type;
        i.ingredientName = "ingredient " + std::to_string(static_cast<int>(type));
        return i;
    }

    /// A line of `count` spots one unit apart from z = 0 toward the counter at +z; waiting places
    /// from `firstCanWait`; ordering and take-order spots are the last two.
    static LineSetup Line(int routeID, bool unlocked, int count, int firstCanWait, float x = 0) {
        return MakeStraightLine(routeID, unlocked, {x, 0, 0}, {0, 0, 1}, count, firstCanWait);
    }

    CustomersSetup Setup(std::vector<LineSetup> lines) {
        CustomersSetup s;
        s.lines = std::move(lines);
        s.exitPoints = {{0, 0, -6}};
        return s;
    }

    /// Builds the manager and runs the first frame (lines listed, signs priced).
    CustomerManager* Build(const CustomersSetup& setup) {
        manager = BuildCustomerManager(world, setup);
        world.Step(kDt);
        return manager;
    }

    CustomerController* Customer(int i) const { return manager->customerPool.at(i).Get(); }

    /// A cup holding `contents`, standing on a serving holder of line index `routeIndex`.
    CupController* CupOnServingHolder(std::vector<IngredientType> contents, int routeIndex = 0,
                                      const std::string& holderName = "Serving Holder") {
        platform::GameObject* holderGo = world.CreateObject(holderName);
        auto* holder = holderGo->AddComponent<CupHolder>();
        holder->cupHolderType = CupHolderType::ServingHolder;
        holder->routeIndex = routeIndex;
        platform::GameObject* cupGo = world.CreateObject("Cup");
        auto* cup = cupGo->AddComponent<CupController>();
        auto* grab = cupGo->AddComponent<CupGrabController>();
        cup->_grabController = *grab;
        for (IngredientType t : contents) cup->ingredients.push_back(&IngredientOf(t));
        holder->isOccupied = true;
        holder->currentCupController = *cup;
        cup->currCupHolder = *holder;
        return cup;
    }

    void Frames(int n) { testing_support::StepFrames(world, n, kDt); }
    void Seconds(double s) { testing_support::StepSeconds(world, s, kDt); }
};

}  // namespace customers_test
