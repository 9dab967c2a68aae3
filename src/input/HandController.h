// The tutorial hand: hidden on its first frame; shown or hidden on request.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ui.h"

class HandController : public platform::Component {
public:
    platform::Ref<platform::RectTransform> handRectTr;  // the hand image
    bool isActive = false;
    bool didClick = false;
    bool didMove = false;
    // Settings kept with the hand for a tutorial behaviour; nothing reads them yet.
    float deactivationTimeAfterClick = 2;
    float minMoveDist = 0.1f;
    platform::Vector3 initTouchPos{0};

    void Start() override;
    /// Shows (true) or hides the hand and resets the click and move flags.
    void ToggleHand(bool v);
    void DeactivateHand() { ToggleHand(false); }

    std::string TypeName() const override { return "HandController"; }
};
