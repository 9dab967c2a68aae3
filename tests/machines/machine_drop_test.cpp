// Ingredients dropped from the shelf on the machines: the coffee machine takes beans and starts its
// hopper filling; the milk jug takes milk while idle and its warm milk later lands on the shelf.
#include <gtest/gtest.h>

#include "cups/MilkCupController.h"
#include "machines/CoffeeMachine.h"
#include "machines/MachineBuilders.h"
#include "scenes/Wiring.h"
#include "support/shelf_scene.h"
#include "tween/CoroutineUtils.h"
#include "ui/FloatingNotes.h"

using platform::Vector2;
using platform::Vector3;
using shelf_test::ShelfScene;

namespace {

const Vector3 kCoffeeMachineAt{-2, 0, 5};
const Vector3 kJugAt{2, 0, 5};

struct MachineCorner : ShelfScene {
    CoffeeMachine* coffee = nullptr;
    MilkCupController* jug = nullptr;

    MachineCorner() {
        world.CreateObject("CoroutineUtils")->AddComponent<CoroutineUtils>();
        Ingredient* beans = manager->GetIngredientByType(IngredientType::CoffeeBeans);
        beans->ingredientRigidBody = MakePieceTemplate(PieceDesign{});
        beans->spawnAmount = 10;
        Ingredient* milk = manager->GetIngredientByType(IngredientType::Milk);
        milk->machineInteractions = {{MachineType::CoffeeMachine, IngredientType::WarmMilk}};
        milk->amount = 4;  // limited, to show that the jug takes none

        CoffeeMachineDesign design;
        coffee = MakeCoffeeMachine(world, design);
        coffee->transform().SetPosition(kCoffeeMachineAt);
        MilkJugDesign jugDesign;
        jugDesign.position = kJugAt;
        jug = MakeMilkJug(world, jugDesign);
        WireScene(world);  // the jug's product reaches the shelf as in the game
        Step();
    }

    Vector2 CoffeeMachineOnScreen() const { return ScreenOf(kCoffeeMachineAt + Vector3(0, 0.6f, 0)); }
    Vector2 JugOnScreen() const { return ScreenOf(kJugAt + Vector3(0, 0.3f, 0)); }
    int32_t Stock(IngredientType type) { return manager->GetIngredientByType(type)->amount; }
};

}  // namespace

TEST(MachineDrop, BeansOnTheCoffeeMachineStartItsProcessAndKeepTheStock) {
    MachineCorner s;
    s.DragAndDrop(IngredientType::CoffeeBeans, s.CoffeeMachineOnScreen());
    EXPECT_EQ(s.ActiveDragImages(), 0) << "taken: the image vanishes at once";
    EXPECT_TRUE(s.coffee->isSpawning);
    EXPECT_EQ(s.coffee->coffeePeacesCount, 10);
    EXPECT_EQ(s.Stock(IngredientType::CoffeeBeans), 5) << "a machine drop takes no stock";

    // While the pieces still fall the machine refuses more, and says so: the image glides home.
    auto* notes = s.world.CreateObject("FloatingNotes")->AddComponent<FloatingNotes>();
    s.DragAndDrop(IngredientType::CoffeeBeans, s.CoffeeMachineOnScreen());
    EXPECT_EQ(s.ActiveDragImages(), 1);
    EXPECT_EQ(notes->Showing(), std::vector<std::string>{"machine busy"});
    EXPECT_EQ(s.coffee->coffeePeacesCount, 10);
    s.Seconds(7);
    EXPECT_FALSE(s.coffee->isSpawning);
    EXPECT_TRUE(s.coffee->HasIngredients());
}

TEST(MachineDrop, TheCoffeeMachineRefusesWhatItDoesNotTake) {
    MachineCorner s;
    auto* notes = s.world.CreateObject("FloatingNotes")->AddComponent<FloatingNotes>();
    s.DragAndDrop(IngredientType::Sugar, s.CoffeeMachineOnScreen());
    EXPECT_EQ(s.ActiveDragImages(), 1) << "gliding home";
    EXPECT_EQ(notes->Showing(), std::vector<std::string>{"not for this machine"});
    EXPECT_FALSE(s.coffee->isSpawning);
    EXPECT_EQ(s.coffee->coffeePeacesCount, 0);
}

TEST(MachineDrop, MilkOnTheIdleJugIsTakenAndItsWarmMilkLandsOnTheShelf) {
    MachineCorner s;
    s.DragAndDrop(IngredientType::Milk, s.JugOnScreen());
    EXPECT_EQ(s.ActiveDragImages(), 0);
    EXPECT_FALSE(s.jug->isReadyToBeFilled);
    EXPECT_EQ(s.Stock(IngredientType::Milk), 4) << "the jug takes no stock";

    // While it heats, more milk is refused.
    auto* notes = s.world.CreateObject("FloatingNotes")->AddComponent<FloatingNotes>();
    s.DragAndDrop(IngredientType::Milk, s.JugOnScreen());
    EXPECT_EQ(s.ActiveDragImages(), 1);
    EXPECT_EQ(notes->Showing(), std::vector<std::string>{"jug busy"});

    for (int i = 0; i < 60 * 30 && s.Stock(IngredientType::WarmMilk) == 0; ++i) s.Step();
    EXPECT_EQ(s.Stock(IngredientType::WarmMilk), 1);
    EXPECT_EQ(s.ShownAmount(IngredientType::WarmMilk), "1");
}
