// A small counter for the cup tests: a camera looking down at four holders (spawn, two working, one
// serving), the cup supply with one cup size, the tween service, a recipe catalogue that asks for
// that size, free-standing ingredients, and the game's tap routing (a press on a cup reaches its drag
// controller through the input manager).
#pragma once
#include <deque>
#include <vector>

#include "core/TextResources.h"
#include "cups/CupBin.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupGrabController.h"
#include "cups/CupHolder.h"
#include "ui/MenuManager.h"
#include "cups/CupTemplates.h"
#include "recipes/Ingredient.h"
#include "input/InputManager.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "recipes/RecipeManager.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"

namespace cups_test {

/// The game's tap routing, on the layers a tap can hit.
inline InputManager* AddTapRouting(platform::World& world) {
    auto* input = world.CreateObject("InputManager")->AddComponent<InputManager>();
    input->interactionLayer = platform::LayerMask(TextResources::LAYER_INTERACTABLE) |
                              platform::LayerMask(TextResources::LAYER_MACHINE_BUTTON) |
                              platform::LayerMask(TextResources::LAYER_PURCHESE_SIGN);
    return input;
}

inline CupDesign SmallCupDesign() {
    CupDesign d;
    d.name = "SmallCup";
    d.cupType = CupType::SmallCup;
    d.liquidBlandShapesAmount = 10;
    d.blandShapeStartPos = {0, 0.1f, 0};
    d.blandShapeEndPos = {0, 1.9f, 0};
    d.blandShapeStartScale = {1, 1, 1};
    d.blandShapeEndScale = {1.45f, 1.45f, 1};
    d.cupRotationTransitionDuration = 0.5f;
    d.ingredientsThatCanBeAdded = {IngredientType::Milk, IngredientType::Espresso, IngredientType::Sugar,
                                   IngredientType::CoffeeBeans};
    d.cupBoundaries = {-4, 4, -10, 10, -1.5f, 3.5f};
    return d;
}

struct CupScene {
    static constexpr float kDt = 1.f / 60.f;

    platform::World world;
    platform::Camera* camera = nullptr;
    CupControllerManager* manager = nullptr;
    CupHolder* spawn = nullptr;
    CupHolder* work = nullptr;
    CupHolder* work2 = nullptr;
    CupHolder* serving = nullptr;
    RecipeManager* recipes = nullptr;
    MenuManager* menu = nullptr;
    // free-standing catalogue records
    Ingredient milk, espresso, sugar, beans, steam;

    CupBin* bin = nullptr;  // on the counter at (0, 0, -1.2), between the holders and the player

    /// `more` adds further sizes to the supply (the recipe still asks for `design`'s).
    explicit CupScene(CupDesign design = SmallCupDesign(), int cupsPerType = 3, std::vector<CupDesign> more = {}) {
        platform::GameObject* camGo = world.CreateObject("Main Camera");
        camera = camGo->AddComponent<platform::Camera>();
        camera->isMainCamera = true;
        camGo->transform().SetPosition({0, 11, -9});
        camGo->transform().LookAt({0, 0, 1});
        AddTapRouting(world);
        world.CreateObject("CoroutineUtils")->AddComponent<CoroutineUtils>();

        recipes = world.CreateObject("RecipeManager")->AddComponent<RecipeManager>();
        recipes->recipes.emplace_back();  // entry 0 is never ordered
        Recipe& latte = recipes->recipes.emplace_back();
        latte.recipeName = "Latte";
        latte.recipeID = 1;
        latte.cupType = design.cupType;

        spawn = MakeCupHolder(world, {"SpawnHolder", CupHolderType::SavingHolder, -1, {-3, 0, 0}});
        work = MakeCupHolder(world, {"WorkingHolder", CupHolderType::WorkingHolder, -1, {0, 0, 0}});
        work2 = MakeCupHolder(world, {"WorkingHolder2", CupHolderType::WorkingHolder, -1, {3, 0, 0}});
        serving = MakeCupHolder(world, {"ServingHolder", CupHolderType::ServingHolder, 0, {0, 0, 3}});

        world.BeginBuild();  // the fields are set before the manager's creation step
        manager = world.CreateObject("CupControllerManager")->AddComponent<CupControllerManager>();
        manager->cupsPerType = cupsPerType;
        manager->spawnCupHolder = *spawn;
        manager->cupModels.push_back(CupModel{design.cupType, MakeCupTemplate(design), {}});
        for (const CupDesign& d : more) manager->cupModels.push_back(CupModel{d.cupType, MakeCupTemplate(d), {}});
        world.EndBuild();
        BinDesign binDesign;
        binDesign.position = {0, 0, -1.2f};
        bin = MakeCupBin(world, binDesign);

        Liquid(milk, "Milk", IngredientType::Milk, 3, {0.95f, 0.95f, 0.9f, 1});
        Liquid(espresso, "Espresso", IngredientType::Espresso, 4, {0.3f, 0.18f, 0.1f, 1});
        espresso.isIngredientWarm = true;
        Dry(sugar, "Sugar", IngredientType::Sugar, IngredientPhysicalState::Powder);
        Dry(beans, "Coffee beans", IngredientType::CoffeeBeans, IngredientPhysicalState::Solid);
        Dry(steam, "Steam", IngredientType::WarmMilk, IngredientPhysicalState::Gas);

        // The menus' pop-up flag, off, is what the cups ask before a grab.
        menu = world.CreateObject("MenuManager")->AddComponent<MenuManager>();
        Step();  // first frame: the pools are built
    }

