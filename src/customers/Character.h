// One figure a customer can show: its animation controller, the hand that carries a cup, and the
// four poses every figure's animation set provides ("Walk", "Grab", "Waiting", "WalkHold"). A figure
// also has a face: eyes that blink, brows and a mouth that show the mood after a serve, with a small
// reaction (a hop when happy, a slump when sad or angry). The face is cosmetic: its timing draws
// from the figure's own random source, never from the game's.
#pragma once
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Render.h"

class Character : public platform::Component {
public:
    /// What the face shows: neutral during the visit, the judged mood after a serve.
    enum class Face { Neutral, Happy, Sad, Angry };

    platform::Ref<platform::Animator> animator;          // found on the same object at creation
    platform::Ref<platform::GameObject> characterCupHolder;  // the hand a carried cup hangs from
    platform::Ref<platform::MeshRenderer> leftEye, rightEye, mouth;  // on the figure; may be absent
    platform::Ref<platform::GameObject> leftBrow, rightBrow;         // may be absent

    const int WalkHash = platform::Animator::StringToHash("Walk");
    const int GrabHash = platform::Animator::StringToHash("Grab");
    const int WaitingHash = platform::Animator::StringToHash("Waiting");
    const int WalkHoldHash = platform::Animator::StringToHash("WalkHold");

    /// Creation: takes the animator of this object and starts walking.
    void Awake() override;
    /// Reads the rest face the builder gave the figure.
    void Start() override;
    /// Blinks, and plays the reaction in progress.
    void Update() override;

    // Each fires its trigger; a figure without an animator skips it.
    void PlayWalkAnimation() { Fire(WalkHash); }
    void PlayGrabAnimation() { Fire(GrabHash); }
    void PlayWaitingAnimation() { Fire(WaitingHash); }
    void PlayWalkingHoldingAnimation() { Fire(WalkHoldHash); }

    /// Shows `face` and starts its reaction; Neutral puts the figure back at rest at once.
    void ShowFace(Face face);
    Face face() const { return face_; }
    /// True while the eyes are shut for a blink.
    bool blinking() const { return blinkLeft_ > 0; }
    /// Seeds the figure's own source of blink timing (cosmetic).
    void SeedLooks(uint64_t seed);

    std::string TypeName() const override { return "Character"; }

private:
    void Fire(int trigger);
    void SetEyesOpen(bool open);
    void PoseReaction();

    Face face_ = Face::Neutral;
    platform::Random looks_;
    float nextBlink_ = 2;       // seconds until the next blink
    float blinkLeft_ = 0;       // seconds the eyes stay shut
    float reactionTime_ = -1;   // seconds into the reaction; negative when none plays
    float eyeHeight_ = 0;       // the open eyes' height
    float mouthRestY_ = 0;      // the mouth's height on the head at rest
    bool started_ = false;
};

/// Marks the root of a figure's model; it has no behaviour.
class CharacterController : public platform::Component {
public:
    std::string TypeName() const override { return "CharacterController"; }
};
