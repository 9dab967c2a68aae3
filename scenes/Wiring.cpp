// Who answers each upward call. The cups' calls reach the customers' manager through its accessor
// when made; the flow's calls reach the scene's manager found here, through a handle, and a hook
// whose callee the scene lacks stays unfilled (its owner says so where it matters).
#include "scenes/Wiring.h"

#include "customers/CustomerManager.h"
#include "economy/MoneyBunchManager.h"
#include "economy/MoneyManager.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "flow/SessionManager.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/ProductFlight.h"
#include "machines/Machine.h"
#include "input/FirstDayGuide.h"
#include "ui/DaySummary.h"
#include "ui/PauseMenu.h"
#include "ui/MenuManager.h"

#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/MilkCupController.h"
#include "customers/CustomerManager.h"
#include "effects/EffectsManager.h"
#include "recipes/CustomerOrder.h"

namespace {

// Joins managers that call with managers that answer by storing small forwarding functions in the
// callers' hooks. WireScene drives it: cups and products come first because they need no scene
// lookup, then one Callees set is gathered and handed to the functions that wire the flow and the
// interface. The forwarding functions that use that set hold handles and resolve them again at
// every call, so an answering manager that has gone by then turns the call into nothing or into a
// neutral value. The search sees only what is already in the world, so owners and answering
// managers must be created before WireScene runs.
void WireCups(CupControllerManager& cups) {
    // The customers' manager is looked up inside the function, when a cup calls, so wiring the
    // cups does not itself need one in the world.
    cups.serveClient.Fill([](int32_t routeIndex, CupController& cup) {
        return CustomerManager::instance()->TryToServeClient(routeIndex, &cup);
    });
    cups.nextOrder.Fill([] { return CustomerManager::instance()->GetNextOrderRecipe(); });
    cups.ingredientEffect.Fill(
        [](EffectType type, platform::Vector3 atPos, platform::Vector3 rot, const Ingredient& ingredient) {
            // Effects are optional: with no effects manager the request is dropped and the caller
            // carries on.
            if (EffectsManager* effects = EffectsManager::Instance()) effects->RequestEffect(type, atPos, rot, &ingredient);
        });
}

/// Every machine's and the milk jug's product flies to its shelf button.
void WireProducts(platform::World& world) {
    // This captures nothing, so the same function can be given to machines and milk jugs alike.
    const auto fly = [](const Ingredient& ingredient, MachineType machineType, platform::Vector3 worldStart) {
        product_flight::FlyProduct(&ingredient, machineType, worldStart);
    };
    // The true argument includes inactive machines, so one that is switched on later already has
    // its hook filled.
    for (Machine* machine : world.FindObjectsOfType<Machine>(true)) machine->productReady.Fill(fly);
    for (MilkCupController* jug : world.FindObjectsOfType<MilkCupController>(true)) jug->productReady.Fill(fly);
}

/// The scene's objects that answer the flow's calls; an absent one is an empty handle.
struct Callees {
    platform::Ref<MenuManager> menu;
    platform::Ref<CustomerManager> customers;
    platform::Ref<MoneyManager> money;
    platform::Ref<MoneyBunchManager> decks;
    platform::Ref<IngredientManager> ingredients;

