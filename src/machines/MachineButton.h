// A 3D button on a machine (on the machine-button layer): a tap hands its id to the machine above it,
// and the machine recolours it while working.
#pragma once
#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "platform/Render.h"

class MachineButton : public platform::Component {
public:
    int buttonId = 0;  // passed to the machine (the coffee machine brews on 0)
    MachineType desiredMachineType = MachineType::None;  // the only machine type this button drives
    platform::Ref<platform::MeshRenderer> _meshRenderer;  // looked up on the first frame

    void Start() override;
    /// A tap: the nearest machine above this button takes it when it is of the desired type.
    void Interact();
    /// Main and emission colour of the button's own material.
    void ChangeButtonColor(platform::Color targetColor);

    std::string TypeName() const override { return "MachineButton"; }
};