    static void Liquid(Ingredient& i, const char* name, IngredientType type, int layers, platform::Color color) {
        i.ingredientName = name;
        i.ingredientType = type;
        i.ingredientPhysicalState = IngredientPhysicalState::Liquid;
        i.blandShapeAmount = layers;
        i.blandShapeColor = color;
        i.amount = 20;
    }
    static void Dry(Ingredient& i, const char* name, IngredientType type, IngredientPhysicalState state) {
        i.ingredientName = name;
        i.ingredientType = type;
        i.ingredientPhysicalState = state;
        i.blandShapeAmount = 1;
        i.tegellTexture = std::string(name) + "_tex";
        i.amount = 20;
    }

    void Step(int frames = 1) { testing_support::StepFrames(world, frames, kDt); }
    void Seconds(double s) { testing_support::StepSeconds(world, s, kDt); }

    /// Puts a cup out on the spawn holder and returns it.
    CupController* SpawnCup() {
        manager->TryToSpawnRandomCup();
        return spawn->GetCupController();
    }
    /// A cup standing on the working holder (moved there directly, not by the pointer).
    CupController* CupOnWorkingHolder() {
        CupController* cup = SpawnCup();
        if (cup) work->TryToPlaceCup(*cup);
        Step();  // the cup's first frame
        return cup;
    }
    /// Pours and waits until the pour has ended.
    void PourAndWait(CupController& cup, Ingredient& liquid) {
        cup.AddIngredient(liquid);
        for (int i = 0; i < 600 && cup.isBeingFilled; ++i) Step();
    }

    platform::Vector2 ScreenOf(const platform::Vector3& worldPoint) const {
        const platform::Vector3 p = camera->WorldToScreenPoint(worldPoint);
        return {p.x, p.y};
    }
    /// The middle of a cup's body on screen.
    platform::Vector2 ScreenOfCup(const CupController& cup) const {
        return ScreenOf(cup.transform().position() + platform::Vector3(0, 1.2f, 0));
    }

    /// Press on the cup, move the pointer to the screen point of `to` (on the counter) and hold it
    /// there for `holdFrames` frames.
    void PressAndDrag(const CupController& cup, const platform::Vector3& to, int holdFrames = 90) {
        world.input().QueueDown(ScreenOfCup(cup));
        Step();
        world.input().QueueMove(ScreenOf(to));
        Step(holdFrames);
    }
    void Release(const platform::Vector3& at) {
        world.input().QueueUp(ScreenOf(at));
        Step();
    }
    /// A whole drag and drop onto the counter point `to`.
    void DragAndDrop(const CupController& cup, const platform::Vector3& to, int holdFrames = 90) {
        PressAndDrag(cup, to, holdFrames);
        Release(to);
    }

    int ActiveCups() const {
        int n = 0;
        for (const auto& [type, pool] : manager->spawnedCups)
            for (const CupModel& m : pool)
                if (m.obj && m.obj->activeInHierarchy()) ++n;
        return n;
    }
};

}  // namespace cups_test
