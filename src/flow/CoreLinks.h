// The calls that the game's core makes into other subsystems (menus, customers, money decks, the
// camera), kept in one replaceable table. The defaults reach the real managers; tests swap single
// entries for recorders so that the flow can be checked without building those subsystems. The
// table is reset to the defaults with every new World.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "core/SharedTypes.h"
#include "core/CustomerManagerData.h"
#include "core/IngredientData.h"
#include "core/RecipeData.h"
#include "platform/Math.h"

namespace core_links {

struct Links {
    /// MenuManager.TogglePanel: shows the panel of `panel` and hides the other three.
    std::function<void(PanelType panel, bool show)> togglePanel;
    /// CustomerManager.OnStart: starts the day's customer spawning.
    std::function<void()> startCustomers;
    /// MenuManager.UpdateCustomerUI: turns the day cursor to the served fraction.
    std::function<void(float percentage)> updateCustomerUI;
    /// MenuManager.UpdateXPUI: the experience bar, level and day texts.
    std::function<void(float sliderValue, int currentLevel, int playerXP, int maxXPPerLevel, int day)> updateXPUI;
    /// MoneyBunchManager.InitMoneyBunch: `amount` decks worth `moneyValue` each around `position`.
    std::function<void(platform::Vector3 position, int amount, float moneyValue)> initMoneyBunch;
    /// Credits the money still on its way (decks in flight, rewards waiting) before the next-day reload.
    std::function<void()> creditMoneyInFlight;
    /// Sets the main camera's field of view and places the money collect point again for it; false
    /// when the scene has no main camera.
    std::function<bool(float degrees)> setMainCameraFieldOfView;

    // ---- the save's records ----
    /// MoneyManager.currentMoney.
    std::function<float()> currentMoney;
    /// What the money decks in flight and the rewards waiting to spawn will still add to the balance.
    std::function<float()> moneyInFlight;
    /// One record per catalogue recipe (RecipeManager.recipes), catalogue order.
    std::function<std::vector<RecipeData>()> recipeRecords;
    /// One record per catalogue ingredient (IngredientManager.ingredients), catalogue order.
    std::function<std::vector<IngredientData>()> ingredientRecords;
    /// CustomerManager.GetCustomerManagerData; nullopt when there is no customer manager.
    std::function<std::optional<CustomerManagerData>()> customerRecord;
    /// RecipeManager.LoadRecipeManagerData.
    std::function<void(const std::vector<RecipeData>&)> loadRecipes;
    /// IngredientManager.LoadIngredientManagerData.
    std::function<void(const std::vector<IngredientData>&)> loadIngredients;
    /// CustomerManager.LoadCustomerManagerData.
    std::function<void(const CustomerManagerData&)> loadCustomers;
};

/// The table in use.
Links& links();
/// The table that reaches the real managers.
Links DefaultLinks();

inline void TogglePanel(PanelType panel, bool show) { links().togglePanel(panel, show); }
inline void StartCustomers() { links().startCustomers(); }
inline void UpdateCustomerUI(float percentage) { links().updateCustomerUI(percentage); }
inline void UpdateXPUI(float sliderValue, int level, int xp, int maxXp, int day) {
    links().updateXPUI(sliderValue, level, xp, maxXp, day);
}
inline void InitMoneyBunch(platform::Vector3 position, int amount, float moneyValue) {
    links().initMoneyBunch(position, amount, moneyValue);
}
inline void CreditMoneyInFlight() { links().creditMoneyInFlight(); }
inline bool SetMainCameraFieldOfView(float degrees) { return links().setMainCameraFieldOfView(degrees); }

}  // namespace core_links
