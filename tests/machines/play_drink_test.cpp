// One customer's drink played in the shipped play scene entirely through the pointer: Play, the cup
// dragged to a working holder, every product the order needs made from raw ingredients on its
// machine (views switched with the view buttons, raw ingredients dragged from the shelf onto the
// machine, the machine's button tapped), every ingredient dragged into the cup, the cup dragged to
// the customer's serving holder, and the customer pays.
#include <gtest/gtest.h>

#include <functional>

#include "camera/CameraController.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupHolder.h"
#include "cups/MilkCupController.h"
#include "customers/CustomerController.h"
#include "economy/MoneyManager.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "machines/MachineManager.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "scenes/PlayScene.h"
#include "support/support.h"
#include "ui/MenuManager.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.f / 60.f;

class Player {
public:
    explicit Player(World& w) : world_(w) {}

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world_.Step(kFrame);
    }
    void Seconds(double s) { testing_support::StepSeconds(world_, s, kFrame); }
    /// Steps until `done` holds, for at most `seconds`; false when it never did.
    bool WaitFor(const std::function<bool()>& done, double seconds) {
        const double until = world_.time() + seconds;
        while (!done()) {
            if (world_.time() > until) return false;
            Step();
        }
        return true;
    }

    Vector2 ScreenOf(const Vector3& p) const {
        const Vector3 s = Camera::main()->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    static Vector2 CentreOf(GameObject& widget) { return widget.GetComponent<RectTransform>()->screenRect().center(); }

    void Tap(Vector2 at) {
        world_.input().QueueDown(at);
        Step();
        world_.input().QueueUp(at);
        Step();
    }
    /// Press, move in a few steps, hold, let go: as a finger drags. A recipe card that came up in
    /// the meantime (a new customer's first order of a recipe) is closed first, as a player would.
    void Drag(Vector2 from, Vector2 to, int holdFrames = 30) {
        CloseRecipeCard();
        world_.input().QueueDown(from);
        Step();
        for (int k = 1; k <= 10; ++k) {
            world_.input().QueueMove(from + (to - from) * (static_cast<float>(k) / 10.f));
            Step();
        }
        Step(holdFrames);
        world_.input().QueueUp(to);
        Step(2);
    }
    void TapWidget(const std::string& path) {
        if (path.rfind("View ", 0) == 0) CloseRecipeCard();
        GameObject* go = world_.FindObject(path);
        ASSERT_NE(go, nullptr) << path;
        Tap(CentreOf(*go));
    }
    Vector2 ShelfButton(IngredientType type) const {
        IngredientUIHandler* button = IngredientManager::instance()->GetIngredientUIHandler(type);
        EXPECT_NE(button, nullptr) << EnumName(type);
        return button ? CentreOf(button->gameObject()) : Vector2(0);
    }
    /// Taps a view button and waits for the camera's flight.
    void ChooseView(const std::string& label) {
        TapWidget("View " + label);
        Seconds(2.2);
    }
    void CloseRecipeCard() {
        MenuManager* menu = MenuManager::instance();
        if (!menu->popUpIsOn) return;
        GameObject* panel = world_.FindObject("UnlockedRecipePopUp");
        ASSERT_NE(panel, nullptr);
        Tap(CentreOf(panel->transform().Find("CloseButton")->gameObject()));
    }
    int Stock(IngredientType type) const { return IngredientManager::instance()->GetIngredientByType(type)->amount; }

private:
    World& world_;
};

bool IsProduct(IngredientType t) {
    return t == IngredientType::Espresso || t == IngredientType::WarmMilk || t == IngredientType::BlueBerrySmothie;
}

}  // namespace

// Seeds whose first order, with the cups the supply puts out, needs the coffee machine and the milk
// jug (9: a sweet latte) or the blender (10: a blueberry smoothie). Whatever the order, the test
// plays it; it only insists that the order needs a machine.
class PlayOneDrink : public testing::TestWithParam<int> {};

