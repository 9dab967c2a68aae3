// One figure a customer can show.
#include "customers/Character.h"

#include <cmath>

#include "platform/World.h"

namespace {

constexpr float kBlinkSeconds = 0.12f;
constexpr float kHopSeconds = 0.5f;     // one hop
constexpr float kHopHeight = 0.22f;
constexpr float kSlumpSeconds = 1.6f;   // down, a pause, and back
constexpr float kSlumpDegrees = 14.0f;  // leaning forward
constexpr float kPi = 3.14159265f;

// A mouth's width and height and how far below the eyes it sits, per face.
struct MouthShape {
    float width, height, drop;
};
MouthShape MouthOf(Character::Face face) {
    switch (face) {
        case Character::Face::Happy: return {0.17f, 0.06f, 0.0f};
        case Character::Face::Sad: return {0.08f, 0.025f, 0.02f};
        case Character::Face::Angry: return {0.13f, 0.025f, 0.01f};
        case Character::Face::Neutral: break;
    }
    return {0.1f, 0.03f, 0.0f};
}

// The brows' tilt in degrees about the face's forward axis (the left brow; the right mirrors it).
float BrowTilt(Character::Face face) {
    switch (face) {
        case Character::Face::Angry: return -22.0f;  // inner ends down
        case Character::Face::Sad: return 18.0f;     // inner ends up
        default: return 0.0f;
    }
}

}  // namespace

void Character::Awake() {
    animator = gameObject().GetComponent<platform::Animator>();
    PlayWalkAnimation();
}

void Character::Start() {
    // The builder dresses the figure after its creation: the rest pose is read on the first frame.
    if (started_) return;
    if (platform::MeshRenderer* eye = leftEye.Get()) eyeHeight_ = eye->size.y;
    if (platform::MeshRenderer* m = mouth.Get()) mouthRestY_ = m->offset.y;
    started_ = true;
}

void Character::SeedLooks(uint64_t seed) {
    looks_.Seed(seed);
    nextBlink_ = looks_.Range(0.5f, 4.0f);
}

void Character::Update() {
    const float dt = gameObject().world().deltaTime();
    if (blinkLeft_ > 0) {
        blinkLeft_ -= dt;
        if (blinkLeft_ <= 0) SetEyesOpen(true);
    } else if ((nextBlink_ -= dt) <= 0) {
        blinkLeft_ = kBlinkSeconds;
        nextBlink_ = looks_.Range(2.0f, 5.0f);
        SetEyesOpen(false);
    }
    if (reactionTime_ >= 0) {
        reactionTime_ += dt;
        PoseReaction();
    }
}

void Character::ShowFace(Face face) {
    if (!started_) Start();
    face_ = face;
    if (platform::MeshRenderer* m = mouth.Get()) {
        const MouthShape shape = MouthOf(face);
        m->offset.y = mouthRestY_ - shape.drop;
        m->size.x = shape.width;
        m->size.y = shape.height;
    }
    const float tilt = BrowTilt(face);
    if (platform::GameObject* b = leftBrow.Get()) b->transform().SetLocalRotation(platform::Euler({0, 0, tilt}));
    if (platform::GameObject* b = rightBrow.Get()) b->transform().SetLocalRotation(platform::Euler({0, 0, -tilt}));
    reactionTime_ = face == Face::Neutral ? -1.0f : 0.0f;
    PoseReaction();
}

void Character::SetEyesOpen(bool open) {
    for (platform::MeshRenderer* eye : {leftEye.Get(), rightEye.Get()})
        if (eye) eye->size.y = open ? eyeHeight_ : eyeHeight_ * 0.12f;
}

void Character::PoseReaction() {
    platform::Vector3 position{0};
    float lean = 0;
    const float t = reactionTime_;
    if (t >= 0 && face_ == Face::Happy && t < 2 * kHopSeconds) {
        // Two hops, the second lower.
        const float phase = std::fmod(t, kHopSeconds) / kHopSeconds;
        const float height = t < kHopSeconds ? kHopHeight : kHopHeight * 0.5f;
        position.y += height * std::sin(phase * kPi);
    } else if (t >= 0 && (face_ == Face::Sad || face_ == Face::Angry) && t < kSlumpSeconds) {
        // Down over a quarter, held, and up over the last quarter.
        const float u = t / kSlumpSeconds;
        const float amount = u < 0.25f ? u / 0.25f : (u > 0.75f ? (1 - u) / 0.25f : 1.0f);
        lean = kSlumpDegrees * amount * (face_ == Face::Angry ? 0.5f : 1.0f);
        position.y -= 0.06f * amount;
    } else if (t >= 0) {
        reactionTime_ = -1;  // over: back at rest
    }
    // Drawn only: the figure and the cup in its hand stay where the game put them.
    if (platform::Animator* a = animator.Get()) {
        a->poseShift = position;
        a->poseLean = lean;
    }
}

void Character::Fire(int trigger) {
    if (platform::Animator* a = animator.Get()) a->SetTrigger(trigger);
}
