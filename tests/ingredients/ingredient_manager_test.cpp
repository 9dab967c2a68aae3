// The ingredient catalogue: stock changes and their event, lookups, machine products, the saved
// stock, the drag-image pool and the shelf registry.
#include <gtest/gtest.h>

#include "ingredients/IngredientManager.h"
#include "support/support.h"

using namespace platform;
using IT = IngredientType;

namespace {

// Each test builds its own world and manager, so stock and event counts start fresh. The
// subscription is made after the build and its lambda holds this, so a Fixture must stay where it
// was constructed for as long as its manager can raise events.
struct Fixture {
    World world;
    IngredientManager* manager = nullptr;
    int events = 0;

    Fixture() {
        GameObject* go = world.CreateObject("Ingredients");
        world.BeginBuild();
        manager = go->AddComponent<IngredientManager>();
        world.EndBuild();
        manager->SubscribeIngredientAmountChange([this] { ++events; });
    }
    // Returns a reference to the record inside the catalogue, not a copy. Tests keep such
    // references across further Add calls and read them afterwards, so they rely on records
    // staying at their address while the catalogue grows.
    Ingredient& Add(IT type, int32_t amount, const char* name = "") {
        Ingredient& i = manager->AddCatalogueIngredient();
        i.ingredientType = type;
        i.amount = amount;
        i.ingredientName = name;
        return i;
    }
};

// One row of the table: the stock before, the change and its direction (add true puts in, false
// takes out), then the stock and the number of events expected afterwards. A stock of -1 means
// unlimited, which is why results below zero need care.
struct StockCase {
    int32_t start;
    int32_t change;
    bool add;
    int32_t after;
    int events;
};

class StockTable : public ::testing::TestWithParam<StockCase> {};

// Runs one row on a fresh catalogue with a single record, so the event count belongs to that one
// change alone.
TEST_P(StockTable, ChangesStockAndRaisesTheEvent) {
    const StockCase& c = GetParam();
    Fixture f;
    Ingredient& milk = f.Add(IT::Milk, c.start);
    milk.ChangeIngredientAmount(c.change, c.add);
    EXPECT_EQ(milk.amount, c.after);
    EXPECT_EQ(f.events, c.events);
}

// The clamp at 0 matters because plain arithmetic could land on the unlimited mark: 2 - 3 is -1,
// which would turn an empty shelf into an endless one. At the other end INT32_MAX + 1 would
// overflow, so the stock stays at INT32_MAX. Outside the two unlimited rows the event is raised
// even when the stored number stays the same, as in 0 take 1.
INSTANTIATE_TEST_SUITE_P(
    MinusOneZeroAndBelowZero, StockTable,
    ::testing::Values(StockCase{-1, 1, false, -1, 0},   // unlimited: never changes, no event
                      StockCase{-1, 5, true, -1, 0},
                      StockCase{2, 3, false, 0, 1},     // taking more than there is stops at 0
                      StockCase{0, 1, false, 0, 1},     // taking from none stores 0 and still tells
                      StockCase{0, 1, true, 1, 1},      // a product lands: usable again
                      StockCase{4, 1, false, 3, 1},
                      StockCase{1, -5, true, 0, 1},     // a negative add must not reach -1 (unlimited)
                      StockCase{INT32_MAX, 1, true, INT32_MAX, 1}),
    [](const auto& info) {
        // The test framework accepts letters, digits and underscores in a case name, and names
        // must differ within the suite. Start, direction and change all go in, since the two rows
        // that start at 0 with a change of 1 differ only in _Add and _Take.
        const StockCase& c = info.param;
        return (c.start == -1 ? std::string("Unlimited") : "From" + testing_support::CaseNumber(c.start)) +
               (c.add ? "_Add" : "_Take") + testing_support::CaseNumber(c.change);
    });

// Two records share a type here. The change by type stops at the first match in catalogue order,
// so 2 + 1 gives 3 on the first while the duplicate keeps its 2.
TEST(IngredientStock, ChangeByTypeReachesOnlyTheFirstRecordOfThatType) {
    Fixture f;
    Ingredient& first = f.Add(IT::Espresso, 2);
    Ingredient& second = f.Add(IT::Espresso, 2);
    f.manager->ChangeIngredientAmountByType(IT::Espresso, 1, true);
    EXPECT_EQ(first.amount, 3);
    EXPECT_EQ(second.amount, 2);
    // A type without a record is ignored, with no event: the count of 1 below comes from the
    // espresso change alone.
    f.manager->ChangeIngredientAmountByType(IT::WarmMilk, 1, true);  // not in the catalogue
    EXPECT_EQ(f.events, 1);
    EXPECT_EQ(f.manager->GetIngredientByType(IT::Espresso), &first);
    EXPECT_EQ(f.manager->GetIngredientByType(IT::Sugar), nullptr);
}

// Subscribing from inside a callback changes the list of listeners while it is being gone through.
// That has to work, and the newcomer must not be called for the event already under way.
TEST(IngredientStock, AListenerMaySubscribeAnotherWhileTheEventRuns) {
    Fixture f;
    Ingredient& sugar = f.Add(IT::Sugar, 3);
    int late = 0;
    f.manager->SubscribeIngredientAmountChange([&] {
        if (late == 0) f.manager->SubscribeIngredientAmountChange([&] { ++late; });
    });
    sugar.ChangeIngredientAmount(1, false);
    EXPECT_EQ(late, 0);  // joins from the next change on
    // The listener from the first change now counts itself. If the guard still sees 0 during this
    // event, it subscribes one more, but that one also waits for the next change, so late ends at
    // 1 and not 2.
    sugar.ChangeIngredientAmount(1, false);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(f.events, 2);
}

TEST(IngredientLookups, LevelsAndTheCatalogueItself) {
    Fixture f;
    Ingredient& a = f.Add(IT::Milk, -1);
    a.level = 2;
    f.Add(IT::Sugar, -1);
    Ingredient& c = f.Add(IT::BlueBerry, -1);
    c.level = 2;
    // The result holds pointers to the catalogue's own records in catalogue order. Sugar, whose
    // level was left at its default, is passed over.
    EXPECT_EQ(f.manager->GetIngredientsByLevel(2), (std::vector<Ingredient*>{&a, &c}));
    EXPECT_TRUE(f.manager->GetIngredientsByLevel(7).empty());
    // Compares addresses: both getters hand out the catalogue container itself, so a change made
    // through either is a change to the real stock.
    EXPECT_EQ(&f.manager->GetIngredients(), &f.manager->ingredients);
    EXPECT_EQ(&f.manager->GetAllIngredients(), &f.manager->ingredients);
}

TEST(IngredientProducts, TheFirstInteractionForAMachineWins) {
    Fixture f;
    Ingredient& beans = f.Add(IT::CoffeeBeans, -1);
    // Two entries name the coffee machine. The search takes the earlier one, so the order of this
    // list decides the product and WarmMilk is never reached.
    beans.machineInteractions = {{MachineType::Blender, IT::BlueBerrySmothie},
                                 {MachineType::CoffeeMachine, IT::Espresso},
                                 {MachineType::CoffeeMachine, IT::WarmMilk}};
    Ingredient& espresso = f.Add(IT::Espresso, 0);
    bool didFind = false;
    EXPECT_EQ(f.manager->GetIngredientTypeResult(&beans, MachineType::CoffeeMachine, didFind), IT::Espresso);
    EXPECT_TRUE(didFind);
    // This variant goes one step further than the type lookup: it finds the product's type, then
    // the catalogue record of that type, and returns a pointer to that record.
    EXPECT_EQ(f.manager->GetIngredientResult(&beans, MachineType::CoffeeMachine, didFind), &espresso);
    EXPECT_TRUE(didFind);
    // The blender's product has no catalogue record here.
    EXPECT_EQ(f.manager->GetIngredientResult(&beans, MachineType::Blender, didFind), nullptr);
    // The interaction exists, but its product has no record, so the result counts as not found.
    // The flag was true from the call before, which shows that a failed lookup writes it too and
    // does not leave the old value.
    EXPECT_FALSE(didFind);
    // On failure the returned type is CoffeeBeans, which is also a real ingredient. A caller has
    // to read didFind and cannot tell a miss from the returned type. A null ingredient takes the
    // same way out.
    EXPECT_EQ(f.manager->GetIngredientTypeResult(&espresso, MachineType::CoffeeMachine, didFind), IT::CoffeeBeans);
    EXPECT_FALSE(didFind);
    EXPECT_EQ(f.manager->GetIngredientTypeResult(nullptr, MachineType::Blender, didFind), IT::CoffeeBeans);
    EXPECT_FALSE(didFind);
}

// Saved entries are matched to records by type. Entries without a matching record are dropped, and
// a record without an entry keeps the stock it had, as the smoothie keeps 4.
TEST(IngredientSave, LoadOverwritesKnownTypesSkipsUnknownOnesAndRaisesNothing) {
    Fixture f;
    Ingredient& milk = f.Add(IT::Milk, -1);
    Ingredient& espresso = f.Add(IT::Espresso, 0);
    Ingredient& first = f.Add(IT::WarmMilk, 0);
    Ingredient& second = f.Add(IT::WarmMilk, 0);
    Ingredient& smoothie = f.Add(IT::BlueBerrySmothie, 4);  // added after the save: keeps its stock
    f.manager->LoadIngredientManagerData({{IT::Milk, -1},
                                          {IT::Espresso, 7},
                                          {static_cast<IT>(42), 9},  // a type this game does not know
                                          {IT::Sugar, 3},            // a type not in this catalogue
                                          {IT::WarmMilk, 2}});
    EXPECT_EQ(milk.amount, -1);
    EXPECT_EQ(espresso.amount, 7);
    // One saved WarmMilk entry meets two records of that type: the first takes the 2 and the
    // second stays at 0.
    EXPECT_EQ(first.amount, 2);
    EXPECT_EQ(second.amount, 0);
    EXPECT_EQ(smoothie.amount, 4);
    // Loading writes the amounts without telling listeners, so whoever shows the stock cannot
    // count on this event to learn of loaded values.
    EXPECT_EQ(f.events, 0);
}

// Only -1 means unlimited. A lower number such as -5 is treated as damage and becomes 0, so a
// broken save cannot give endless stock.
TEST(IngredientSave, ADamagedStockBelowMinusOneBecomesNone) {
    Fixture f;
    Ingredient& espresso = f.Add(IT::Espresso, 3, "Espresso");
    // The capture has to exist before the load, because the warning is written during it. The
    // record was given a name above since the message quotes it.
    testing_support::LogCapture log;
    f.manager->LoadIngredientManagerData({{IT::Espresso, -5}});
    EXPECT_EQ(espresso.amount, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "saved stock -5 of Espresso"), 1);
}