    // Each lookup happens once, here. A manager added to the world afterwards is not reached until
    // the scene is wired again.
    explicit Callees(platform::World& world)
        : menu(world.FindObjectOfType<MenuManager>()),
          customers(world.FindObjectOfType<CustomerManager>()),
          money(world.FindObjectOfType<MoneyManager>()),
          decks(world.FindObjectOfType<MoneyBunchManager>()),
          ingredients(world.FindObjectOfType<IngredientManager>()) {}
};

// The outer test decides whether a hook is filled at all; the inner one runs at each call, for a
// manager that has gone since. Each function captures its own copy of a handle, because the
// Callees set is local to WireScene and no longer exists when the hooks are called.
void WireGame(GameManager& game, const Callees& c) {
    if (c.menu)
        game.showPanel.Fill([menu = c.menu](PanelType panel, bool show) {
            if (MenuManager* m = menu.Get()) m->TogglePanel(panel, show);
        });
    if (c.customers)
        game.startCustomers.Fill([customers = c.customers] {
            if (CustomerManager* m = customers.Get()) m->OnStart();
        });
    if (c.decks)
        game.creditMoneyInFlight.Fill([decks = c.decks] {
            if (MoneyBunchManager* m = decks.Get()) m->CreditPendingRewards();
        });
}

void WireGameplay(GameplayManager& gameplay, const Callees& c) {
    if (c.decks)
        gameplay.payOut.Fill([decks = c.decks](platform::Vector3 position, int amount, float moneyValue) {
            if (MoneyBunchManager* m = decks.Get()) m->InitMoneyBunch(position, amount, moneyValue);
        });
    // One test covers both hooks because the same menus answer them. They do not depend on the
    // money bunches, so a scene without those still shows progress.
    if (c.menu) {
        gameplay.showServedFraction.Fill([menu = c.menu](float percentage) {
            if (MenuManager* m = menu.Get()) m->UpdateCustomerUI(percentage);
        });
        gameplay.showXP.Fill([menu = c.menu](float slider, int level, int xp, int maxXp, int day) {
            if (MenuManager* m = menu.Get()) m->UpdateXPUI(slider, level, xp, maxXp, day);
        });
    }
}

void WireSession(SessionManager& session, const Callees& c) {
    if (c.menu)
        session.cameraViewChanged.Fill([menu = c.menu] {
            if (MenuManager* m = menu.Get()) m->PlaceMoneyCollectPoint();
        });
}

// The hooks run in two directions: four return the present state and two hand loaded records back
// to their managers. Each pair or single hook depends only on its own manager, so a scene may have
// some of them and not the others.
void WireData(DataManager& data, const Callees& c) {
    if (c.money)
        data.currentMoney.Fill([money = c.money] {
            MoneyManager* m = money.Get();
            // A manager that has gone reads as 0, which the caller cannot tell from an empty
            // purse.
            return m ? m->currentMoney : 0.0f;
        });
    if (c.decks)
        data.moneyInFlight.Fill([decks = c.decks] {
            MoneyBunchManager* m = decks.Get();
            // Money still in flight is reported apart from the current money; nothing here adds
            // the two.
            return m ? m->PayInFlight() : 0.0f;
        });
    if (c.ingredients) {
        data.ingredientRecords.Fill([ingredients = c.ingredients] {
            // Only type and amount are copied from each ingredient. The list stays empty when the
            // manager has gone, just as when it holds no ingredients.
            std::vector<IngredientData> out;
            if (IngredientManager* m = ingredients.Get())
                for (const Ingredient& i : m->ingredients) out.push_back(IngredientData{i.ingredientType, i.amount});
            return out;
        });
        data.loadIngredients.Fill([ingredients = c.ingredients](const std::vector<IngredientData>& records) {
            if (IngredientManager* m = ingredients.Get()) m->LoadIngredientManagerData(records);
        });
    }
    if (c.customers) {
        data.customerRecord.Fill([customers = c.customers] {
            CustomerManager* m = customers.Get();
            // The optional type is spelled out because the record and nullopt have no common type
            // for the conditional. An empty optional means that no manager answered, which differs
            // from a record with nothing in it.
            return m ? std::optional<CustomerManagerData>(m->GetCustomerManagerData()) : std::nullopt;
        });
        data.loadCustomers.Fill([customers = c.customers](const CustomerManagerData& record) {
            if (CustomerManager* m = customers.Get()) m->LoadCustomerManagerData(record);
        });
    }
}

void WireInterface(platform::World& world, const Callees& c) {
    for (MenuManager* menu : world.FindObjectsOfType<MenuManager>(true))
        menu->ingredientOfType.Fill(
            [](IngredientType type) { return IngredientManager::instance()->GetIngredientByType(type); });
    // Without a money manager the summaries' hook stays unfilled; with one that has gone since,
    // the hook answers nullopt instead of a text for zero income.
    if (c.money)
        for (DaySummary* summary : world.FindObjectsOfType<DaySummary>(true))
            summary->earnedToday.Fill([money = c.money]() -> std::optional<std::string> {
                const MoneyManager* m = money.Get();
                if (!m) return std::nullopt;
                return m->FormatEveryThirdPower(m->incomeThisDay(), "N0");
            });
    // The pause menu's "show the guide" forgets what the guide taught.
    if (FirstDayGuide* guide = world.FindObjectOfType<FirstDayGuide>(true)) {
        // A handle made here is copied into each pause menu's function, since the raw pointer
        // could outlive the guide.
        platform::Ref<FirstDayGuide> g = *guide;
        for (PauseMenu* pause : world.FindObjectsOfType<PauseMenu>(true))
            pause->showGuideAgain.Fill([g] {
                if (FirstDayGuide* shown = g.Get()) shown->ShowAgain();
            });
    }
}

}  // namespace

void WireScene(platform::World& world) {
    for (CupControllerManager* cups : world.FindObjectsOfType<CupControllerManager>(true)) WireCups(*cups);
    WireProducts(world);
    // Built once and shared by the loops below, so the hooks filled from it reach the same
    // managers however many owners the scene has.
    const Callees callees(world);
    for (GameManager* game : world.FindObjectsOfType<GameManager>(true)) WireGame(*game, callees);
    for (GameplayManager* gameplay : world.FindObjectsOfType<GameplayManager>(true)) WireGameplay(*gameplay, callees);
    for (SessionManager* session : world.FindObjectsOfType<SessionManager>(true)) WireSession(*session, callees);
    for (DataManager* data : world.FindObjectsOfType<DataManager>(true)) WireData(*data, callees);
    WireInterface(world, callees);
}
