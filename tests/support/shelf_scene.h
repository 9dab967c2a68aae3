// A small play area for the shelf tests: the camera over the counter, a catalogue, the shelf built by
// the scene's own builder, a cup on a working holder and one on a saving holder, the camera's views
// (the coffee machine in the front view, the blender to the left) and the menu's screen-edge markers.
#pragma once
#include <string>

#include "camera/CameraController.h"
#include "core/TextResources.h"
#include "cups/CupController.h"
#include "cups/CupHolder.h"
#include "ingredients/IngredientController.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "ingredients/MovingSprite.h"
#include "ingredients/SpriteObjectPool.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "scenes/shelf_section.h"
#include "support/support.h"
#include "ui/MenuManager.h"

namespace shelf_test {

struct ShelfScene {
    static constexpr float kDt = 1.f / 60.f;

    platform::World world;
    platform::Camera* camera = nullptr;
    IngredientManager* manager = nullptr;
    ShelfInterface shelf;
    CameraController* views = nullptr;
    MenuManager* menu = nullptr;
    platform::Ref<platform::RectTransform> coffeeMarker;        // where the icon pauses
    platform::Ref<platform::RectTransform> coffeeMarkerSecond;  // where it enters the screen
    CupHolder* workHolder = nullptr;
    CupHolder* savingHolder = nullptr;
    CupController* cup = nullptr;        // on the working holder, at the origin
    CupController* savedCup = nullptr;   // on the saving holder, at x = 4

    ShelfScene() {
        platform::GameObject* camGo = world.CreateObject("Main Camera");
        camera = camGo->AddComponent<platform::Camera>();
        camera->isMainCamera = true;
        camGo->transform().SetPosition({0, 9, -9});
        camGo->transform().LookAt({0, 0, 2});

        world.BeginBuild();  // the links are set before the managers' creation steps
        manager = world.CreateObject("IngredientManager")->AddComponent<IngredientManager>();
        AddRecord("Coffee Beans", IngredientType::CoffeeBeans, IngredientPhysicalState::Solid, 5, 0);
        AddRecord("Milk", IngredientType::Milk, IngredientPhysicalState::Liquid, Ingredient::kUnlimited, 2);
        AddRecord("Sugar", IngredientType::Sugar, IngredientPhysicalState::Powder, Ingredient::kUnlimited, 0);
        AddRecord("Espresso", IngredientType::Espresso, IngredientPhysicalState::Liquid, 3, 2);
        AddRecord("Warm Milk", IngredientType::WarmMilk, IngredientPhysicalState::Liquid, 0, 2);
        shelf = BuildShelfInterface(world, *manager, ShelfDesign{});

        platform::GameObject* rig = world.CreateObject("CameraRig");
        views = rig->AddComponent<CameraController>();
        views->cameraStates = {{CameraStateType::Front, MachineType::CoffeeMachine, {0, 9, -9}, {0, 0, 0}},
                               {CameraStateType::Left, MachineType::Blender, {-5, 9, -9}, {0, 0, 0}}};
        views->currentCameraState = CameraStateType::Behind;  // its first frame turns it to the front view

        platform::GameObject* menuGo = world.CreateObject("Menu");
        menu = menuGo->AddComponent<MenuManager>();
        platform::GameObject* markers = world.CreateObject("Markers");
        markers->AddComponent<platform::RectTransform>();
        markers->AddComponent<platform::Canvas>();
        coffeeMarker = MakeMarker(markers, "CoffeeMarker");
        coffeeMarkerSecond = MakeMarker(markers, "CoffeeMarkerEntry");
        coffeeMarker->gameObject().SetActive(false);
        menu->movingSpiteMiddlePositions.push_back({MachineType::CoffeeMachine, coffeeMarker, coffeeMarkerSecond});
        world.EndBuild();
        // Placed once the canvas has fitted itself to the screen.
        coffeeMarker->transform().SetPosition({60, 600, 0});
        coffeeMarkerSecond->transform().SetPosition({-30, 600, 0});

        workHolder = MakeHolder("WorkingHolder", CupHolderType::WorkingHolder, {0, 0, 0});
        savingHolder = MakeHolder("SavingHolder", CupHolderType::SavingHolder, {4, 0, 0});
        cup = MakeCup("Cup", *workHolder);
        savedCup = MakeCup("SavedCup", *savingHolder);
        Step();  // first frame: the shelf is built
    }