// A stand-in for the drag image of the shelf: it frees itself by switching its object off.
struct DragImage : Component {};

// A template pairs a name with a function that builds the object in whichever world it is given,
// so the pool can make as many images as it needs from one description.
Template DragImageTemplate() {
    return Template{"dragImage", [](World& w) {
                        GameObject* go = w.CreateObject("dragImage");
                        go->AddComponent<DragImage>();
                        return go;
                    }};
}

TEST(DragImagePool, BuildsTheStartAmountAndGrowsWhenEveryImageIsBusy) {
    World world;
    GameObject* holder = world.CreateObject("Holder");
    GameObject* go = world.CreateObject("Ingredients");
    // The start amount, template and holder are set before EndBuild, so they are in place when the
    // manager fills its pool. The two images are already there right after the build.
    world.BeginBuild();
    auto* m = go->AddComponent<IngredientManager>();
    m->ingredientsStartAmount = 2;
    m->ingredientControllerTemplate = DragImageTemplate();
    m->ingredientControllerHolder = *holder;
    world.EndBuild();

    ASSERT_EQ(m->ingredientControllers.size(), 2u);
    for (auto& c : m->ingredientControllers) {
        EXPECT_FALSE(c->activeSelf());
        EXPECT_EQ(c->transform().parent(), &holder->transform());
    }
    // A request takes the first switched-off image, switches it on and moves it to the given
    // position. The y of 2 shows that the position was applied.
    GameObject* a = m->RequestIngredientController({1, 2, 3});
    EXPECT_EQ(a, m->ingredientControllers[0].Get());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FLOAT_EQ(a->transform().position().y, 2.f);
    // The typed form returns the component on the image instead of the object. It takes the second
    // image, as the first is still on.
    EXPECT_EQ(m->RequestIngredientControllerAs<DragImage>({0, 0, 0}), m->ingredientControllers[1]->GetComponent<DragImage>());
    GameObject* c = m->RequestIngredientController({0, 0, 0});  // both busy: a third one
    EXPECT_EQ(m->ingredientControllers.size(), 3u);
    EXPECT_EQ(c, m->ingredientControllers[2].Get());
    EXPECT_EQ(c->transform().parent(), &holder->transform());
    a->SetActive(false);  // the first one flew home
    // Switching the image off is all it takes to give it back. The next request searches from the
    // front again and reuses the first image, so the pool stays at three.
    EXPECT_EQ(m->RequestIngredientController({0, 0, 0}), a);
    EXPECT_EQ(m->ingredientControllers.size(), 3u);
}

