// The milk jug beside the coffee machine: dropped milk is poured in from a carton, heated on the
// heater with the thermometer needle swinging up and steam rising, and the warm product flies to the
// shelf. One batch at a time; the jug takes liquids only.
#pragma once
#include "cups/InteractableController.h"
#include "core/SharedTypes.h"
#include "platform/Hook.h"
#include "platform/Render.h"
#include "platform/Task.h"

class MilkCupController : public InteractableController {
public:
    bool isReadyToBeFilled = true;  // idle: takes milk
    platform::Ref<platform::GameObject> milkDrop;  // the stream from the carton
    platform::Ref<platform::SkinnedMeshRenderer> milkSkinnedMesh;  // may be absent; 0 empty, 100 full
    platform::Ref<platform::GameObject> milkPackage;  // the carton
    platform::Vector3 milkPackageIdlePosition{0};     // local
    platform::Vector3 milkPackagePouringPosition{0};  // local
    platform::Vector3 milkPouringRotation{0};         // Euler degrees, local
    platform::Vector3 milkPackageIdleRotation{0};     // Euler degrees, local
    float milkPouringDuration = 1;             // F: the jug fills
    float milkPackagePouringAnimDuration = 1;  // P: the carton swings in or out
    platform::Ref<platform::GameObject> milkCup;  // the jug body that goes to the heater and back
    platform::Vector3 milkCupFillPosition{0};     // local
    platform::Vector3 milkCupHeatingPosition{0};  // local
    float milkCupHeatingDuration = 1;             // H
    float milkCupTransitionPositionDuration = 1;  // M
    platform::Ref<platform::GameObject> thermometerChronograph;  // the needle
    platform::Vector3 tempChronographStartRot{0}, tempChronographEndRot{0};  // Euler degrees, local
    platform::Ref<platform::GameObject> rippleEffect, gasEffect;
    platform::Vector3 rippleEffectStartPos{0}, rippleEffectEndPos{0};  // local
    /// The warm product is ready: what `ingredient` becomes in a machine of `machineType` (the coffee
    /// machine's interactions), to be flown to the shelf from `worldStart`.
    platform::Hook<void(const Ingredient& ingredient, MachineType machineType, platform::Vector3 worldStart)>
        productReady;

    MilkCupController() { interactableType = InteractableType::MilkCupController; }

    /// True when the jug is idle and the ingredient is milk.
    bool GetCupCanBeFilled(IngredientType ingredientType) const;
    /// Any accepted drop starts a batch, whatever the ingredient's state.
    void AddIngredient(Ingredient& ingredient) override;
    /// Starts a batch when idle; ignored while busy.
    void AddLiquidIngredient(Ingredient& ingredient, float animationDuration) override;
    /// The jug takes no solids: a programming error, logged, with no effect.
    void AddSolidIngredient(Ingredient& ingredient, float animDuration) override;
    /// The jug takes no powders: a programming error, logged, with no effect.
    void AddPowderIngredient(Ingredient& ingredient, float animDuration) override;
    /// The batch: carton in, pour, carton out, heater, needle and steam, back, product, empty.
    platform::Task MilkFillingHeating_Anim(platform::Ref<Ingredient> ingredient);

    std::string TypeName() const override { return "MilkCupController"; }
};
