// Machine buttons: the tap hand-over and the recolouring.
#include "machines/MachineButton.h"

#include "machines/Machine.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"

using namespace platform;

// Passes a tap on the button up to the machine above it and paints the button's own material on
// request.
void MachineButton::Start() {
    if (!_meshRenderer) _meshRenderer = gameObject().GetComponent<MeshRenderer>();
}

void MachineButton::Interact() {
    // The search starts at the parent, and a nearest machine of another type ends the tap instead
    // of letting it climb further.
    Transform* parent = transform().parent();
    Machine* machine = parent ? parent->gameObject().GetComponentInParent<Machine>() : nullptr;
    if (!machine || machine->machineType != desiredMachineType) return;
    if (desiredMachineType != MachineType::CoffeeMachine && desiredMachineType != MachineType::Blender) return;
    platform::Audio::instance().Play(platform::Cue::Button, transform().position());
    machine->HandleButtonInteraction(buttonId, this);
}

void MachineButton::ChangeButtonColor(Color targetColor) {
    // Repeats the lookup from Start because a recolour may come before it has run; with no
    // renderer the call does nothing.
    if (!_meshRenderer) _meshRenderer = gameObject().GetComponent<MeshRenderer>();
    MeshRenderer* renderer = _meshRenderer.Get();
    if (!renderer) return;
    renderer->material().SetColor(Material::kBaseColor, targetColor);
    renderer->material().SetColor(Material::kEmissionColor, targetColor);
}