// The fixture sets no template, so the pool has nothing to hand out or to build from. The request
// returns null, which callers have to expect, and logs one warning.
TEST(DragImagePool, WithoutATemplateThereIsNoImageAndAWarning) {
    Fixture f;
    testing_support::LogCapture log;
    EXPECT_EQ(f.manager->RequestIngredientController({0, 0, 0}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no drag-image template"), 1);
}

// The registry lookup is a template over the button's class and matches on its ingredientType, so
// a test button needs little more than that field.
struct ShelfButton : Component {
    IngredientType ingredientType = IT::CoffeeBeans;
};

TEST(ShelfRegistry, FindsTheFirstLiveButtonOfAType) {
    Fixture f;
    EXPECT_EQ(f.manager->GetIngredientUIHandler<ShelfButton>(IT::Milk), nullptr);  // nothing registered
    auto make = [&](IT type) {
        auto* b = f.world.CreateObject("button")->AddComponent<ShelfButton>();
        b->ingredientType = type;
        f.manager->AddIngredientUIHandler(b);
        return b;
    };
    ShelfButton* milk = make(IT::Milk);
    ShelfButton* sugar = make(IT::Sugar);
    ShelfButton* secondMilk = make(IT::Milk);
    EXPECT_EQ(f.manager->ingredientUIHandlerCount(), 3);
    EXPECT_EQ(f.manager->GetIngredientUIHandler<ShelfButton>(IT::Milk), milk);
    EXPECT_EQ(f.manager->GetIngredientUIHandler<ShelfButton>(IT::Sugar), sugar);
    EXPECT_EQ(f.manager->GetIngredientUIHandler<ShelfButton>(IT::Espresso), nullptr);
    // Destroying the button without unregistering it must not leave the lookup with a dead object:
    // it skips that entry and goes on to the next Milk button.
    f.world.DestroyImmediate(&milk->gameObject());
    EXPECT_EQ(f.manager->GetIngredientUIHandler<ShelfButton>(IT::Milk), secondMilk);
}

TEST(IngredientCatalogue, RecordsAddedDirectlyRaiseTheEventOnceTheManagerIsCreated) {
    World world;
    GameObject* go = world.CreateObject("Ingredients");
    world.BeginBuild();
    auto* m = go->AddComponent<IngredientManager>();
    // This record goes straight into the container, past AddCatalogueIngredient, and so has to be
    // tied to its manager when the manager is created at the end of the build. Without that tie
    // its changes would raise no event.
    Ingredient& milk = m->ingredients.emplace_back();
    milk.amount = 1;
    world.EndBuild();
    int events = 0;
    m->SubscribeIngredientAmountChange([&] { ++events; });
    milk.ChangeIngredientAmount(1, false);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(milk.manager(), m);
    // A record outside any catalogue changes without an event to raise.
    Ingredient loose;
    // With no manager behind it the record must still do its arithmetic, 2 - 1 = 1, and simply
    // skip the event.
    loose.amount = 2;
    loose.ChangeIngredientAmount(1, false);
    EXPECT_EQ(loose.amount, 1);
}

}  // namespace
