// Tap routing.
#include "input/InputManager.h"

#include "core/TextResources.h"
#include "cups/CupGrabController.h"
#include "customers/PurchaseSign.h"
#include "machines/MachineButton.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/World.h"

using namespace platform;

// Passes a new press to at most one scene object. Update drops frames without a press and presses
// the interface has taken, then HandleTapInteraction casts a ray from the main camera, and the
// layer of the object hit decides which component is asked to act.
void InputManager::Update() {
    World& world = gameObject().world();
    if (!world.input().GetMouseButtonDown(0)) return;
    // A press on a shelf button or another widget is the interface's, not the scene's behind it.
    if (world.system<UiSystem>().pressTakenThisFrame()) return;
    const Vector2 p = world.input().mousePosition();
    HandleTapInteraction(Vector3(p.x, p.y, 0));
}

void InputManager::HandleTapInteraction(Vector3 screenPosition) {
    Camera* cam = Camera::main();
    if (!cam) return;
    RaycastHit hit;
    World& world = gameObject().world();
    if (!world.system<Physics>().Raycast(cam->ScreenPointToRay(screenPosition), kInfinity, interactionLayer, hit))
        return;
    GameObject* go = hit.gameObject();
    if (!go) return;
    // The component must sit on the hit object itself. If it is absent, the tap ends there, with
    // no second try on objects further back. The ray has no length limit, so distance does not
    // matter.
    switch (go->layer()) {
        case TextResources::LAYER_MACHINE_BUTTON:
            if (auto* button = go->GetComponent<MachineButton>()) button->Interact();
            break;
        case TextResources::LAYER_INTERACTABLE:
            if (auto* grab = go->GetComponent<CupGrabController>()) grab->HandleMouseDown();
            break;
        case TextResources::LAYER_PURCHESE_SIGN:
            if (auto* sign = go->GetComponent<PurchaseSign>()) sign->HanldeInterection();
            break;
        default:
            break;  // the nearest object swallows the tap
    }
}
