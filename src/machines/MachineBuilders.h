// The scene objects of the machines corner of the counter, built from their authored values: the
// coffee machine (hopper, handle, cup, buttons), the blender (jar, lid, button), the milk jug
// (carton, heater, thermometer) and the pieces that fall into the machines. The machines section of
// the play scene and the tests build the same objects through these functions.
#pragma once
#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Math.h"
#include "platform/World.h"

class BlenderMachine;
class CoffeeMachine;
class MilkCupController;

/// One falling piece: a small ball with a rigid body on the ignore-all layer (it only meets the
/// hopper's and jar's walls, never a tap or drop ray).
struct PieceDesign {
    std::string name = "Piece";
    float radius = 0.022f;
    platform::Color color{0.3f, 0.18f, 0.1f, 1};
    float mass = 8;  // heavy enough that the random push only nudges it inside the hopper
};

/// A 3D button on a machine's front.
struct MachineButtonDesign {
    std::string name = "Button";
    int buttonId = 0;
    MachineType desiredMachineType = MachineType::CoffeeMachine;
    platform::Vector3 position{0};  // local to the machine
    platform::Vector3 size{0.08f, 0.08f, 0.03f};
};

/// What the two machines share: where they stand, how long a batch takes, what they take, the
/// button looks.
struct MachineLook {
    platform::Vector3 position{0};  // the middle of the machine's base, in the world
    platform::Vector3 rotation{0};  // Euler degrees
    float spawnDuration = 5;
    std::vector<IngredientType> accepts;
    platform::Color bodyColor{0.8f, 0.3f, 0.28f, 1};
    platform::Color enabledColor{1, 0.42f, 0.3f, 1};
    platform::Color disableColor{0.4f, 0.82f, 0.5f, 1};
    bool changeButtonPosition = true;
    platform::Vector3 pressedOffset{0, 0, 0.015f};  // the button sinks this far while the machine works
    float buttonTransitionDuration = 0.15f;
    std::vector<MachineButtonDesign> buttons;
};

struct CoffeeMachineDesign {
    std::string name = "CoffeeMachine";
    MachineLook look;
    float brewDuration = 5;
    float makeCoffeeDuration = 5;
    int coffeeAmountForOneExpresso = 10;
    int coffeePeacesFullAmount = 150;
    float coffeeHandlerDuration = 0.5f;
    platform::Vector3 coffeeHandlerBrewingRot{0, 0, -70};
    platform::Vector3 coffeeHandlerMakeCoffeRot{0, 0, 0};
    CoffeeMachineDesign();
};

struct BlenderDesign {
    std::string name = "Blender";
    MachineLook look;
    float blendDuration = 5;
    float blendSpeed = 360;
    float destroyObjMultiplier = 0.5f;
    BlenderDesign();
};

struct MilkJugDesign {
    std::string name = "MilkJug";
    platform::Vector3 position{0};  // the middle of the base, in the world
    platform::Vector3 rotation{0};
    float milkPouringDuration = 1;
    float milkPackagePouringAnimDuration = 1;
    float milkCupHeatingDuration = 1;
    float milkCupTransitionPositionDuration = 1;
    platform::Vector3 milkCupFillPosition{-0.1f, 0, 0};
    platform::Vector3 milkCupHeatingPosition{0.12f, 0.06f, 0};
    platform::Vector3 milkPackageIdlePosition{-0.1f, 0.42f, 0.12f};
    platform::Vector3 milkPackagePouringPosition{-0.02f, 0.32f, 0};
    platform::Vector3 milkPackageIdleRotation{0, 0, 0};
    platform::Vector3 milkPouringRotation{0, 0, 115};
    platform::Vector3 tempChronographStartRot{0, 0, 70};
    platform::Vector3 tempChronographEndRot{0, 0, -70};
};

/// A piece template (registered by the section under its name).
platform::Template MakePieceTemplate(const PieceDesign& design);
/// The coffee machine, created at once under `parent`.
CoffeeMachine* MakeCoffeeMachine(platform::World& world, const CoffeeMachineDesign& design,
                                 platform::Transform* parent = nullptr);
BlenderMachine* MakeBlender(platform::World& world, const BlenderDesign& design, platform::Transform* parent = nullptr);
MilkCupController* MakeMilkJug(platform::World& world, const MilkJugDesign& design, platform::Transform* parent = nullptr);
