// A whole day of the shipped play scene, played by a script: every customer is served the right
// drink, made on a working holder and put on the line's serving holder, and the day ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupHolder.h"
#include "cups/CupTemplates.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "ingredients/IngredientManager.h"
#include "recipes/RecipeManager.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

namespace {

using platform::Vector3;

// Plays one full day of the play scene without a person. The test loads the scene, adds a counter
// when there is none and starts the game, then alternates one scripted action with one world step
// until the day is finished or a frame limit runs out. The script handles one drink at a time,
// taking it from a waiting customer's recipe through the working holder and the pours to that
// line's serving holder. Holders and managers are looked up in the world, so the scene has to be
// built and stepped before the script acts.
constexpr float kDt = 1.f / 30.f;

// Returns the first match, or null when there is none. The route index is compared only for
// serving holders; for other types it is ignored, so a working holder is found with the default of
// -1.
CupHolder* FindHolder(platform::World& world, CupHolderType type, int routeIndex = -1) {
    for (CupHolder* h : world.FindObjectsOfType<CupHolder>())
        if (h->cupHolderType == type && (type != CupHolderType::ServingHolder || h->routeIndex == routeIndex)) return h;
    return nullptr;
}

HolderDesign Holder(const std::string& name, CupHolderType type, int32_t routeIndex, Vector3 position) {
    HolderDesign h;
    h.name = name;
    h.cupHolderType = type;
    h.routeIndex = routeIndex;
    h.position = position;
    return h;
}

/// The counter, when the scene does not bring one: the cup supply with a template per size, its spawn
/// holder, a working holder and a serving holder in front of each line.
void BuildCounterIfMissing(platform::World& world) {
    if (world.FindObjectOfType<CupControllerManager>()) return;
    std::vector<IngredientType> all;
    // Casts each number from 0 up to WarmMilk, so it relies on the enum values being contiguous.
    // An ingredient placed after WarmMilk would be left out of the templates' allowed list.
    for (int t = 0; t <= static_cast<int>(IngredientType::WarmMilk); ++t) all.push_back(static_cast<IngredientType>(t));
    platform::GameObject* go = world.CreateObject("CupControllerManager");
    // Kept inactive until the templates and the holders are in place, so that the supply does not
    // start up half filled; the last line of the function switches it on.
    go->SetActive(false);
    auto* supply = go->AddComponent<CupControllerManager>();
    const std::pair<CupType, int> sizes[] = {{CupType::SmallCup, 4}, {CupType::MediumCup, 6}, {CupType::LargeCup, 8}};
    for (auto [size, layers] : sizes) {
        CupDesign design;
        design.cupType = size;
        design.liquidBlandShapesAmount = layers;
        design.ingredientsThatCanBeAdded = all;
        supply->cupModels.push_back({size, MakeCupTemplate(design), {}});
    }
    supply->spawnCupHolder = MakeCupHolder(world, Holder("SpawnHolder", CupHolderType::SavingHolder, -1, {-3, 1, -1}));
    MakeCupHolder(world, Holder("WorkingHolder", CupHolderType::WorkingHolder, -1, {-1, 1, -1}));
    const auto& routes = CustomerManager::instance()->customerRoutes;
    for (size_t i = 0; i < routes.size(); ++i) {
        // Only x is taken from the ordering spot, while height and depth are fixed: an ordering
        // spot at x = 3 puts the holder at (3, 1, 0.5).
        const Vector3 order = routes[i]->spots[routes[i]->orderingSpotIndex].position;
        CupHolder* h = MakeCupHolder(world, Holder("ServingHolder" + std::to_string(i), CupHolderType::ServingHolder,
                                                   static_cast<int32_t>(i), {order.x, 1, 0.5f}));
        routes[i]->cupHolder = &h->gameObject();
        h->gameObject().SetActive(routes[i]->unlocked);
    }
    go->SetActive(true);
}

/// The player's hands: one drink at a time, for the customer waiting longest at an ordering spot.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(platform::World& world) : world_(world) {}