TEST_P(PlayOneDrink, FromRawIngredientsThroughTheMachinesByPointerOnlyAndPaid) {
    testing_support::TempDir dir;
    World world(static_cast<uint64_t>(GetParam()), dir.path());
    RegisterGameScenes(world, DefaultScenesDir());
    world.LoadScene(1);
    Player p(world);
    p.Step(3);
    p.TapWidget("PlayButton");
    ASSERT_EQ(GameManager::instance()->gameState, GameState::Started);

    CustomerController* customer = nullptr;
    ASSERT_TRUE(p.WaitFor(
        [&] {
            for (CustomerController* c : world.FindObjectsOfType<CustomerController>())
                if (c->currentState == CustomerState::WaitingForOrder) customer = c;
            return customer != nullptr;
        },
        40))
        << "no customer reached the counter";
    Ref<CustomerController> waiting(*customer);
    Recipe* recipe = customer->orderingRecipe.Get();
    ASSERT_NE(recipe, nullptr);
    RecordProperty("recipe", recipe->recipeName);
    bool needsAMachine = false;
    for (IngredientType t : recipe->requiredIngredientTypes) needsAMachine = needsAMachine || IsProduct(t);
    ASSERT_TRUE(needsAMachine) << recipe->recipeName << " needs no machine";
    // A recipe ordered for the first time is introduced with a card, which the player closes.
    p.WaitFor([] { return MenuManager::instance()->popUpIsOn; }, 3);
    p.CloseRecipeCard();
    ASSERT_FALSE(MenuManager::instance()->popUpIsOn);

    // The cups put out on the spawn holder: one of another size is set aside on the saving holder
    // (which makes the supply put out the next), the one of the order's size goes to a working holder.
    CupHolder* spawn = CupControllerManager::instance()->spawnCupHolder.Get();
    ASSERT_NE(spawn, nullptr);
    CupHolder* work = world.FindObject("WorkingHolder1")->GetComponent<CupHolder>();
    CupHolder* aside[] = {world.FindObject("WorkingHolder2")->GetComponent<CupHolder>(),
                          world.FindObject("SavingHolder")->GetComponent<CupHolder>()};
    const float cupHalf = 0.12f;
    auto move = [&](CupController& c, CupHolder& to) {
        p.Drag(p.ScreenOf(c.transform().position() + Vector3(0, cupHalf, 0)),
               p.ScreenOf(to.transform().position() + Vector3(0, cupHalf, 0)), 90);
        return p.WaitFor([&] { return c.currCupHolder.Get() == &to; }, 2);
    };
    Ref<CupController> cup;
    for (int tries = 0; tries < 3 && !cup; ++tries) {
        ASSERT_TRUE(p.WaitFor([&] { return spawn->GetCupController() != nullptr; }, 5)) << "no cup put out";
        CupController* next = spawn->GetCupController();
        if (next->cupType == recipe->cupType) {
            ASSERT_TRUE(move(*next, *work)) << "the cup is not on the working holder";
            cup = *next;
        } else {
            CupHolder* free = nullptr;
            for (CupHolder* h : aside)
                if (!free && !h->GetCupController()) free = h;
            ASSERT_NE(free, nullptr) << "no free holder to set a cup aside";
            ASSERT_TRUE(move(*next, *free)) << "the other cup was not set aside";
        }
    }
    ASSERT_TRUE(cup) << "no cup of the order's size came";

    CoffeeMachine* coffee = MachineManager::instance()->CoffeeMachine();
    BlenderMachine* blender = MachineManager::instance()->BlenderMachine();
    MilkCupController* jug = world.FindObjectOfType<MilkCupController>(true);
    ASSERT_TRUE(coffee && blender && jug);
    auto machineButton = [](Machine& m, const std::string& name) {
        return m.transform().Find(name)->position();
    };

    for (IngredientType type : recipe->requiredIngredientTypes) {
        if (IsProduct(type)) {
            const int before = p.Stock(type);
            if (type == IngredientType::Espresso) {
                p.ChooseView("Coffee");
                ASSERT_TRUE(CameraController::instance()->IsCameraLookingAtTheMachine(MachineType::CoffeeMachine));
                p.Drag(p.ShelfButton(IngredientType::CoffeeBeans), p.ScreenOf(coffee->transform().position() + Vector3(0, 0.4f, 0)));
                ASSERT_TRUE(coffee->isSpawning) << "the beans were not taken";
                ASSERT_TRUE(p.WaitFor([&] { return !coffee->isSpawning; }, 8));
                p.Tap(p.ScreenOf(machineButton(*coffee, "BrewButton")));
                ASSERT_TRUE(coffee->isBrewing) << "the brew button did not brew";
            } else if (type == IngredientType::WarmMilk) {
                p.ChooseView("Coffee");
                p.Drag(p.ShelfButton(IngredientType::Milk), p.ScreenOf(jug->milkCup->transform().position() + Vector3(0, 0.08f, 0)));
                ASSERT_FALSE(jug->isReadyToBeFilled) << "the milk was not taken";
            } else {
                p.ChooseView("Blender");
                ASSERT_TRUE(CameraController::instance()->IsCameraLookingAtTheMachine(MachineType::Blender));
                p.Drag(p.ShelfButton(IngredientType::BlueBerry), p.ScreenOf(blender->transform().position() + Vector3(0, 0.45f, 0)));
                ASSERT_TRUE(blender->isSpawning) << "the berries were not taken";
                ASSERT_TRUE(p.WaitFor([&] { return !blender->isSpawning; }, 8));
                p.Tap(p.ScreenOf(machineButton(*blender, "BlendButton")));
                ASSERT_TRUE(blender->isBlending) << "the blend button did not blend";
            }
            ASSERT_TRUE(p.WaitFor([&] { return p.Stock(type) == before + 1; }, 20))
                << EnumName(type) << " never reached the shelf";
            p.ChooseView("Counter");
        }
        ASSERT_TRUE(cup) << "the cup went away";
        const size_t had = cup->GetCupIngredients().size();
        p.Drag(p.ShelfButton(type), p.ScreenOf(cup->transform().position() + Vector3(0, cupHalf, 0)));
        ASSERT_EQ(cup->GetCupIngredients().size(), had + 1) << EnumName(type) << " did not go into the cup";
        ASSERT_TRUE(p.WaitFor([&] { return !cup->isBeingFilled; }, 5));
    }

    // To the serving holder of the customer's line.
    CupHolder* serving = nullptr;
    for (CupHolder* h : world.FindObjectsOfType<CupHolder>())
        if (h->cupHolderType == CupHolderType::ServingHolder && h->routeIndex == customer->route()->routeID) serving = h;
    ASSERT_NE(serving, nullptr);
    const float money = MoneyManager::instance()->currentMoney;
    p.CloseRecipeCard();
    p.Drag(p.ScreenOf(cup->transform().position() + Vector3(0, cupHalf, 0)),
           p.ScreenOf(serving->transform().position() + Vector3(0, cupHalf, 0)), 90);
    GameplayManager* gameplay = GameplayManager::instance();
    ASSERT_TRUE(p.WaitFor([&] { return gameplay->customersServed == 1; }, 15)) << "the customer was not served";
    ASSERT_TRUE(p.WaitFor([&] { return MoneyManager::instance()->currentMoney > money; }, 10)) << "not paid";
    EXPECT_EQ(gameplay->perfectServes(), 1) << recipe->recipeName;
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayOneDrink, testing::Values(9, 10),
                         [](const testing::TestParamInfo<int>& seed) { return "Seed" + std::to_string(seed.param); });
