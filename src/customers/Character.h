// One figure a customer can show: its animation controller, the hand that carries a cup, and the
// four poses every figure's animation set provides ("Walk", "Grab", "Waiting", "WalkHold").
#pragma once
#include "platform/GameObject.h"
#include "platform/Render.h"

class Character : public platform::Component {
public:
    platform::Ref<platform::Animator> animator;          // found on the same object at creation
    platform::Ref<platform::GameObject> characterCupHolder;  // the hand a carried cup hangs from

    const int WalkHash = platform::Animator::StringToHash("Walk");
    const int GrabHash = platform::Animator::StringToHash("Grab");
    const int WaitingHash = platform::Animator::StringToHash("Waiting");
    const int WalkHoldHash = platform::Animator::StringToHash("WalkHold");

    /// Creation: takes the animator of this object and starts walking.
    void Awake() override;

    // Each fires its trigger; a figure without an animator skips it.
    void PlayWalkAnimation() { Fire(WalkHash); }
    void PlayGrabAnimation() { Fire(GrabHash); }
    void PlayWaitingAnimation() { Fire(WaitingHash); }
    void PlayWalkingHoldingAnimation() { Fire(WalkHoldHash); }

    std::string TypeName() const override { return "Character"; }

private:
    void Fire(int trigger);
};

/// Marks the root of a figure's model; it has no behaviour.
class CharacterController : public platform::Component {
public:
    std::string TypeName() const override { return "CharacterController"; }
};