    // Does at most one thing per call. For a recipe of two ingredients, one call fetches the cup,
    // later calls pour index 0 and then index 1, with waits while a pour runs, and once next_ is 2
    // the cup goes to the serving holder.
    void Act() {
        CupController* cup = cup_.Get();
        if (!cup) {
            Start();
            return;
        }
        if (cup->isBeingFilled) return;  // a pour runs
        if (next_ < recipe_->requiredIngredientTypes.size()) {
            Ingredient* ingredient = IngredientManager::instance()->GetIngredientByType(recipe_->requiredIngredientTypes[next_]);
            ASSERT_NE(ingredient, nullptr);
            ASSERT_TRUE(cup->GetIfCupCanBeFilled(static_cast<float>(ingredient->blandShapeAmount)));
            ASSERT_TRUE(cup->CanAddIngredient(ingredient->ingredientType));
            cup->AddIngredient(*ingredient);
            ++next_;
            return;
        }
        CupHolder* serving = FindHolder(world_, CupHolderType::ServingHolder, routeIndex_);
        ASSERT_NE(serving, nullptr);
        // cup_ stays set, so the next frame tries this same placement again and no new drink is
        // begun.
        if (serving->isOccupied) return;  // the last cup is still being taken
        ASSERT_TRUE(serving->TryToPlaceCup(*cup));
        ++served_;
        cup_.Reset();
    }
    int drinksMade() const { return served_; }

private:
    // Takes the first line, in index order, whose ordering spot holds an unserved customer waiting
    // for an order. With no such customer, or with the working holder taken, cup_ stays null and
    // the next frame tries again. cup_ is set last, after the cup stands on the working holder, so
    // Act does not pour into a cup that could not be placed.
    void Start() {
        CustomerManager* customers = CustomerManager::instance();
        for (size_t i = 0; i < customers->customerRoutes.size(); ++i) {
            const CustomerRoute& line = *customers->customerRoutes[i];
            CustomerController* c = line.spots[line.orderingSpotIndex].GetCustomerController();
            if (!c || c->currentState != CustomerState::WaitingForOrder || c->hasBeenServed) continue;
            CupHolder* working = FindHolder(world_, CupHolderType::WorkingHolder);
            ASSERT_NE(working, nullptr);
            if (working->isOccupied) return;
            recipe_ = c->orderingRecipe.Get();
            ASSERT_NE(recipe_, nullptr);
            CupController* cup = CupControllerManager::instance()->RequestCup(recipe_->cupType);
            ASSERT_NE(cup, nullptr);
            ASSERT_TRUE(working->TryToPlaceCup(*cup));
            cup_ = *cup;
            next_ = 0;
            routeIndex_ = static_cast<int>(i);
            return;
        }
    }

    platform::World& world_;
    platform::Ref<CupController> cup_;
    Recipe* recipe_ = nullptr;
    size_t next_ = 0;
    int routeIndex_ = 0;
    int served_ = 0;
};

TEST(CustomersDay, AScriptedPlayerServesEveryCustomerAndTheDayEnds) {
    testing_support::TempDir dir;
    platform::World world(21, dir.path());
    ASSERT_TRUE(BuildPlayScene(world, DefaultScenesDir()).ok());
    world.Step(kDt);
    BuildCounterIfMissing(world);
    world.Step(kDt);
    GameplayManager* gameplay = GameplayManager::instance();
    const int customers = gameplay->clientsPerDay;
    ASSERT_GE(customers, 1);

    GameManager::instance()->StartGame();
    ScriptedPlayer player(world);
    int frames = 0;
    // This is 40 seconds of play per customer, about 1200 frames at 30 a second, so 10 customers
    // get about 12000. A day that gets stuck leaves the loop here and then fails the state check
    // below.
    const int limit = static_cast<int>(customers * 40 / kDt);  // far more than a day needs
    while (GameManager::instance()->gameState != GameState::GameFinished && frames < limit) {
        player.Act();
        // A failed ASSERT inside Act or Start returns only from that method, so the test has to
        // stop itself.
        if (::testing::Test::HasFatalFailure()) return;
        world.Step(kDt);
        ++frames;
    }
    EXPECT_EQ(GameManager::instance()->gameState, GameState::GameFinished);
    EXPECT_EQ(player.drinksMade(), customers);
    EXPECT_EQ(gameplay->customersServed, customers);
    EXPECT_EQ(gameplay->perfectServes(), customers) << "every drink was the one ordered";
    CustomerManager* manager = CustomerManager::instance();
    EXPECT_EQ(manager->totalSpawnedCustomersCount, customers);
    EXPECT_TRUE(manager->customersOrders.empty());
}

}  // namespace
