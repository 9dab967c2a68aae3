// Cups rocking when set down.
#include "cups/CupWobble.h"

#include <cmath>
#include <numbers>

#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "tween/CoroutineUtils.h"

// The range check also guards the division when `seconds` is 0. With the defaults and an amplitude
// of 9, t = 0.05 gives a fade of 0.84 and a sine of 0.95, so about 7.2 degrees.
float CupWobble::LeanAt(float t, float amplitude) const {
    if (t <= 0 || t >= seconds) return 0;
    const float u = t / seconds;
    const float fade = (1.f - u) * (1.f - u);
    return amplitude * fade * std::sin(2.f * std::numbers::pi_v<float> * swingsPerSecond * t);
}

void CupWobble::SetDown(platform::GameObject& cup) {
    CupWobble* wobble = cup.GetComponent<CupWobble>();
    if (!wobble) wobble = cup.AddComponent<CupWobble>();
    wobble->Rock();
}

void CupWobble::Rock() {
    platform::GameObject& go = gameObject();
    auto* pose = go.GetComponent<platform::Animator>();
    if (!pose) pose = go.AddComponent<platform::Animator>();
    // Each cup's own cosmetic stream: its rocks repeat for the run's seed and take nothing from the
    // game's source.
    if (!random_) random_.emplace(go.world().CosmeticRandom("cup wobble " + go.name));
    platform::Random& random = *random_;
    // With the default 9 this gives 5.4 to 9 degrees, to either side with equal chance.
    const float amplitude = maxDegrees * random.Range(0.6f, 1.f) * (random.Range(0.f, 1.f) < 0.5f ? -1.f : 1.f);
    // A rock still running must end first, or two tweens would write the same lean.
    go.world().scheduler().Stop(rock_);
    platform::Ref<CupWobble> self = *this;
    platform::Ref<platform::Animator> lean = *pose;
    // The value runs from 0 to `seconds` over `seconds`, linearly, so `t` is the elapsed time
    // LeanAt expects.
    rock_ = CoroutineUtils::instance()->TweenValue(go, 0, seconds, seconds, Ease::Linear, [self, lean, amplitude](float t) {
        if (self && lean) lean->poseLean = self->LeanAt(t, amplitude);
    });
}

// Without the reset, a cup switched off in mid-rock would keep its tilt.
void CupWobble::OnDisable() {
    gameObject().world().scheduler().Stop(rock_);
    if (auto* pose = gameObject().GetComponent<platform::Animator>()) pose->poseLean = 0;
}
