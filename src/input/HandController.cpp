// The tutorial hand.
#include "input/HandController.h"

#include "platform/GameObject.h"

// Starting hidden goes through ToggleHand, so isActive, the image and both flags agree.
void HandController::Start() { ToggleHand(false); }

void HandController::ToggleHand(bool v) {
    isActive = v;
    if (platform::RectTransform* hand = handRectTr.Get()) hand->gameObject().SetActive(v);
    didClick = didMove = false;
}
