// The default links of the core to the other subsystems. A subsystem that is not part of this build
// yet is answered with a debug line, so a run without it still shows what the flow asked for.
#include "core/CoreLinks.h"

#include <string>

#include "platform/Log.h"
#include "platform/World.h"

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

Links& Current() {
    static Links table = DefaultLinks();
    return table;
}
const bool resetHook = (platform::World::AddRunResetHook([] { Current() = DefaultLinks(); }), true);

}  // namespace

Links& links() {
    (void)resetHook;
    return Current();
}

Links DefaultLinks() {
    Links l;
    l.togglePanel = [](PanelType panel, bool show) {
        platform::Log::Debug(std::string("Panel requested: ") + PanelName(panel) + (show ? " (shown)" : " (hidden)"));
    };
    l.startCustomers = [] { platform::Log::Debug("Customers requested to start arriving"); };
    l.updateCustomerUI = [](float) {};
    l.updateXPUI = [](float, int, int, int, int) {};
    l.initMoneyBunch = [](platform::Vector3, int, float) {};
    l.creditMoneyInFlight = [] {};
    l.setMainCameraFieldOfView = [](float) { return false; };
    l.currentMoney = [] { return 0.0f; };
    l.recipeRecords = [] { return std::vector<RecipeData>{}; };
    l.ingredientRecords = [] { return std::vector<IngredientData>{}; };
    l.customerRecord = [] { return std::optional<CustomerManagerData>{}; };
    l.loadRecipes = [](const std::vector<RecipeData>&) {};
    l.loadIngredients = [](const std::vector<IngredientData>&) {};
    l.loadCustomers = [](const CustomerManagerData&) {};
    return l;
}

}  // namespace core_links
