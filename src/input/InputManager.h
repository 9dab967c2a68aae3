// Turns the start of a tap into one action in the 3D scene: the nearest object under the pointer on
// the interaction layers goes to its owner (a machine button, a cup, a queue-line purchase sign).
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

class InputManager : public platform::Component {
public:
    int interactionLayer = 0;  // the layers a tap ray can hit

    /// A press of the primary pointer in this frame, unless an interface widget took it.
    void Update() override;
    /// The ray from the main camera through the screen point, and the dispatch by the hit's layer.
    void HandleTapInteraction(platform::Vector3 screenPosition);

    std::string TypeName() const override { return "InputManager"; }
};
