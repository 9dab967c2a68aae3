// Spins its own object at a constant rate about its local axes (props, signs, rewards on display).
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

class SpinObj : public platform::Component {
public:
    /// Per-axis weights of the spin (Euler angles per unit of speed), set with the scene.
    platform::Vector3 direction{0, 0, 0};
    /// Degrees per second.
    float spinSpeed = 0;

    void Update() override;
};
