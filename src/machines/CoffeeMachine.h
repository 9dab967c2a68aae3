// The coffee machine: dropped beans fill its hopper with pieces; the brew button turns the handle,
// consumes a portion of pieces while the machine's own cup fills, and the finished product flies to
// the shelf as one unit of stock.
#pragma once
#include "machines/Machine.h"
#include "platform/Audio.h"
#include "platform/Task.h"

class CoffeeMachine : public Machine {
public:
    bool isBrewing = false;      // pieces are being consumed
    bool isMakingCoffee = false; // the cup fills, then the end routine runs
    float brewDuration = 5;      // one brew's pieces are consumed over this long
    float makeCoffeeDuration = 5;
    int coffeeAmountForOneExpresso = 10;  // pieces consumed by one brew
    int coffeePeacesFullAmount = 150;     // hopper capacity
    int coffeePeacesCount = 0;            // pieces counted in the hopper
    platform::Ref<platform::GameObject> coffeeCup;  // the machine's own cup; the product icon starts here
    platform::Ref<platform::GameObject> coffeeDrop; // the drip while the cup fills
    platform::Ref<platform::SkinnedMeshRenderer> liquidMesh;
    platform::Vector3 coffeeCupStartPosition{0};
    platform::Ref<platform::GameObject> coffeeHandler;
    float coffeeHandlerDuration = 0.5f;
    platform::Vector3 coffeeHandlerBrewingRot{0};
    platform::Vector3 coffeeHandlerMakeCoffeRot{0};
    platform::Ref<platform::GameObject> rippleEffect, gasEffect;
    platform::Vector3 rippleEffectStartPos{0}, rippleEffectEndPos{0};

    CoffeeMachine() { machineType = MachineType::CoffeeMachine; }

    using Machine::HandleInteraction;
    void HandleInteraction(Ingredient& ingredient, bool& didInterect) override;
    /// Adds "machine full" for a hopper without room.
    std::string WhyRefused(const Ingredient& ingredient) const override;
    /// Id 0 brews, id 1 only becomes the current button; other ids are logged.
    void HandleButtonInteraction(int buttonId, MachineButton* btn = nullptr) override;
    /// Starts a brew unless one runs or the hopper has no holder or pieces.
    void BrewCoffee();

    std::string TypeName() const override { return "CoffeeMachine"; }

protected:
    void MachineStart() override;

private:
    void MakeCoffee();
    void CoffeEndProcess();
    static platform::Task BrewRoutine(platform::Ref<CoffeeMachine> self);
    static platform::Task CupRoutine(platform::Ref<CoffeeMachine> self);
    static platform::Task EndRoutine(platform::Ref<CoffeeMachine> self);
    void SetLiquid(float weight);
    platform::Audio::Voice grinding_ = 0;  // the grinder's sound while the beans go
};