    Ingredient& AddRecord(const std::string& name, IngredientType type, IngredientPhysicalState state,
                          int32_t amount, int32_t layers) {
        Ingredient& i = manager->AddCatalogueIngredient();
        i.ingredientName = name;
        i.ingredientType = type;
        i.ingredientPhysicalState = state;
        i.amount = amount;
        i.blandShapeAmount = layers;
        i.ingredientSprite = "icon_" + name;
        return i;
    }

    platform::Ref<platform::RectTransform> MakeMarker(platform::GameObject* parent, const std::string& name) {
        platform::GameObject* go = world.CreateObject(name, &parent->transform());
        auto* rect = go->AddComponent<platform::RectTransform>();
        rect->SetSizeDelta({40, 40});
        return rect;
    }

    CupHolder* MakeHolder(const std::string& name, CupHolderType type, platform::Vector3 at) {
        platform::GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(at);
        auto* holder = go->AddComponent<CupHolder>();
        holder->cupHolderType = type;
        return holder;
    }

    /// A cup that takes milk, espresso and coffee beans (not sugar), standing on `holder`.
    CupController* MakeCup(const std::string& name, CupHolder& holder) {
        platform::GameObject* go = world.CreateObject(name);
        go->SetLayer(TextResources::LAYER_INTERACTABLE);
        go->transform().SetPosition(holder.transform().position());
        auto* box = go->AddComponent<platform::BoxCollider>();
        box->size = {1.6f, 2.4f, 1.6f};
        box->center = {0, 1.2f, 0};
        auto* c = go->AddComponent<CupController>();
        c->ingredientsThatCanBeAdded = {IngredientType::Milk, IngredientType::Espresso, IngredientType::CoffeeBeans,
                                        IngredientType::WarmMilk};
        c->liquidBlandShapesAmount = 10;
        c->currCupHolder = &holder;
        holder.currentCupController = *c;
        holder.isOccupied = true;
        return c;
    }

    void Step(int frames = 1) { testing_support::StepFrames(world, frames, kDt); }
    void Seconds(double s) { testing_support::StepSeconds(world, s, kDt); }

    IngredientUIHandler* Button(IngredientType type) { return manager->GetIngredientUIHandler(type); }
    std::string ShownAmount(IngredientType type) { return Button(type)->ingredientAmountText->text; }
    platform::Vector2 ButtonCentre(IngredientType type) {
        return Button(type)->gameObject().GetComponent<platform::RectTransform>()->screenRect().center();
    }
    platform::Vector2 ScreenOf(const platform::Vector3& worldPoint) const {
        const platform::Vector3 p = camera->WorldToScreenPoint(worldPoint);
        return {p.x, p.y};
    }
    platform::Vector2 ScreenOfCup(const CupController& c) const {
        return ScreenOf(c.transform().position() + platform::Vector3(0, 1.2f, 0));
    }

    /// The drag images that are switched on.
    int ActiveDragImages() const {
        int n = 0;
        for (const auto& ref : manager->ingredientControllers)
            if (ref && ref->activeInHierarchy()) ++n;
        return n;
    }
    /// The one drag image switched on, or nullptr.
    IngredientController* ActiveDragImage() const {
        for (const auto& ref : manager->ingredientControllers)
            if (ref && ref->activeInHierarchy()) return ref->GetComponent<IngredientController>();
        return nullptr;
    }

    // ---- the gesture, as the player's finger makes it ----
    void Press(IngredientType type) {
        world.input().QueueDown(ButtonCentre(type));
        Step();
    }
    void MoveTo(platform::Vector2 screen) {
        world.input().QueueMove(screen);
        Step();
    }
    void ReleaseAt(platform::Vector2 screen) {
        world.input().QueueUp(screen);
        Step();
    }
    /// Press the button, drag to `screen` and let go there.
    void DragAndDrop(IngredientType type, platform::Vector2 screen) {
        Press(type);
        MoveTo(screen);
        ReleaseAt(screen);
    }
};

}  // namespace shelf_test
