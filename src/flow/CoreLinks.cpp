// The default links of the core to the other subsystems. Each call goes to the subsystem's manager
// when the scene has one; a scene without it (a test scene, a reduced set-up) gets a debug line for
// the requests that matter to the flow instead of a temporary manager with nothing to drive.
#include "flow/CoreLinks.h"

#include <string>

#include "customers/CustomerManager.h"
#include "economy/MoneyBunchManager.h"
#include "economy/MoneyManager.h"
#include "ingredients/IngredientManager.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "core/LinkTable.h"
#include "platform/World.h"
#include "recipes/RecipeManager.h"
#include "ui/MenuManager.h"

namespace core_links {
namespace {

const char* PanelName(PanelType p) {
    switch (p) {
        case PanelType::Menu: return "menu";
        case PanelType::GamePlay: return "play";
        case PanelType::GameOver: return "game over";
        case PanelType::GameFinished: return "day finished";
    }
    return "unknown";
}

/// The scene's manager of class T through its accessor, or nullptr when the scene has none.
template <class T>
T* InScene() {
    if (!platform::World::Current().template FindObjectOfType<T>()) return nullptr;
    return T::instance();
}

}  // namespace

Links& links() { return LinkTable<Links, &DefaultLinks>(); }

Links DefaultLinks() {
    Links l;
    l.togglePanel = [](PanelType panel, bool show) {
        platform::Log::Debug(std::string("Panel requested: ") + PanelName(panel) + (show ? " (shown)" : " (hidden)"));
        if (MenuManager* menu = InScene<MenuManager>()) menu->TogglePanel(panel, show);
    };
    l.startCustomers = [] {
        if (CustomerManager* customers = InScene<CustomerManager>())
            customers->OnStart();
        else
            platform::Log::Debug("Customers requested, but the scene has no customer manager");
    };
    l.updateCustomerUI = [](float percentage) {
        if (MenuManager* menu = InScene<MenuManager>()) menu->UpdateCustomerUI(percentage);
    };
    l.updateXPUI = [](float sliderValue, int level, int xp, int maxXp, int day) {
        if (MenuManager* menu = InScene<MenuManager>()) menu->UpdateXPUI(sliderValue, level, xp, maxXp, day);
    };
    l.initMoneyBunch = [](platform::Vector3 position, int amount, float moneyValue) {
        if (MoneyBunchManager* decks = InScene<MoneyBunchManager>())
            decks->InitMoneyBunch(position, amount, moneyValue);
        else
            platform::Log::Debug("Reward of " + std::to_string(amount) + " money decks, but the scene has no deck spawner");
    };
    l.creditMoneyInFlight = [] {
        if (MoneyBunchManager* decks = InScene<MoneyBunchManager>()) decks->CreditPendingRewards();
    };
    l.setMainCameraFieldOfView = [](float degrees) {
        platform::Camera* camera = platform::Camera::main();
        if (!camera) return false;
        camera->fieldOfView = degrees;
        // The money decks fly to a point placed through the camera: it moves with the new view.
        if (MenuManager* menu = InScene<MenuManager>()) menu->PlaceMoneyCollectPoint();
        return true;
    };

    l.currentMoney = [] {
        MoneyManager* money = InScene<MoneyManager>();
        return money ? money->currentMoney : 0.0f;
    };
    l.moneyInFlight = [] {
        MoneyBunchManager* decks = InScene<MoneyBunchManager>();
        return decks ? decks->PayInFlight() : 0.0f;
    };
    l.recipeRecords = [] {
        std::vector<RecipeData> out;
        if (RecipeManager* recipes = InScene<RecipeManager>())
            for (const Recipe& r : recipes->recipes)
                out.push_back(RecipeData{r.recipeID, r.isUnlocked, r.ReciepTutorialFinished()});
        return out;
    };
    l.ingredientRecords = [] {
        std::vector<IngredientData> out;
        if (IngredientManager* ingredients = InScene<IngredientManager>())
            for (const Ingredient& i : ingredients->ingredients)
                out.push_back(IngredientData{i.ingredientType, i.amount});
        return out;
    };
    l.customerRecord = [] {
        CustomerManager* customers = InScene<CustomerManager>();
        return customers ? std::optional<CustomerManagerData>(customers->GetCustomerManagerData()) : std::nullopt;
    };
    l.loadRecipes = [](const std::vector<RecipeData>& records) {
        if (RecipeManager* recipes = InScene<RecipeManager>()) recipes->LoadRecipeManagerData(records);
    };
    l.loadIngredients = [](const std::vector<IngredientData>& records) {
        if (IngredientManager* ingredients = InScene<IngredientManager>()) ingredients->LoadIngredientManagerData(records);
    };
    l.loadCustomers = [](const CustomerManagerData& record) {
        if (CustomerManager* customers = InScene<CustomerManager>()) customers->LoadCustomerManagerData(record);
    };
    return l;
}

}  // namespace core_links
