// A small machines corner for the tests: a camera, the tween service, an ingredient catalogue with
// the machines' inputs and products, the coffee machine, the blender and the milk jug built by the
// game's own builders, and a recorder on the products they announce.
#pragma once
#include <vector>

#include "cups/MilkCupController.h"
#include "ingredients/IngredientManager.h"
#include "machines/BlenderMachine.h"
#include "machines/CoffeeMachine.h"
#include "machines/MachineBuilders.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"

namespace machines_test {

// One announced product, as the recorder in MachinesCorner stores it: the catalogue's result for
// the ingredient, not the ingredient that went in.
struct Flight {
    IngredientType product;
    platform::Vector3 from;
    MachineType machine;
    // Game time from world.time(), so it can be passed to RunUntil as the starting point.
    double at;
};

// The constructor builds the catalogue, then the machines, then attaches the recorder, and only
// then runs a frame. The recorder captures this, so the object must stay where it was built for as
// long as its machines can announce a product.
struct MachinesCorner {
    static constexpr float kDt = 1.f / 60.f;

    platform::World world;
    platform::Camera* camera = nullptr;
    IngredientManager* ingredients = nullptr;
    CoffeeMachine* coffee = nullptr;
    BlenderMachine* blender = nullptr;
    MilkCupController* jug = nullptr;
    // These three point at entries in the manager's catalogue and are kept while more entries are
    // added, so AddCatalogueIngredient has to return references that stay valid as the catalogue
    // grows.
    Ingredient* beans = nullptr;
    Ingredient* berries = nullptr;
    Ingredient* milk = nullptr;
    std::vector<Flight> flights;

    explicit MachinesCorner(int beanPieces = 10, int berryPieces = 10) {
        platform::GameObject* camGo = world.CreateObject("Main Camera");
        camera = camGo->AddComponent<platform::Camera>();
        camera->isMainCamera = true;
        camGo->transform().SetPosition({0, 2.2f, -2.6f});
        camGo->transform().LookAt({0, 1.4f, 0});
        world.CreateObject("CoroutineUtils")->AddComponent<CoroutineUtils>();

        ingredients = world.CreateObject("IngredientManager")->AddComponent<IngredientManager>();
        // The last argument is the recipe the recorder looks up later: beans in the coffee machine
        // give Espresso. Milk below names the same machine but gives WarmMilk, so the result
        // depends on both the ingredient and the machine.
        beans = &Add(IngredientType::CoffeeBeans, IngredientPhysicalState::Solid, -1, beanPieces,
                     {MachineType::CoffeeMachine, IngredientType::Espresso});
        beans->ingredientRigidBody = MakePieceTemplate(PieceDesign{});
        berries = &Add(IngredientType::BlueBerry, IngredientPhysicalState::Solid, -1, berryPieces,
                       {MachineType::Blender, IngredientType::BlueBerrySmothie});
        berries->ingredientRigidBody = MakePieceTemplate(PieceDesign{"Berry", 0.025f, {0.2f, 0.22f, 0.6f, 1}, 8});
        berries->blandShapeColor = {0.45f, 0.32f, 0.7f, 1};
        milk = &Add(IngredientType::Milk, IngredientPhysicalState::Liquid, 5, 0,
                    {MachineType::CoffeeMachine, IngredientType::WarmMilk});
        // The three products start with an amount of 0 and no pieces.
        Add(IngredientType::Espresso, IngredientPhysicalState::Liquid, 0, 0, {});
        Add(IngredientType::WarmMilk, IngredientPhysicalState::Liquid, 0, 0, {});
        Add(IngredientType::BlueBerrySmothie, IngredientPhysicalState::Liquid, 0, 0, {});

        CoffeeMachineDesign cd;
        cd.look.position = {0, 1, 0};
        coffee = MakeCoffeeMachine(world, cd);
        BlenderDesign bd;
        bd.look.position = {1.5f, 1, 0};
        blender = MakeBlender(world, bd);
        MilkJugDesign jd;
        jd.position = {-1.2f, 1, 0};
        jug = MakeMilkJug(world, jd);
        // A floor under everything, so that a stray piece comes to rest.
        platform::GameObject* floor = world.CreateObject("Floor");
        // The box is 0.1 thick and centred at 0.95, so its top is at 0.95 + 0.05 = 1, the height
        // at which the machines and the jug are placed.
        floor->transform().SetPosition({0, 0.95f, 0});
        floor->SetLayer(31);
        floor->AddComponent<platform::BoxCollider>()->size = {20, 0.1f, 20};

        // Each announced product, as the shelf would receive it: what the catalogue says the
        // machine makes of the ingredient.
        const auto record = [this](const Ingredient& ingredient, MachineType machine, platform::Vector3 from) {
            bool didFind = false;
            const IngredientType product = ingredients->GetIngredientTypeResult(&ingredient, machine, didFind);
            // A pair the catalogue has no result for is dropped, so a test that expects a flight
            // sees an empty list instead of a wrong product.
            if (didFind) flights.push_back({product, from, machine, world.time()});
        };
        // One recorder serves all three sources, so flights keeps their products in the order they
        // were announced, whichever machine they came from. It is attached before the first step,
        // so nothing announced in that frame is missed.
        coffee->productReady.Fill(record);
        blender->productReady.Fill(record);
        jug->productReady.Fill(record);
        world.Step(kDt);  // first frames
    }

    Ingredient& Add(IngredientType type, IngredientPhysicalState state, int amount, int pieces,
                    MachineIngredientInteraction product) {
        Ingredient& i = ingredients->AddCatalogueIngredient();
        i.ingredientType = type;
        i.ingredientName = EnumNameOf(type);
        i.ingredientPhysicalState = state;
        i.amount = amount;
        i.spawnAmount = pieces;
        // Liquids get 2 layers, everything else 0.
        i.blandShapeAmount = state == IngredientPhysicalState::Liquid ? 2 : 0;
        // An interaction with machine type None is not stored, so the entry offers no machine a
        // result.
        if (product.machineType != MachineType::None) i.machineInteractions.push_back(product);
        return i;
    }
    // Builds a name from the enum's number, so a type with value 3 becomes "ingredient 3" and no
    // two values share a name.
    static std::string EnumNameOf(IngredientType t) { return "ingredient " + std::to_string(static_cast<int>(t)); }

    /// Steps until `seconds` after `from` (game time).
    void RunUntil(double from, double seconds) {
        while (world.time() < from + seconds - 1e-9) world.Step(kDt);
    }
    int Pieces(const platform::Ref<platform::GameObject>& holder) const {
        // An unset holder gives -1, which keeps it apart from a holder that exists but has no
        // pieces, 0. Only direct children are counted.
        return holder ? holder->transform().childCount() : -1;
    }
};

}  // namespace machines_test
