// A debugging aid for the scene: reports a tap on the machine it sits on.
#pragma once
#include "platform/Component.h"

class MachineController : public platform::Component {
public:
    /// Logs "Tapped on machine: " and the object's name.
    void HandleTap();
    std::string TypeName() const override { return "MachineController"; }
};
