// The publisher SDK's debug console pieces that the game carries: a module's console entry and the
// behaviour that would warn about the input system (it does nothing here).
#pragma once
#include <string>
#include <utility>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

/// One module's entry in the SDK's debug console.
struct DebugElement {
    DebugElement(std::string moduleName_, platform::Ref<platform::GameObject> debugPanel_)
        : moduleName(std::move(moduleName_)), debugPanel(debugPanel_) {}
    std::string moduleName;
    platform::Ref<platform::GameObject> debugPanel;
};

/// Its creation step does nothing.
class InputSystemWarning : public platform::Component {
public:
    void Awake() override {}
    std::string TypeName() const override { return "InputSystemWarning"; }
};
