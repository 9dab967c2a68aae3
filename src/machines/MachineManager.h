// The machines of the play scene, reachable from anywhere.
#pragma once
#include "core/MonoSingleton.h"
#include "machines/BlenderMachine.h"
#include "machines/CoffeeMachine.h"

class MachineManager : public MonoSingleton<MachineManager> {
public:
    static constexpr const char* kClassName = "MachineManager";

    platform::Ref<::CoffeeMachine> coffeeMachine;
    platform::Ref<::BlenderMachine> blenderMachine;

    ::CoffeeMachine* CoffeeMachine() const { return coffeeMachine.Get(); }
    ::BlenderMachine* BlenderMachine() const { return blenderMachine.Get(); }

    /// Rebuilt with every scene.
    void Init() override;
    std::string TypeName() const override { return kClassName; }
};
